// The PC's services besides graphics, on the machine model: mouse driver, keyboard, speaker,
// waits, clock, generator, far heap, text screen and the end of the program.
#include "platform/dos/dos.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/core.h"
#include "platform/core/machine.h"
#include "platform/dos/cp850.h"

using machine::state;

namespace {

void clamp_pointer(machine::Mouse& m) {
  m.x = std::clamp(m.x, m.min_x, m.max_x);
  m.y = std::clamp(m.y, m.min_y, m.max_y);
}

// Service 3: the buttons and the position. The game polls it in a loop.
void mouse_status(REGS* r) {
  machine::empty_poll();
  machine::input_wanted();
  const auto& m = state().mouse;
  r->x.bx = m.buttons;
  r->x.cx = static_cast<std::uint16_t>(m.x);
  r->x.dx = static_cast<std::uint16_t>(m.y);
}

void mouse_service(REGS* r) {
  auto& m = state().mouse;
  switch (r->x.ax) {
    case 0:
      if (!m.present) {
        r->x.ax = 0;
        return;
      }
      m.counter = -1;
      m.min_x = 0;
      m.max_x = machine::kWidth - 1;
      m.min_y = 0;
      m.max_y = state().video.height - 1;
      clamp_pointer(m);
      r->x.ax = 0xFFFF;
      r->x.bx = 2;
      return;
    case 1:
      if (m.counter < 0) ++m.counter;
      return;
    case 2:
      --m.counter;
      return;
    case 3:
      mouse_status(r);
      return;
    case 7:
    case 8: {
      const int lo = static_cast<std::int16_t>(r->x.cx), hi = static_cast<std::int16_t>(r->x.dx);
      (r->x.ax == 7 ? m.min_x : m.min_y) = std::min(lo, hi);
      (r->x.ax == 7 ? m.max_x : m.max_y) = std::max(lo, hi);
      clamp_pointer(m);
      return;
    }
    default:
      return;
  }
}

std::uint32_t g_rand_next = 1;

struct BlockHeader {
  std::size_t size;
  std::size_t pad;  // keeps the block aligned for any use
};

}  // namespace

int int86(int intno, REGS* in, REGS* out) {
  if (in != out) *out = *in;
  if (intno == 0x33 && out->x.ax == 3 && state().mouse.present) {  // the polled service first
    mouse_status(out);
    return 3;
  }
  if (!state().mouse.present && intno == 0x33 && out->x.ax != 0) return out->x.ax;
  if (intno == 0x33) mouse_service(out);
  return out->x.ax;
}

int kbhit() {
  auto& keys = state().keys;
  if (!keys.empty()) return 1;
  machine::empty_poll();
  if (!keys.empty()) return 1;
  machine::input_wanted();
  return keys.empty() ? 0 : 1;
}

int getch() {
  auto& keys = state().keys;
  while (keys.empty()) {
    if (state().video.mode == machine::Mode::Text) {
      if (!machine::wait_text_key()) return 13;  // no source of keys: the wait ends
    } else {
      state().key_awaited = true;  // a host may answer a tap with a key (the page)
      machine::empty_poll();
      if (keys.empty()) machine::input_wanted();
    }
  }
  state().key_awaited = false;
  const int c = keys.front();
  keys.pop_front();
  return c;
}

void dos_set_muted(bool on) {
  if (on) nosound();
  state().muted = on;
}

bool dos_muted() { return state().muted; }

void dos_set_window(const char* title, const char* id) {
  state().title = title;
  state().app_id = id;
}

const char* dos_program_name() { return state().program_name.c_str(); }

void sound(unsigned hz) {
  if (hz <= 18 || state().speaker_hz == hz || state().muted) return;
  state().speaker_hz = hz;
  machine::speaker_changed();
}

void nosound() {
  if (state().speaker_hz == 0) return;
  state().speaker_hz = 0;
  machine::speaker_changed();
}

void delay(unsigned ms) { machine::spend_us(static_cast<std::int64_t>(ms) * 1000); }

std::int32_t dos_time() {
  machine::empty_poll();
  return static_cast<std::int32_t>(machine::clock_seconds());
}

int dos_rand() {
  g_rand_next = g_rand_next * 1103515245u + 12345u;
  return static_cast<int>((g_rand_next / 65536u) % 32768u);
}

void dos_srand(unsigned seed) { g_rand_next = seed; }

void* farmalloc(unsigned long nbytes) {
  auto& m = state();
  if (nbytes > m.heap_limit - m.heap_used) return nullptr;
  auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + nbytes));
  if (!h) return nullptr;
  h->size = nbytes;
  m.heap_used += nbytes;
  return h + 1;
}

void farfree(void* block) {
  if (!block) return;
  auto* h = static_cast<BlockHeader*>(block) - 1;
  state().heap_used -= h->size;
  std::free(h);
}

void clrscr() {
  auto& t = state().text;
  t.cells.fill(' ');
  t.row = t.col = 0;
  ++t.changes;
  if (isatty(1)) std::fputs("\033[2J\033[H", stdout);
}

void text_write(const char* cp) {
  auto& t = state().text;
  for (const char* p = cp; *p; ++p) {
    if (*p == '\n' || t.col >= machine::kTextCols) {
      t.col = 0;
      ++t.row;
    }
    if (t.row >= machine::kTextRows) {  // scroll up one line
      std::memmove(t.cells.data(), t.cells.data() + machine::kTextCols,
                   machine::kTextCols * (machine::kTextRows - 1));
      std::fill(t.cells.end() - machine::kTextCols, t.cells.end(), ' ');
      t.row = machine::kTextRows - 1;
    }
    if (*p != '\n') t.cells[t.row * machine::kTextCols + t.col++] = static_cast<std::uint8_t>(*p);
  }
  ++t.changes;
  // The terminal gets no control character but the line end: a file name holding an escape
  // sequence must not retitle it or change its colours. The cells keep the bytes as they are.
  const std::string utf8 = cp850::printable(cp850::to_utf8(cp), true);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

bool dos_commit_file(std::FILE* f) {
  if (std::fflush(f) != 0 || (machine::files_reach_disk() && fsync(fileno(f)) != 0)) return false;
  machine::file_committed();
  return true;
}

void dos_exit(int status) {
  std::fflush(stdout);
  throw machine::ProgramExit{status};
}
