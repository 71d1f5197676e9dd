// Code page 850 conversions at the program's edges.
#include "platform/dos/cp850.h"

namespace cp850 {

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const char32_t cp = decode_utf8(s, i);
    if (cp == 0xFFFFFFFF || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  }
  return true;
}

bool file_is_utf8(std::string_view b) {
  if (b.size() >= 3 && b.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
  bool high = false;
  std::size_t i = 0;
  while (i < b.size()) {
    const bool ascii = static_cast<unsigned char>(b[i]) < 128;
    const char32_t cp = decode_utf8(b, i);
    if (ascii) continue;
    if (cp == 0xFFFFFFFF || from_unicode(cp) < 0) return false;
    high = true;
  }
  return high;
}

std::string from_utf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const int c = from_unicode(decode_utf8(utf8, i));
    out.push_back(static_cast<char>(c < 0 ? '?' : c));
  }
  return out;
}

std::string printable(std::string_view utf8, bool keep_line_ends) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t a = i;
    const char32_t cp = decode_utf8(utf8, i);
    if (cp == 0xFFFFFFFF || (is_control(cp) && !(keep_line_ends && cp == '\n')))
      out.push_back('?');
    else
      out.append(utf8.substr(a, i - a));
  }
  return out;
}

std::string to_utf8(std::string_view cp) {
  std::string out;
  out.reserve(cp.size() * 2);
  for (const char ch : cp) {
    const char32_t u = to_unicode(static_cast<std::uint8_t>(ch));
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

}  // namespace cp850
