// The desktop's speech: spoken play's texts to speech-dispatcher (libspeechd), from a thread of
// their own so that the game never waits for the service.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace machine {

class Speech {
 public:
  Speech() = default;
  ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  // Says `utf8` in `lang` ("ca", "es"), cutting what is being said. The first call connects to
  // the service; with none, one line on stderr says so and every text after it is dropped.
  void say(const std::string& utf8, const char* lang);

 private:
  void run();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread worker_;
  bool quit_ = false;
  bool waiting_ = false;  // a text waits to be said (only the newest: an older one is overtaken)
  std::string text_, lang_;
};

}  // namespace machine
