// The desktop's speech: spoken play's texts to speech-dispatcher (libspeechd), from a thread of
// their own so that the game never waits for the service.
#pragma once

#include <memory>
#include <string>
#include <thread>

namespace machine {

class Speech {
 public:
  Speech() = default;
  ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  // Says `utf8` in `lang` ("ca", "es") after what is being said; news cuts the older news still
  // waiting or being said, an answer cuts nothing and is never cut. The first call connects to
  // the service; with none, one line on stderr says so and every text after it is dropped.
  void say(const std::string& utf8, const char* lang, bool news);

  struct Shared;  // what the game's thread and the worker share (speech.cpp)

 private:
  std::shared_ptr<Shared> shared_;  // the worker's too: a worker stuck on the service outlives us
  std::thread worker_;
};

}  // namespace machine
