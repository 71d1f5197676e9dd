// Code page 850 conversions at the program's edges.
#include "platform/dos/cp850.h"

namespace cp850 {

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const char32_t cp = decode_utf8(s, i);
    // The decoder refuses malformed and overlong forms but passes surrogates and values past the
    // Unicode range, so they are refused here: ED A0 80 decodes to D800, F4 90 80 80 to 110000.
    if (cp == 0xFFFFFFFF || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  }
  return true;
}

// The strings returned are literals already in code page 850, so from_utf8 appends them without
// converting.
const char* plain_form(char32_t cp) {
  switch (cp) {
    case 0x2018:  // ‘ ’ ‚ ‛ ′
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
      return "'";
    case 0x201C:  // “ ” „ ‟ ″
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
      return "\"";
    case 0x2010:  // the hyphens and dashes, the minus sign
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
      return "-";
    case 0x2026:
      return "...";
    case 0x20AC:
      return "EUR";
    case 0x0140:
      return "l\xFA";  // l and the middle dot
    case 0x013F:
      return "L\xFA";
    default:
      return nullptr;
  }
}

bool utf8_of_our_alphabet(std::string_view b, bool& high) {
  std::size_t i = 0;
  while (i < b.size()) {
    if (static_cast<unsigned char>(b[i]) < 0x80) {
      ++i;
      continue;
    }
    // Set before decoding, so it holds even when the answer is false; it is never cleared here, so
    // the caller starts it at false and may carry it across pieces.
    high = true;
    const char32_t cp = decode_utf8(b, i);
    if (cp == 0xFFFFFFFF || !of_our_alphabet(cp)) return false;
  }
  return true;
}

bool file_is_utf8(std::string_view b) {
  // The mark settles it: what follows is not checked.
  if (b.size() >= 3 && b.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
  bool high = false;
  // The call must come first, since it sets `high`. Pure ASCII gives false, and reads the same
  // either way.
  return utf8_of_our_alphabet(b, high) && high;
}

std::string from_utf8(std::string_view utf8) {
  std::string out;
  // Enough for any input, as no character grows: the ellipsis, E2 80 A6, becomes three dots.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = decode_utf8(utf8, i);
    if (const int c = cp == 0xFFFFFFFF ? -1 : from_unicode(cp); c >= 0)
      out.push_back(static_cast<char>(c));
    else if (const char* p = cp == 0xFFFFFFFF ? nullptr : plain_form(cp))
      out += p;
    else
      out.push_back('?');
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
    // Only the line feed is spared; a tab or carriage return still becomes '?'.
    if (cp == 0xFFFFFFFF || (shown_as_mark(cp) && !(keep_line_ends && cp == '\n')))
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
      // Three bytes suffice, the table's highest code point being 25A0: byte C4 is 2500, written
      // E2 94 80.
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

}  // namespace cp850
