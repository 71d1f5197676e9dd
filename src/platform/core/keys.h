// Keys from the hosts as the BIOS gave them: host keys and typed text to DOS key codes, and the
// bytes of a terminal in raw mode to key codes. Pure, so that tests reach them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace machine {

using Codes = std::vector<std::uint8_t>;

// The host keys that give codes of their own (characters come as text, see text_codes).
enum class HostKey {
  Other,
  Enter,
  Backspace,
  Tab,
  ShiftTab,  // Shift+Tab
  Escape,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Letter,  // a letter key, for Ctrl+letter
};

// The codes a DOS program read for a key pressed: 13, 8, 9 (Shift+Tab 0 15), 27, Ctrl+letter 1..26, or 0 and
// the scan code of a cursor or function key, Alt+S 0 31. Nothing for a plain letter or with Alt held
// (Alt+Enter belongs to the window). `letter` is 'a'..'z' for HostKey::Letter.
Codes key_codes(HostKey key, char letter, bool ctrl, bool alt);

// Typed text (UTF-8) to code page 850 codes; characters without a code page 850 form and control
// characters are dropped. With Ctrl held (and not Alt, which with Ctrl may be AltGr) nothing is
// typed: Ctrl+letter gives its control code from key_codes.
Codes text_codes(std::string_view utf8, bool ctrl = false, bool alt = false);

// Bytes read from a terminal in raw mode to key codes: UTF-8 characters, Enter (CR or LF) 13,
// DEL or BS 8, and the escape sequences of the cursor and function keys as 0 and a scan code.
// A lone ESC, or a sequence not known, gives 27.
class TerminalDecoder {
 public:
  // Decodes what it can; an incomplete sequence at the end waits for more bytes unless `flush`.
  void feed(std::string_view bytes, Codes& out, bool flush);
  bool pending() const { return !pending_.empty(); }

 private:
  std::string pending_;
};

// True when libX11, for the locale named `locale` (as LC_ALL, LC_CTYPE or LANG give it), reads
// the Compose table of the UTF-8 locales; `compose_dir` is the text of its compose.dir. Names
// are compared without regard to case or hyphens ("ca_ES.utf8" is "ca_ES.UTF-8").
bool locale_uses_utf8_compose(std::string_view compose_dir, std::string_view locale);

}  // namespace machine
