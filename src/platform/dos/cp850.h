// Code page 850, the character set of the game's texts, files and screens, and its conversion
// to and from UTF-8 at the program's edges. String literals are written in UTF-8 in the sources
// and converted at compile time: "Només"_cp is a const char* to the code page 850 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp850 {

// Unicode code point of each code page 850 byte 128..255.
inline constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// The Unicode code point that a code page 850 byte stands for.
constexpr char32_t to_unicode(std::uint8_t b) { return b < 128 ? b : kHigh[b - 128]; }

// The code page 850 byte for a code point, or -1 when it has none.
constexpr int from_unicode(char32_t cp) {
  if (cp < 128) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == cp) return 128 + i;
  return -1;
}

// The length of the UTF-8 sequence that byte b opens: 2 for C2..DF, 3 for E0..EF, 4 for F0..F4;
// 1 for ASCII and for a byte that opens none (a continuation byte, C0, C1, F5..FF), which is
// then consumed alone. The one rule of lead bytes, for the decoder and for whoever must know
// where a sequence that is still arriving will end.
constexpr std::size_t utf8_length(unsigned char b) {
  if (b >= 0xC2 && b < 0xE0) return 2;
  if (b >= 0xE0 && b < 0xF0) return 3;
  if (b >= 0xF0 && b < 0xF5) return 4;
  return 1;
}

// Decodes one UTF-8 sequence at s[i] (advancing i); gives 0xFFFFFFFF for a malformed sequence,
// having consumed one byte (an overlong form: the whole of it).
constexpr char32_t decode_utf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  const int extra = static_cast<int>(utf8_length(b0)) - 1;
  if (extra == 0) return 0xFFFFFFFF;
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size()) return 0xFFFFFFFF;
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0xFFFFFFFF;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  // An overlong form (E0 80 8A for a line feed) would smuggle in a character that the bytes do
  // not show: only the shortest form counts.
  if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000)) return 0xFFFFFFFF;
  return cp;
}

// A control character (C0, DEL, C1): what a terminal may take as a command. A text that came
// from a file shows each one as '?' wherever it reaches a terminal, in the game and in its tools.
constexpr bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// An invisible format character: one a terminal shows as nothing, or takes as an order to
// reorder or join what follows. The bidi embeddings, overrides, isolates and marks (U+202A-202E,
// U+2066-2069, U+200E, U+200F, U+061C), which make a file name read backwards (a "txt.exe" shown
// as "exe.txt"); the zero-width characters and joiners (U+200B-200D, U+2060-2064, U+180E), the
// byte-order mark U+FEFF, the soft hyphen U+00AD; the line and paragraph separators U+2028/2029;
// the other characters of Unicode's category Cf (Arabic number signs, interlinear annotation,
// tags).
constexpr bool is_invisible(char32_t cp) {
  constexpr char32_t kRanges[][2] = {
      {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
      {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F}};
  for (const auto& r : kRanges)
    if (cp >= r[0] && cp <= r[1]) return true;
  return false;
}

// What a message shows as '?' when it quotes a file, a script or a name: a control character or
// an invisible format character. The one rule for the game's terminal, its replay host and its
// tools.
constexpr bool shown_as_mark(char32_t cp) { return is_control(cp) || is_invisible(cp); }

// UTF-8 text as it may be shown on a terminal: every character shown_as_mark (line ends too
// unless `keep_line_ends`) and every malformed byte as '?'.
std::string printable(std::string_view utf8, bool keep_line_ends = false);

// True when s is well-formed UTF-8 throughout.
bool valid_utf8(std::string_view s);

// A character of our alphabet: ASCII; the letters of the Latin script and their accents (Latin-1,
// Latin Extended-A and -B and Additional, the spacing and the combining accents); general
// punctuation (typographic quotes, dashes, the ellipsis); the currency signs (the euro); and
// whatever else code page 850 can show. Not the C1 controls, nor the byte-order mark.
constexpr bool of_our_alphabet(char32_t cp) {
  if (cp < 0x80) return true;
  if ((cp >= 0xA0 && cp <= 0x24F) || (cp >= 0x2B0 && cp <= 0x36F) || (cp >= 0x1E00 && cp <= 0x1EFF) ||
      (cp >= 0x2000 && cp <= 0x206F) || (cp >= 0x20A0 && cp <= 0x20CF) || cp == 0x2212)
    return true;
  return from_unicode(cp) >= 0;
}

// The plain form, in code page 850, of a character that code page 850 lacks but writes well
// enough another way: typographic quotes as ' and ", dashes and the minus as -, the ellipsis as
// ..., the euro as EUR, the Catalan ela geminada as l and a middle dot; nullptr for the others.
const char* plain_form(char32_t cp);

// Whether the bytes of a text without its byte-order mark can be UTF-8 of our alphabet: valid
// UTF-8 throughout, every character of our alphabet. `high` is set when a byte above 127 is seen.
// For a reader that sees a file piece by piece, cut between whole sequences.
bool utf8_of_our_alphabet(std::string_view bytes, bool& high);

// THE rule of the encoding of a text file (a theme, a word list), for the game and its tools:
// UTF-8 when the bytes start with the byte-order mark, or when they hold bytes above 127 and are
// UTF-8 of our alphabet (utf8_of_our_alphabet); code page 850 as they stand otherwise. ÍÑIGO in
// code page 850, D6 A5 49 47 4F, is valid UTF-8 by chance, but D6 A5 decodes to a Hebrew accent;
// a text that decodes to Cyrillic or Hebrew is code page 850 the same way.
bool file_is_utf8(std::string_view bytes);

// UTF-8 to code page 850: characters without a code page 850 form are written in their plain
// form (plain_form), or as '?' when they have none.
std::string from_utf8(std::string_view utf8);

// Code page 850 to UTF-8.
std::string to_utf8(std::string_view cp);

// Compile-time conversion of literals.
template <std::size_t N>
struct Utf8Literal {
  char s[N]{};
  consteval Utf8Literal(const char (&in)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = in[i];
  }
};

template <std::size_t N>
struct Cp850Literal {
  char s[N]{};
};

template <std::size_t N>
consteval Cp850Literal<N> convert(const Utf8Literal<N>& in) {
  Cp850Literal<N> out{};
  std::string_view sv(in.s, N - 1);
  std::size_t i = 0, o = 0;
  while (i < sv.size()) {
    const int c = from_unicode(decode_utf8(sv, i));
    out.s[o++] = static_cast<char>(c < 0 ? '?' : c);
  }
  out.s[o] = 0;
  return out;
}

template <Utf8Literal S>
struct Holder {
  static constexpr auto value = convert(S);
};

}  // namespace cp850

template <cp850::Utf8Literal S>
constexpr const char* operator""_cp() {
  return cp850::Holder<S>::value.s;
}
