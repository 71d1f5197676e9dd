// The teacher's page, built as text with every outside value escaped.
#include "class/teacher.h"

#include "platform/dos/cp850.h"

namespace quilm_class {
namespace {

// Builds the login page and the teacher's page as whole HTML strings, starting from this shared
// head, and leaves sending them to the caller. Text from outside passes through e() where it is
// put in, while numbers and fixed markup are added directly. Each action on the teacher's page is
// a form post carrying the session's CSRF token, either from button_form() or from the upload
// form.
const char* kHead =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>Quilm class: "
    "teacher</title>"
    "<style>body{font-family:sans-serif;margin:1em 2em;max-width:60em}table{border-collapse:collapse}"
    "td,th{border:1px solid #999;padding:.2em .5em;text-align:left}form.inline{display:inline}"
    "pre{background:#eee;padding:.5em;white-space:pre-wrap}</style></head><body>";

std::string e(const std::string& s) { return html_escape(s); }

std::string hidden(const std::string& name, const std::string& value) {
  // The values stand inside double quotes, so they depend on the escaping: a quote in a file name
  // would otherwise end the attribute.
  return "<input type=\"hidden\" name=\"" + e(name) + "\" value=\"" + e(value) + "\">";
}

// A button that posts its hidden fields, so an action such as a removal is never a plain link that
// a GET could trigger. The caller passes raw values, since escaping here and there would change
// them twice.
std::string button_form(const std::string& action, const std::string& csrf, const std::string& label,
                        const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string f =
      "<form class=\"inline\" method=\"post\" action=\"" + e(action) + "\">" + hidden("csrf", csrf);
  for (const auto& [k, v] : fields) f += hidden(k, v);
  return f + "<button type=\"submit\">" + e(label) + "</button></form>";
}

}  // namespace

std::string login_page(const std::string& message) {
  std::string p = kHead;
  p += "<h1>Quilm class: the teacher's page</h1>";
  // An empty message leaves the paragraph out, as on the first visit.
  if (!message.empty()) p += "<p role=\"alert\">" + e(message) + "</p>";
  p += "<form method=\"post\" action=\"/teacher/login\"><label>Password "
       "<input type=\"password\" name=\"password\" autofocus autocomplete=\"current-password\"></label> "
       "<button type=\"submit\">Log in</button></form></body></html>";
  return p;
}

std::string teacher_page(const std::string& csrf, const std::vector<ThemeFile>& themes,
                         const std::vector<Row>& table, const std::vector<Game>& games,
                         const std::string& notice) {
  std::string p = kHead;
  p += "<h1>Quilm class: the teacher's page</h1>";
  p += button_form("/teacher/logout", csrf, "Log out", {});
  // Shown in a pre element because an upload's notice has several lines: a heading, then the
  // report.
  if (!notice.empty()) p += "<pre role=\"status\">" + e(notice) + "</pre>";

  p += "<h2>Themes</h2><table><tr><th>Language</th><th>File</th><th>Description</th><th>Answers</th><th></"
       "th></tr>";
  for (const ThemeFile& t : themes)
    p += "<tr><td>" + e(t.lang) + "</td><td>" + e(t.file) + "</td><td>" + e(t.title) + "</td><td>" +
         std::to_string(t.answers) + "</td><td>" +
         button_form("/teacher/remove", csrf, "Remove", {{"lang", t.lang}, {"file", t.file}}) + "</td></tr>";
  // A file can only be sent as multipart, so this form is written out here instead of using
  // button_form(), and it adds the token itself.
  p += "</table><form method=\"post\" action=\"/teacher/upload\" enctype=\"multipart/form-data\">" +
       hidden("csrf", csrf) +
       "<p>Add a theme (.TVK, .kvtml or a word list .txt, at most 16 MiB): "
       "<select name=\"lang\"><option value=\"ca\">Català</option><option "
       "value=\"es\">Castellano</option></select> "
       "<input type=\"file\" name=\"file\" accept=\".tvk,.TVK,.kvtml,.xml,.txt,.tsv\"> "
       "<button type=\"submit\">Upload</button></p></form>";

  p += "<h2>Hall of fame</h2><table><tr><th></th><th>Name</th><th>Score</th></tr>";
  // Ranks are shown from 1, so row 0 is the first place. The names are held in code page 850 and
  // must become UTF-8 before escaping, to suit the page's charset.
  for (std::size_t i = 0; i < table.size(); ++i)
    p += "<tr><td>" + std::to_string(i + 1) + "</td><td>" + e(cp850::to_utf8(table[i].name)) + "</td><td>" +
         std::to_string(table[i].score) + "</td></tr>";
  p += "</table>" + button_form("/teacher/reset", csrf, "Reset the hall of fame", {});

  p +=
      "<h2>Results per pupil</h2><p><a href=\"/teacher/results.csv\">All games as CSV</a></p>"
      "<table><tr><th>Name</th><th>Games</th><th>Won</th><th>Best score</th><th>Clue used</th><th></th></tr>";
  // The name in the hidden field is what the delete route receives and the store matches exactly,
  // so it has to be the name as stored.
  for (const PupilResults& r : per_pupil(games))
    p += "<tr><td>" + e(r.name) + "</td><td>" + std::to_string(r.games) + "</td><td>" +
         std::to_string(r.won) + "</td><td>" + std::to_string(r.best) + "</td><td>" +
         std::to_string(r.clues) + "</td><td>" +
         button_form("/teacher/delete-pupil", csrf, "Delete the results", {{"name", r.name}}) + "</td></tr>";
  p += "</table><h2>Results per word</h2>"
       "<table><tr><th>Answer</th><th>Theme</th><th>Games</th><th>Lost</th><th>Clue used</th></tr>";
  // Both summaries are computed from the same list of games, so they agree with each other within
  // one page.
  for (const WordResults& w : per_word(games))
    p += "<tr><td>" + e(w.answer) + "</td><td>" + e(w.lang + "/" + w.theme) + "</td><td>" +
         std::to_string(w.games) + "</td><td>" + std::to_string(w.lost) + "</td><td>" +
         std::to_string(w.clues) + "</td></tr>";
  return p + "</table></body></html>";
}

}  // namespace quilm_class
