// Keys from the hosts: host keys, typed text and terminal bytes to DOS key codes.
#include "platform/core/keys.h"

#include <algorithm>

#include "platform/dos/cp850.h"

namespace machine {

// --- Keyboard --------------------------------------------------------------------------------

namespace {

// Scan codes of the cursor and function keys, in HostKey order from Up.
constexpr std::uint8_t kScan[] = {72, 80, 75, 77, 71, 79, 73, 81, 82, 83,  59,
                                  60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};

// Valid only from HostKey::Up on, as an earlier key would give a negative index. key_codes()
// handles the others before its default case gets here.
std::uint8_t scan_of(HostKey key) { return kScan[static_cast<int>(key) - static_cast<int>(HostKey::Up)]; }

}  // namespace

// Extended keys become the pair 0 and scan code, others a single byte; an empty result means the
// key gives nothing here. A letter without Ctrl or Alt is such a case, its character being left to
// text_codes().
Codes key_codes(HostKey key, char letter, bool ctrl, bool alt) {
  switch (key) {
    case HostKey::Other:
      return {};
    case HostKey::Enter:
      return alt ? Codes{} : Codes{13};
    case HostKey::Backspace:
      return {8};
    case HostKey::Tab:
      return {9};
    case HostKey::ShiftTab:
      return {0, 15};
    case HostKey::Escape:
      return {27};
    case HostKey::Letter:
      if (alt && !ctrl && letter == 's') return {0, 31};  // Alt+S: the sound on or off
      // Ctrl with a letter gives its control code, counted from 1: 'c' gives 99 - 97 + 1 = 3.
      if (ctrl && !alt && letter >= 'a' && letter <= 'z')
        return {static_cast<std::uint8_t>(letter - 'a' + 1)};
      return {};
    default:
      return {0, scan_of(key)};
  }
}

Codes text_codes(std::string_view utf8, bool ctrl, bool alt) {
  Codes out;
  // Ctrl alone yields no text, so a control letter already coded by key_codes() is not entered
  // twice. Ctrl with Alt passes, because AltGr is commonly reported as that pair.
  if (ctrl && !alt) return out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = cp850::decode_utf8(utf8, i);
    // Control characters are skipped because Enter, Tab, Backspace and Escape have their codes
    // from key_codes(). The loop has no step of its own: it relies on decode_utf8() to move i on.
    if (cp < 0x20 || cp == 0x7F) continue;
    const int c = cp850::from_unicode(cp);
    if (c >= 0) out.push_back(static_cast<std::uint8_t>(c));
  }
  return out;
}

