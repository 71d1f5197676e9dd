// Input from every host: due times, the key buffer, the click hold, the pointer's range, the
// text screen's keys, the sound toggle and the recording of a session.
#include <algorithm>

#include "platform/core/core.h"
#include "platform/dos/dos.h"

namespace machine {

namespace {

// Rounds up to a whole millisecond: 1 gives 1000, 1000 stays 1000 and 1001 gives 2000. Due times
// in whole milliseconds are what the recorder's `wait MS` lines can state without loss.
constexpr std::int64_t ceil_ms(std::int64_t us) { return (us + 999) / 1000 * 1000; }

bool text_screen() { return state().video.mode == Mode::Text; }

}  // namespace

void Input::push(Event e) {
  fresh_ = true;
  if (e.due_us == kNow)
    arrived_.push_back(std::move(e));
  else
    queue(std::move(e));
}

// Keeps queue_ sorted by due time. upper_bound places an event behind those already due at the
// same time, so a press and its release in one millisecond stay in the order they came.
void Input::queue(Event e) {
  const auto at = std::upper_bound(queue_.begin(), queue_.end(), e.due_us,
                                   [](std::int64_t t, const Event& q) { return t < q.due_us; });
  queue_.insert(at, std::move(e));
}

void Input::keys(const std::vector<std::uint8_t>& codes, std::int64_t due_us) {
  if (!codes.empty()) push({due_us, Kind::Keys, 0, 0, codes});
}

void Input::pointer(int x, int y, std::int64_t due_us) { push({due_us, Kind::Pointer, x, y, {}}); }

void Input::button(std::uint16_t bit, bool down, std::int64_t due_us) {
  if (bit == 1 || bit == 2) push({due_us, Kind::Button, bit, down ? 1 : 0, {}});
}

// The releases go through button() like any other, so they are recorded and still wait out the
// shortest click.
void Input::released_all() {
  for (std::uint16_t bit : {1, 2})
    if (state().mouse.buttons & bit) button(bit, false);
}

bool Input::apply_due(std::int64_t machine_us) {
  for (Event& e : arrived_) {
    // At machine time 5250 with no later arrival time, the event is due at 6000 and stays queued
    // when this call ends; at exactly 6000 it is due at once and the loop below takes it.
    e.due_us = ceil_ms(std::max(machine_us, arrival_us_));
    queue(std::move(e));
  }
  arrived_.clear();
  bool any = false;
  while (!queue_.empty() && queue_.front().due_us <= machine_us) {
    Event e = std::move(queue_.front());
    queue_.erase(queue_.begin());
    // A release before the game could have seen the press waits until the press has lasted.
    if (e.kind == Kind::Button && !e.b && (state().mouse.buttons & e.a) &&
        machine_us - pressed_at_us_ < input_rules::kShortestClickUs) {
      // A press taken at 40250 holds its release until 61000, the millisecond at or after 60250.
      // The new due time is later than machine_us, so the loop cannot meet this event again in the
      // same call.
      e.due_us = ceil_ms(pressed_at_us_ + input_rules::kShortestClickUs);
      queue(std::move(e));
      continue;
    }
    take(e);
    any = true;
  }
  return any;
}

void Input::take(const Event& e) {
  auto& m = state().mouse;
  switch (e.kind) {
    case Kind::Keys: {
      // Recorded before the toggle and the room check, so a replay hands over the same keys and
      // they meet the same rules again.
      if (recorder_) recorder_->keys(e.due_us, e.codes);
      if (e.codes.size() == 2 && e.codes[0] == 0 && e.codes[1] == 31) {  // Alt+S
        dos_set_muted(!dos_muted());
        return;
      }
      auto& keys = state().keys;
      // Dropping the whole key keeps a two-byte code from being split, which would leave a lone 0
      // in the buffer. With 30 bytes waiting such a key still fits; with 31 it does not, and the
      // watcher is not told.
      if (keys.size() + e.codes.size() > input_rules::kKeyBufferBytes) return;
      keys.insert(keys.end(), e.codes.begin(), e.codes.end());
      if (watcher_) {
        key_due_us_ = e.due_us;
        watcher_(e.codes);
        key_due_us_ = -1;
      }
      return;
    }
    case Kind::Pointer:
      if (recorder_) recorder_->move(e.due_us, e.a, e.b);
      if (text_screen()) return;
      // The limits are put in order first, because std::clamp is undefined when the lower bound
      // exceeds the upper.
      m.x = std::clamp(e.a, std::min(m.min_x, m.max_x), std::max(m.min_x, m.max_x));
      m.y = std::clamp(e.b, std::min(m.min_y, m.max_y), std::max(m.min_y, m.max_y));
      return;
    case Kind::Button: {
      const auto bit = static_cast<std::uint16_t>(e.a);
      if (recorder_) recorder_->buttons(e.due_us, m.buttons, e.b ? (m.buttons | bit) : (m.buttons & ~bit));
      if (text_screen()) {
        if (e.b && state().keys.size() < input_rules::kKeyBufferBytes) state().keys.push_back(13);
        return;
      }
      if (e.b) {
        m.buttons |= bit;
        // The hold counts from the pace point that took the press, not from its due time, since
        // the program could not see the button earlier.
        pressed_at_us_ = now_us_;
      } else {
        m.buttons &= static_cast<std::uint16_t>(~bit);
      }
      return;
    }
  }
}

void Input::record_to(Recorder::Writer out) {
  if (out)
    recorder_ = std::make_unique<Recorder>(std::move(out));
  else
    recorder_.reset();
}

// --- Recording -------------------------------------------------------------------------------

std::string Recorder::wait_until(std::int64_t machine_us) {
  const std::int64_t ms = (machine_us - written_us_) / 1000;
  if (ms <= 0) return {};
  // Only the whole milliseconds written are counted, so remainders carry over instead of adding up
  // to drift: events at 2500 and 4000 give `wait 2` and `wait 2`.
  written_us_ += ms * 1000;
  return "wait " + std::to_string(ms) + '\n';
}

void Recorder::move(std::int64_t machine_us, int x, int y) {
  if (x == x_ && y == y_) return;
  std::string lines = wait_until(machine_us);
  x_ = x;
  y_ = y;
  lines += "move " + std::to_string(x) + ' ' + std::to_string(y) + '\n';
  out_(lines);
}

void Recorder::buttons(std::int64_t machine_us, std::uint16_t before, std::uint16_t after) {
  // Returning before wait_until() leaves the elapsed time uncounted, so the next event that is
  // written still waits for all of it.
  if (before == after) return;
  std::string lines = wait_until(machine_us);
  if ((before ^ after) & 1) lines += (after & 1) ? "down\n" : "up\n";
  if ((before ^ after) & 2) lines += (after & 2) ? "down right\n" : "up right\n";
  out_(lines);
}

void Recorder::keys(std::int64_t machine_us, const std::vector<std::uint8_t>& codes) {
  if (codes.empty()) return;
  std::string lines = wait_until(machine_us) + "key";
  for (const auto c : codes) lines += ' ' + std::to_string(c);
  lines += '\n';
  out_(lines);
}

}  // namespace machine
