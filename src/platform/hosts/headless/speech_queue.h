// A model of a voice's queue for the speech log: each text is taken to last kMsPerCharacter a
// character from its turn on (a voice at its usual rate), so that the log can show which news a
// later piece of news cuts. Answers are never cut.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace machine {

class SpeechQueue {
 public:
  static constexpr std::int64_t kMsPerCharacter = 70;
  struct Text {
    bool news;
    std::string lang, text;
  };
  // `t` is handed over at `ms`: the older news it cuts (still waiting or being said), in order.
  std::vector<Text> say(std::int64_t ms, Text t) {
    said_until(ms);
    std::vector<Text> cut;
    if (t.news) {
      for (auto i = queue_.begin(); i != queue_.end();) {
        if (!i->news) {
          ++i;
          continue;
        }
        if (i == queue_.begin()) started_ms_ = ms;  // what follows has its turn now
        cut.push_back(std::move(*i));
        i = queue_.erase(i);
      }
    }
    if (queue_.empty()) started_ms_ = ms;
    queue_.push_back(std::move(t));
    return cut;
  }

 private:
  static std::int64_t length_ms(const std::string& utf8) {
    std::int64_t n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n * kMsPerCharacter;
  }
  // Texts said to their end by `ms` leave the queue; each next one starts at its turn.
  void said_until(std::int64_t ms) {
    while (!queue_.empty() && started_ms_ + length_ms(queue_.front().text) <= ms) {
      started_ms_ += length_ms(queue_.front().text);
      queue_.pop_front();
    }
  }
  std::deque<Text> queue_;  // being said (the first, since started_ms_) and waiting
  std::int64_t started_ms_ = 0;
};

}  // namespace machine
