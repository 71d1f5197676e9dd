// Spoken play on the desktop through speech-dispatcher: one connection, opened by the worker at
// the first text; each text cancels the one before, as a screen reader does.
#include "platform/hosts/sdl/speech.h"

#include <libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace machine {

struct Speech::Shared {
  std::mutex mutex;
  std::condition_variable wake, finished;
  bool quit = false, done = false;
  bool waiting = false;  // a text waits to be said (only the newest: an older one is overtaken)
  std::string text, lang;
};

namespace {

SPDConnection* connect() {
  char* error = nullptr;
  SPDConnection* spd = spd_open2("quilm", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (!spd) {
    // libspeechd's reason runs over several lines: one line here.
    std::string why = error ? error : "speech-dispatcher did not answer";
    for (char& c : why)
      if (c == '\n' || c == '\r') c = ' ';
    while (!why.empty() && why.back() == ' ') why.pop_back();
    std::fprintf(stderr, "quilm: no speech service: %s\n", why.c_str());
  } else {
    spd_set_punctuation(spd, SPD_PUNCT_NONE);  // the texts name the signs they mean
  }
  std::free(error);
  return spd;
}

void run(const std::shared_ptr<Speech::Shared>& s) {
  SPDConnection* spd = connect();
  std::unique_lock<std::mutex> lock(s->mutex);
  for (;;) {
    s->wake.wait(lock, [&] { return s->quit || s->waiting; });
    if (s->quit) break;
    const std::string text = s->text, lang = s->lang;
    s->waiting = false;
    if (!spd) continue;
    lock.unlock();
    spd_cancel(spd);
    spd_set_language(spd, lang.c_str());
    spd_say(spd, SPD_TEXT, text.c_str());
    lock.lock();
  }
  lock.unlock();
  if (spd) spd_close(spd);
  lock.lock();
  s->done = true;
  s->finished.notify_all();
}

}  // namespace

Speech::~Speech() {
  if (!worker_.joinable()) return;
  std::unique_lock<std::mutex> lock(shared_->mutex);
  shared_->quit = true;
  shared_->wake.notify_one();
  // A service that has stopped answering keeps the worker in a call: the program ends without it.
  const bool done =
      shared_->finished.wait_for(lock, std::chrono::milliseconds(500), [this] { return shared_->done; });
  lock.unlock();
  if (done)
    worker_.join();
  else
    worker_.detach();
}

void Speech::say(const std::string& utf8, const char* lang) {
  if (!shared_) shared_ = std::make_shared<Shared>();
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->text = utf8;
    shared_->lang = lang;
    shared_->waiting = true;
  }
  shared_->wake.notify_one();
  if (!worker_.joinable()) worker_ = std::thread(run, shared_);
}

}  // namespace machine
