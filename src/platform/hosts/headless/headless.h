// The headless host: the machine's own time, a script of input, PNG shots and a log of the
// speaker and of the speech, for replays and tests.
//
// Script commands, one a line, '#' starts a comment:
//   wait MS | move X Y | down [right] | up [right] | click X Y | key C [C ...] | type TEXT
//   shot FILE | frame FILE | nomouse | heap BYTES
// `nomouse` and `heap` describe the machine and hold from the start wherever they stand; the
// others run in order as machine time reaches them. Once the script has run out, the next time
// the program waits for input it ends with status 3 ("script ended" on stderr).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/host.h"

namespace machine {

inline constexpr std::int64_t kDefaultEpoch = 946684800;  // 2000-01-01 00:00:00 UTC

// What a replay may ask: a script of at most this many bytes, waits of at most a day and a
// session of at most a day of machine time in all (a script that runs past it is refused, a
// program still running then ends with status 2), a clock that stays within what the machine's
// 32-bit clock holds for a year of play.
inline constexpr std::size_t kMaxScriptBytes = 16 << 20;
inline constexpr long long kMaxWaitMs = 24LL * 3600 * 1000;
inline constexpr long long kMaxSessionMs = 24LL * 3600 * 1000;
inline constexpr long long kMaxEpoch = 0x7FFFFFFFLL - 366LL * 24 * 3600;

struct HeadlessOptions {
  std::string script;                  // the script's text
  std::int64_t epoch = kDefaultEpoch;  // the clock's second at the start
  std::string speaker_log;             // file for "MS HZ" lines, one a speaker change; empty: none
                                       // (put in place whole when the host finishes)
  std::string speech_log;              // file for "MS LANG TEXT" lines, one an utterance; empty: none
  bool keep_frames = false;            // sample the frames a display shows, even with no `frame`
};

// A script or a setting that makes no sense: what() says which, and where.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Builds the host and applies `nomouse` and `heap` to state(). Throws ScriptError.
std::unique_ptr<Host> make_headless(const HeadlessOptions& options);

// The headless host from QUILM_SCRIPT, QUILM_EPOCH, QUILM_SPEAKER_LOG and QUILM_SPEECH_LOG (and
// QUILM_LAST_FRAME, for which it keeps the frames). Throws ScriptError, also for a speaker log or
// a last frame that names something other than a plain file.
std::unique_ptr<Host> make_headless_from_environment();

// The files a replay writes are plain files only: whatever stands at the path already must be
// a plain file (a link, a pipe, a device or a folder is refused, never opened), and the file is
// written whole into a scratch file of its own beside it (a new name, created exclusively,
// removed on failure, also on Ctrl+C), then renamed over it.

// Writes what the player sees now (the screen through the colour registers, without the
// pointer) as a PNG; false on failure, with the reason in `why`.
bool write_shot(const std::string& path, std::string* why = nullptr);

// Writes the last frame the display showed (the presenter's, with the pointer) as a PNG.
bool write_frame(const std::string& path, std::string* why = nullptr);
// Whether the display has shown a frame yet.
bool frame_shown();

// A fresh machine: state() as at power-on. For tests that run pieces of the game in-process.
void reset();

}  // namespace machine
