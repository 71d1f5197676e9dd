// The routes: the page's files, the pupils' API, the teacher's page and the CSV.
#include "class/server.h"

#include <httplib.h>
#include <sodium.h>

#include <chrono>
#include <filesystem>
#include <mutex>

#include "class/api.h"
#include "class/teacher.h"

namespace quilm_class {
namespace {

// Answers every HTTP request by handing it to the API, the teacher page builders, the store and
// the auth object, and turning what they give into a response. make_server() sets the limits and a
// check that runs ahead of routing, then registers the API routes, the teacher's routes and, when
// a build is present, the static site. The teacher's form posts after login pass through
// checked_post(), which writes the refusal itself, so a handler returns at once when it gives
// false. Handlers run on many threads, and the theme cache in answers() is guarded by its own
// mutex.
std::int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void send(httplib::Response& res, const Reply& r) {
  res.status = r.status;
  res.set_content(r.body, r.type.c_str());
}

// The policy starts from nothing allowed and adds back the inline style of the pages and forms
// that post to this same host. With no-store, a page holding pupils' names and a CSRF token is not
// kept by the browser's cache. The status is set here, so a caller that wants another one after
// show_teacher() has to set it afterwards.
void html(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  // The teacher's page runs no script and is framed by no one.
  res.set_header("Content-Security-Policy",
                 "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
  res.set_header("Cache-Control", "no-store");
  res.set_content(body, "text/html; charset=utf-8");
}

// Walks the Cookie header one ';' at a time and gives the value of the first cookie of that name,
// or "" when there is none. With "a=1; quilm_session=xyz" the first part is "a=1", the second is "
// quilm_session=xyz", and once its leading space is cut the value is "xyz".
std::string cookie(const httplib::Request& req, const std::string& name) {
  const std::string all = req.get_header_value("Cookie");
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find(';', pos);
    if (end == std::string::npos) end = all.size();
    std::string part = all.substr(pos, end - pos);
    const std::size_t first = part.find_first_not_of(' ');
    // A part of spaces only gives npos, which substr() would reject with an exception, so it
    // becomes an empty string.
    part = first == std::string::npos ? "" : part.substr(first);
    // The '=' belongs to the comparison, so a cookie whose name merely begins with this name does
    // not match.
    if (part.compare(0, name.size() + 1, name + "=") == 0) return part.substr(name.size() + 1);
    pos = end + 1;
  }
  return "";
}

constexpr const char* kCookie = "quilm_session";

// A request from this server's own pages: an Origin, when the browser sends one, of this host.
bool same_origin(const httplib::Request& req) {
  if (!req.has_header("Origin")) return true;
  // Scheme, host and port are compared as one string, so the same host on another port counts as
  // another origin.
  return req.get_header_value("Origin") == "http://" + req.get_header_value("Host");
}

// The session's CSRF token, or "" when the request has no live session.
std::string session(const Config& c, const httplib::Request& req) {
  const std::string token = cookie(req, kCookie);
  return token.empty() ? "" : c.auth->session_csrf(token);
}

// A form post of a live session from this server's own page: else 403 (or 401, no session).
bool checked_post(const Config& c, const httplib::Request& req, httplib::Response& res) {
  // The session comes first because its token is what the form is compared with. An empty token
  // must stop here: a form without the field also gives "", and the two would be equal.
  const std::string csrf = session(c, req);
  if (csrf.empty()) {
    html(res, 401, login_page("Please log in."));
    return false;
  }
  std::string sent = req.has_param("csrf") ? req.get_param_value("csrf") : "";
  // The upload form is multipart, and there httplib hands over the fields as files, so the token
  // is looked for in both places.
  if (sent.empty() && req.has_file("csrf")) sent = req.get_file_value("csrf").content;
  if (!same_origin(req) || !same_secret(sent, csrf)) {
    html(res, 403, login_page("This form did not come from the teacher's page: nothing was done."));
    return false;
  }
  return true;
}

// HTTP Basic credentials for the user "teacher", for scripts.
bool basic_auth(const Config& c, const httplib::Request& req) {
  const std::string h = req.get_header_value("Authorization");
  // The scheme is matched with its exact case and its space, 6 characters, and the length limit
  // counts the whole header value.
  if (h.compare(0, 6, "Basic ") != 0 || h.size() > 1024) return false;
  // Decoded base64 is shorter than its text, so a buffer of the header's size is large enough; len
  // then cuts it to the bytes really written.
  std::string raw(h.size(), '\0');
  std::size_t len = 0;
  // No characters are ignored and no end pointer is given, so sodium fails unless the whole rest
  // of the header is valid base64.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(raw.data()), raw.size(), h.data() + 6, h.size() - 6,
                        nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return false;
  raw.resize(len);
  // The split is at the first colon, so a password may itself contain colons: "teacher:a:b" gives
  // the password "a:b".
  const std::size_t colon = raw.find(':');
  if (colon == std::string::npos || raw.substr(0, colon) != "teacher") return false;
  // This is the same check as the login form's, and any result but ok, slowed included, counts as
  // a refusal.
  return c.auth->check(raw.substr(colon + 1)) == Auth::Login::ok;
}

// Themes, table and games are read anew for each page, so a handler must make its change before
// calling this for the page to show it.
void show_teacher(const Config& c, const std::string& csrf, httplib::Response& res,
                  const std::string& notice) {
  html(res, 200, teacher_page(csrf, list_themes(c.data), c.store->table(), c.store->games(), notice));
}

// The themes' answers, read again only when a theme changed: a posted game costs a look at the
// folders, not a reading of every theme.
std::vector<ThemeAnswers> answers(const std::string& dir) {
  static std::mutex mutex;
  static std::string signature;
  static std::vector<ThemeAnswers> cached;
  // The signature is taken before the themes are read. If a theme changes in between, the stored
  // signature is the older one, the next call sees a difference and reads again; taken afterwards,
  // it could hide the change.
  const std::string now = dir + "\n" + themes_signature(dir);
  std::lock_guard<std::mutex> hold(mutex);
  // An empty result is never treated as cached, so a folder without themes is read at each call.
  if (now != signature || cached.empty()) {
    cached = theme_answers(dir);
    signature = now;
  }
  // The caller gets a copy, made while the lock is held, and can use it while another thread
  // replaces the cache.
  return cached;
}

// Each handler captures its own copy of the Config, since the reference ends with this call. The
// copy holds plain pointers, so the store and the auth object must outlive the server.
void add_teacher_routes(httplib::Server& s, const Config& c) {
  s.Get("/teacher", [c](const httplib::Request& req, httplib::Response& res) {
    const std::string csrf = session(c, req);
    if (csrf.empty()) return html(res, 200, login_page(""));
    show_teacher(c, csrf, res, "");
  });
  s.Post("/teacher/login", [c](const httplib::Request& req, httplib::Response& res) {
    // There is no session yet and so no CSRF token to compare; the origin is the only check on
    // where this form came from.
    if (!same_origin(req))
      return html(res, 403, login_page("This form did not come from the teacher's page."));
    switch (c.auth->check(req.get_param_value("password"))) {
      case Auth::Login::ok: {
        const std::string token = c.auth->open_session();
        res.set_header("Set-Cookie",
                       std::string(kCookie) + "=" + token + "; HttpOnly; SameSite=Strict; Path=/");
        // Status 303 makes the browser fetch the page with GET, so reloading it does not send the
        // password again.
        res.set_redirect("/teacher", 303);
        return;
      }
      case Auth::Login::slowed:
        res.set_header("Retry-After", std::to_string(c.auth->wait_seconds()));
        return html(res, 429, login_page("Too many wrong passwords: try again in a little while."));
      case Auth::Login::no_password:
        return html(res, 403, login_page("No password is set: run quilm-class --data DIR password."));
      case Auth::Login::wrong:
        return html(res, 401, login_page("Wrong password."));
    }
  });
  s.Post("/teacher/logout", [c](const httplib::Request& req, httplib::Response& res) {
    if (!checked_post(c, req, res)) return;
    c.auth->close_session(cookie(req, kCookie));
    // An empty value with Max-Age=0 makes the browser drop the cookie; name and path must equal
    // those set at login, or the old cookie would stay.
    res.set_header("Set-Cookie", std::string(kCookie) + "=; HttpOnly; SameSite=Strict; Path=/; Max-Age=0");
    res.set_redirect("/teacher", 303);
  });
  s.Post("/teacher/upload", [c](const httplib::Request& req, httplib::Response& res) {
    if (!checked_post(c, req, res)) return;
    if (!req.has_file("file") || !req.has_file("lang"))
      return html(res, 400, login_page("No file was sent."));
    const auto file = req.get_file_value("file");
    const Upload up = add_theme(c.data, req.get_file_value("lang").content, file.filename, file.content);
    res.status = up.ok ? 200 : 400;
    const std::string head =
        up.ok ? "Added " + up.file + " from " + file.filename + "." : "Not added: " + file.filename + ".";
    show_teacher(c, session(c, req), res, head + "\n" + up.report);
    // show_teacher() goes through html(), which sets 200, so the real status has to be set after
    // it.
    res.status = up.ok ? 200 : 400;
  });
  s.Post("/teacher/remove", [c](const httplib::Request& req, httplib::Response& res) {
    if (!checked_post(c, req, res)) return;
    const bool ok = remove_theme(c.data, req.get_param_value("lang"), req.get_param_value("file"));
    show_teacher(c, session(c, req), res, ok ? "Removed." : "No such theme.");
    // Set after the page is built for the same reason as in the upload: html() has just written
    // 200.
    res.status = ok ? 200 : 404;
  });
  s.Post("/teacher/reset", [c](const httplib::Request& req, httplib::Response& res) {
    if (!checked_post(c, req, res)) return;
    c.store->reset_table();
    show_teacher(c, session(c, req), res, "The hall of fame is empty again.");
  });
  s.Post("/teacher/delete-pupil", [c](const httplib::Request& req, httplib::Response& res) {
    if (!checked_post(c, req, res)) return;
    const int n = c.store->delete_pupil(req.get_param_value("name"));
    show_teacher(c, session(c, req), res, std::to_string(n) + " games deleted.");
  });
  s.Get("/teacher/results.csv", [c](const httplib::Request& req, httplib::Response& res) {
    // A browser comes with its session and a script with Basic credentials. The session is tried
    // first, so a logged-in teacher causes no password check.
    if (session(c, req).empty() && !basic_auth(c, req)) {
      res.status = 401;
      res.set_header("WWW-Authenticate", "Basic realm=\"quilm-class\", charset=\"UTF-8\"");
      res.set_content("The password is needed.\n", "text/plain; charset=utf-8");
      return;
    }
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Disposition", "attachment; filename=\"results.csv\"");
    res.set_content(results_csv(c.store->games()), "text/csv; charset=utf-8");
  });
}

}  // namespace

