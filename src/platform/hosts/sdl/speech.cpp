// Spoken play on the desktop through speech-dispatcher: one connection, opened by the worker at
// the first text; each text cancels the one before, as a screen reader does.
#include "platform/hosts/sdl/speech.h"

#include <libspeechd.h>

#include <cstdio>
#include <cstdlib>

namespace machine {

Speech::~Speech() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  if (worker_.joinable()) worker_.join();
}

void Speech::say(const std::string& utf8, const char* lang) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ = utf8;
    lang_ = lang;
    waiting_ = true;
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void Speech::run() {
  char* error = nullptr;
  SPDConnection* spd = spd_open2("quilm", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (!spd) {
    std::fprintf(stderr, "quilm: no speech service: %s\n",
                 error ? error : "speech-dispatcher did not answer");
    std::free(error);
  } else {
    spd_set_punctuation(spd, SPD_PUNCT_NONE);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || waiting_; });
    if (quit_) break;
    const std::string text = text_, lang = lang_;
    waiting_ = false;
    if (!spd) continue;
    lock.unlock();
    spd_cancel(spd);
    spd_set_language(spd, lang.c_str());
    spd_say(spd, SPD_TEXT, text.c_str());
    lock.lock();
  }
  lock.unlock();
  if (spd) spd_close(spd);
}

}  // namespace machine
