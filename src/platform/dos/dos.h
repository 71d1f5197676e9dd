// The services of the PC and its run-time library that the game uses besides graphics: the
// mouse driver interrupt, the keyboard, the speaker, the millisecond wait, the clock, the
// pseudo-random generator, the text screen, the far heap and the end of the program.
//
// All of them run on the machine's pace: a poll that finds nothing new, a wait, a colour
// register write each cost machine time, which the window sleeps off and a replay adds to its
// virtual clock. Every wait and poll goes through one place (machine::pace).
#pragma once

#include <cstdint>
#include <cstdio>

// The register record of the run-time library; only the word registers are used.
struct WORDREGS {
  std::uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};
union REGS {
  WORDREGS x;
};

// Software interrupt. Only 0x33, the mouse driver, is served:
//   AX=0 reset: AX=0xFFFF and BX=2 with a mouse, AX=0 without; the pointer is hidden (counter -1)
//   AX=1 show, AX=2 hide: the driver's counter (visible only at 0; show never raises it above 0)
//   AX=3 read: BX button bits (bit 0 left, bit 1 right), CX x, DX y
//   AX=7 CX..DX horizontal range, AX=8 CX..DX vertical range; the pointer is kept inside them
// Returns out->x.ax.
int int86(int intno, REGS* in, REGS* out);

// Keyboard, as the BIOS buffered it. getch() waits for a key and returns its code without echo:
// code page 850 for characters, 13 Enter, 8 Backspace, 9 Tab, 27 Escape, 1..26 Ctrl+letter, and
// 0 followed by the scan code for cursor and function keys (up 72, down 80, left 75, right 77,
// F1 59 ...). kbhit() is nonzero while a code waits.
int kbhit();
int getch();

// The speaker: a square wave of hz hertz (nothing for hz <= 18: the speaker stays as it was);
// a tone started while one sounds only changes its frequency.
void sound(unsigned hz);
void nosound();

// Sound off, a comfort the original never had: while it is on, the speaker stays silent (a tone
// sounding when it is turned on stops). The key Alt+S (codes 0 31) toggles it while playing.
void dos_set_muted(bool on);
bool dos_muted();

// A wait of ms milliseconds of machine time.
void delay(unsigned ms);

// The clock in whole seconds since 1970 (the machine's own clock in a replay).
std::int32_t dos_time();

// The run-time library's generator: the C standard's sample, values 0 to 32767, the same
// sequence on every machine for the same seed.
int dos_rand();
void dos_srand(unsigned seed);

// The far heap. farmalloc() gives nullptr when the heap cannot give n more bytes.
void* farmalloc(unsigned long nbytes);
void farfree(void* block);

// The text screen, 80 x 25 in code page 850. text_write() writes at the cursor ("\n" starts a
// new line) and also to the terminal in UTF-8.
void clrscr();
void text_write(const char* cp850);

// Flushes a file written with the C library and commits it to the disk; false on failure.
bool dos_commit_file(std::FILE* f);

// The window's title (code page 850) and the name that desktops know the game by in that
// language (its desktop entry and window class). Called before the graphics screen opens.
void dos_set_window(const char* title, const char* id);

// The command that starts this program here (the last part of argv[0], "quilm"), or an empty
// text in the browser, where the page chooses the language.
const char* dos_program_name();

// Ends the program with the given exit status. Never returns.
[[noreturn]] void dos_exit(int status);