// Gives a server that is set up but not yet listening. c.store and c.auth must be set, because the
// handlers use them without a null check.
std::unique_ptr<httplib::Server> make_server(const Config& c) {
  auto s = std::make_unique<httplib::Server>();
  // The limit is 16 MiB plus 64 KiB, 16842752 bytes, for every route; the game route applies its
  // smaller one itself.
  s->set_payload_max_length(kBodyMax);
  s->set_read_timeout(10, 0);
  s->set_write_timeout(10, 0);
  // Enough threads that a classroom's devices sending at once wait on the database, not on a
  // queue; a connection left open holds one of them, so an idle one is closed soon.
  s->new_task_queue = [] { return new httplib::ThreadPool(64); };
  s->set_keep_alive_timeout(1);
  s->set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}});

  // Bodies are bounded by their length before they are read: a compressed body (which the library
  // would inflate without bound) and one of no stated length are refused.
  s->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    const std::string encoding = req.get_header_value("Content-Encoding");
    const bool compressed = !encoding.empty() && encoding != "identity";
    if (!compressed && !req.has_header("Transfer-Encoding"))
      return httplib::Server::HandlerResponse::Unhandled;
    res.status = compressed ? 415 : 411;
    // The body has not been read, and on a connection kept open its bytes would be taken for the
    // next request.
    res.set_header("Connection", "close");
    res.set_content(compressed ? "{\"error\":\"a compressed body is not taken\"}"
                               : "{\"error\":\"a body needs its length\"}",
                    "application/json");
    return httplib::Server::HandlerResponse::Handled;
  });
  s->Get(kClassPath, [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    send(res, class_info());
  });
  s->Get("/api/themes", [c](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    send(res, themes_reply(c.data));
  });
  // The pattern admits just the two language folders and a file name without a slash; anything
  // else never reaches theme_reply().
  s->Get(R"(/api/themes/(ca|es)/([^/]+))", [c](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    send(res, theme_reply(c.data, req.matches[1], req.matches[2]));
  });
  s->Get("/api/table", [c](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    send(res, table_reply(*c.store));
  });
  s->Post("/api/games", [c](const httplib::Request& req, httplib::Response& res) {
    if (req.body.size() > kGameBodyMax)
      return send(res, Reply{413, "application/json", R"({"error":"a game is at most 4096 bytes"})"});
    try {
      // The time of receipt comes from this server's clock, in microseconds, and not from the
      // device.
      send(res, post_game(*c.store, answers(c.data), req.body, now_us()));
    } catch (const std::exception& e) {
      send(res, Reply{503, "application/json", R"({"error":"the database is not answering"})"});
    }
  });
  add_teacher_routes(*s, c);
  // Looked at once, while the server is built: a site put there later is not served until the next
  // start.
  if (!c.site.empty() && std::filesystem::exists(c.site + "/index.html")) {
    s->set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    s->set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    s->set_mount_point("/", c.site);
  }
  // Takes what a handler throws and does not catch, and answers with a fixed text, so the
  // exception's message stays out of the response.
  s->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("{\"error\":\"the server failed\"}", "application/json");
  });
  return s;
}

}  // namespace quilm_class