namespace {

// The codes of a complete CSI or SS3 sequence: its parameters and its final byte. rxvt's shifted
// and controlled keys are their keys: arrows with a small letter (ESC [ a, ESC O a), the others
// ending in $ (Shift), ^ (Ctrl) or @ (both) where xterm's end in ~.
Codes escape_codes(std::string_view params, char final) {
  // Whatever is not recognised comes back as one Escape, so the rest of the sequence never reaches
  // the program as typed characters.
  auto ext = [](std::uint8_t scan) { return Codes{0, scan}; };
  switch (final) {
    case 'A':
    case 'a':
      return ext(72);
    case 'B':
    case 'b':
      return ext(80);
    case 'C':
    case 'c':
      return ext(77);
    case 'D':
    case 'd':
      return ext(75);
    case 'H':
      return ext(71);
    case 'F':
      return ext(79);
    case 'P':
      return ext(59);
    case 'Q':
      return ext(60);
    case 'R':
      return ext(61);
    case 'S':
      return ext(62);
    case 'Z':  // Shift+Tab
      return ext(15);
    case '~':
    case '$':
    case '^':
    case '@':
      break;
    default:
      return {27};
  }
  // Only the first parameter counts; what follows a semicolon, such as xterm's modifier, is
  // ignored. "15;2" is read as 15, and an empty parameter leaves 0, which ends as Escape.
  int n = 0;
  for (const char c : params) {
    if (c == ';') break;
    if (c < '0' || c > '9') return {27};
    n = n * 10 + (c - '0');
  }
  switch (n) {
    case 1:
    case 7:
      return ext(71);
    case 4:
    case 8:
      return ext(79);
    case 2:
      return ext(82);
    case 3:
      return ext(83);
    case 5:
      return ext(73);
    case 6:
      return ext(81);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      // Parameter 15 gives 59 + 15 - 11 = 63, F5. The numbering skips 16, so F6 to F10 need their
      // own base below.
      return ext(static_cast<std::uint8_t>(59 + n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return ext(static_cast<std::uint8_t>(64 + n - 17));
    case 23:
      return ext(133);
    case 24:
      return ext(134);
    default:
      return {27};
  }
}

}  // namespace

// Bytes may arrive cut anywhere, so an unfinished tail stays in pending_ for the next call: ESC
// now and "[A" later still give 0 72. With flush set nothing is held back, and an unfinished
// escape sequence becomes a single Escape. Codes are appended to out.
void TerminalDecoder::feed(std::string_view bytes, Codes& out, bool flush) {
  pending_.append(bytes);
  const std::string& s = pending_;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B) {
      if (i + 1 >= s.size()) {
        // An ESC at the end may be the Escape key or the start of a sequence; only more bytes or a
        // flush can tell.
        if (!flush) break;
        out.push_back(27);
        ++i;
        continue;
      }
      // Only the ESC is consumed, so the next byte is decoded on its own: ESC x gives 27 and then
      // 'x'.
      if (s[i + 1] != '[' && s[i + 1] != 'O') {  // Alt+key or a lone Escape before a key
        out.push_back(27);
        ++i;
        continue;
      }
      // The Linux console's F1..F5: ESC [ [ A..E.
      if (s[i + 1] == '[' && i + 2 < s.size() && s[i + 2] == '[') {
        if (i + 3 >= s.size()) {
          if (!flush) break;
          out.push_back(27);
          i = s.size();
          continue;
        }
        const char f = s[i + 3];
        if (f >= 'A' && f <= 'E') {
          out.push_back(0);
          out.push_back(static_cast<std::uint8_t>(59 + (f - 'A')));
        } else {
          out.push_back(27);
        }
        i += 4;
        continue;
      }
      // j looks for the final byte, and what lies between is the parameters: in ESC [ 1 5 ~ it
      // stops at ~ with "15" before it.
      std::size_t j = i + 2;
      while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E) && s[j] != '$') ++j;  // rxvt's $ ends one
      if (j >= s.size()) {
        if (!flush) break;
        out.push_back(27);
        i = s.size();
        continue;
      }
      const Codes c = escape_codes(std::string_view(s).substr(i + 2, j - i - 2), s[j]);
      out.insert(out.end(), c.begin(), c.end());
      i = j + 1;
      continue;
    }
    if (b == '\r' || b == '\n') {
      out.push_back(13);
      ++i;
    } else if (b == 0x7F || b == 0x08) {
      out.push_back(8);
      ++i;
    } else if (b < 0x80) {
      // Other control bytes pass unchanged, so Tab arrives as 9 and Ctrl+C as 3.
      out.push_back(b);
      ++i;
    } else {
      const std::size_t len = cp850::utf8_length(b);
      // A character whose bytes have not all come waits in pending_ unless this is a flush.
      if (i + len > s.size() && !flush) break;
      const char32_t cp = cp850::decode_utf8(s, i);
      const int c = cp == 0xFFFFFFFF ? -1 : cp850::from_unicode(cp);
      if (c >= 0x80) out.push_back(static_cast<std::uint8_t>(c));
    }
  }
  // Erased only after the loop, since s refers to pending_ and i indexes it. After a break, i
  // stands at the unfinished tail, which is kept.
  pending_.erase(0, i);
}

// --- Keyboard set-up -------------------------------------------------------------------------

namespace {

// Makes spellings of one locale compare equal: "ca_ES.UTF-8" and "ca_ES.utf8" both become
// "ca_es.utf8".
std::string locale_key(std::string_view name) {
  std::string out;
  for (const char c : name)
    if (c != '-') out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  return out;
}

}  // namespace

// Reads compose_dir line by line as a file name, blanks and a locale name. The first line naming
// the locale decides the answer; a locale that is not listed gives false.
bool locale_uses_utf8_compose(std::string_view compose_dir, std::string_view locale) {
  if (locale.empty()) return false;
  const std::string wanted = locale_key(locale);
  while (!compose_dir.empty()) {
    const std::size_t end = std::min(compose_dir.find('\n'), compose_dir.size());
    std::string_view line = compose_dir.substr(0, end);
    // The min covers a last line without a newline, where end + 1 would run past the text.
    compose_dir.remove_prefix(std::min(end + 1, compose_dir.size()));
    if (line.empty() || line[0] == '#') continue;
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) continue;
    std::string_view file = line.substr(0, gap);
    if (file.back() == ':') file.remove_suffix(1);
    std::string_view name = line.substr(gap);
    name.remove_prefix(std::min(name.find_first_not_of(" \t"), name.size()));
    // Stopping at a carriage return lets lines ending in CR LF match too.
    name = name.substr(0, name.find_first_of(" \t\r"));
    if (locale_key(name) == wanted) return file == "en_US.UTF-8/Compose";
  }
  return false;
}

}  // namespace machine
