// The headless backend: a virtual clock and a script of input, for replays and tests.
//
// Script commands, one a line, '#' starts a comment:
//   wait MS | move X Y | down [right] | up [right] | click X Y | key C [C ...] | type TEXT
//   shot FILE | nomouse | heap BYTES
// `nomouse` and `heap` describe the machine and hold from the start wherever they stand; the
// others run in order as the virtual clock reaches them. Once the script has run out, the next
// time the program waits for input it ends with status 3 ("script ended" on stderr).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/machine.h"

namespace machine {

inline constexpr std::int64_t kDefaultEpoch = 946684800;  // 2000-01-01 00:00:00 UTC

struct HeadlessOptions {
  std::string script;             // the script's text
  std::int64_t epoch = kDefaultEpoch;  // the clock's second at the start
  std::string speaker_log;        // file for "MS HZ" lines, one a speaker change; empty: none
};

// A line of the script that makes no sense: what() names the line number.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Builds the backend and applies `nomouse` and `heap` to state(). Throws ScriptError.
std::unique_ptr<Backend> make_headless(const HeadlessOptions& options);

// The headless backend from QUILM_SCRIPT, QUILM_EPOCH and QUILM_SPEAKER_LOG.
std::unique_ptr<Backend> make_headless_from_environment();

// Writes what the player sees now (the screen through the colour registers, without the
// pointer) as a PNG; each 6-bit component v becomes (v * 255 + 31) / 63.
bool write_shot(const std::string& path);

// A fresh machine: state() as at power-on. For tests that run pieces of the game in-process.
void reset();

}  // namespace machine
