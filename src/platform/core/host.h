// What a host gives the machine: a clock, waiting, input, a place to show frames and a voice for
// the speaker. Three hosts exist: the SDL window, the browser page and the headless replay. Every
// rule of the PC (pace, key buffer, clicks, pointer, picture, speaker timeline) is the core's;
// a host only carries things across.
#pragma once

#include <cstdint>
#include <string>

namespace machine {

class Input;
struct Frame;

inline constexpr std::int64_t kForever = INT64_MAX;

// What a spoken text is: the answer to a key (it waits its turn and is never cut) or news of
// something that happened (it cuts older news still waiting or being said, never an answer).
enum class Said : std::uint8_t { Answer, News };

class Host {
 public:
  virtual ~Host() = default;

  // The host's steady clock in nanoseconds. Headless: the machine's own time.
  virtual std::int64_t now_ns() = 0;
  // Whether the machine keeps to this clock: false for a replay, whose clock is the machine's.
  virtual bool paced() const { return true; }
  // The date: seconds since 1970.
  virtual std::int64_t clock_seconds() = 0;

  // Waits until now_ns() reaches `deadline_ns` or input comes, whichever is first, and returns
  // the nanoseconds it waited (headless: how long the machine would have waited: up to the next
  // input of the script, which never comes before its time).
  virtual std::int64_t wait(std::int64_t deadline_ns) = 0;

  // Hands over what the player did since the last call, through `input`'s operations.
  // `machine_us` is the machine's time now. Called at every pace point: cheap when nothing waits.
  virtual void pump(Input& input, std::int64_t machine_us) = 0;
  // The machine time before which pump() need not be called again, unless the host has waited
  // meanwhile. Most hosts: at the next pace point.
  virtual std::int64_t next_pump_us(std::int64_t machine_us) const { return machine_us; }

  // The program polled for input that has not come (a replay whose script has run out ends here).
  virtual void input_wanted(std::int64_t /*machine_us*/) {}
  // The machine time before which input_wanted() does nothing, asked again after each pump(): the
  // program polls for input thousands of times a second, and most hosts never mind.
  virtual std::int64_t input_wanted_from_us() const { return kForever; }

  // Opens the screen (the window, the canvas); false when there is none.
  virtual bool open_display() = 0;
  // A frame is to be shown now (the presenter's; only its changed rows differ from the last).
  virtual void present(const Frame& frame) = 0;
  // True when the host shows frames (a replay asks only when a script wants them).
  virtual bool wants_frames() const { return true; }

  // The speaker: open the voice, sound `hz` (0: silence) from the instant `at_ns` of now_ns()'s
  // clock on, close the voice after a long silence.
  virtual bool open_voice() { return true; }
  virtual void tone(std::int64_t at_ns, unsigned hz) = 0;
  virtual void close_voice() {}

  // Spoken play: says `utf8` in `lang` ("ca" or "es") from machine time `machine_us` on, after
  // what it is saying, by the rule of `kind`. Never waits for the speech.
  virtual void say(std::int64_t /*machine_us*/, const std::string& /*utf8*/, const char* /*lang*/,
                   Said /*kind*/) {}

  // A key is wanted on the text screen and none waits: waits for input from wherever the host
  // has keys (the window, the terminal, the page, the script), hands it over through `input` and
  // returns the nanoseconds it waited; -1 when the host has no source of keys at all, so that the
  // wait ends at once.
  virtual std::int64_t wait_text_key(Input& input, std::int64_t machine_us) = 0;

  // Whether a file the program commits waits until it is on the disk. A replay's files hold the
  // same bytes; only a crash of the machine could tell them apart.
  virtual bool files_reach_disk() const { return true; }
  // A file written by the program has been committed to the disk.
  virtual void file_committed() {}

  // The program has ended: the host puts in place what it kept till then (a replay's speaker
  // log). False when it could not, said on stderr; the program then ends with status 2.
  virtual bool finish() { return true; }
};

}  // namespace machine
