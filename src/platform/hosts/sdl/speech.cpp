// Spoken play on the desktop through speech-dispatcher: one connection, opened by the worker at
// the first text; each text cancels the one before, as a screen reader does.
#include "platform/hosts/sdl/speech.h"

#include <dlfcn.h>
#include <libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <type_traits>

namespace machine {

struct Speech::Shared {
  std::mutex mutex;
  std::condition_variable wake, finished;
  bool quit = false, done = false;
  bool waiting = false;  // a text waits to be said (only the newest: an older one is overtaken)
  std::string text, lang;
};

namespace {

// libspeechd, and the GLib it brings, are loaded only when the game first speaks: a game that never
// does keeps their 0.8 MiB out of its memory.
struct Speechd {
  decltype(&spd_open2) open2;
  decltype(&spd_set_punctuation) set_punctuation;
  decltype(&spd_cancel) cancel;
  decltype(&spd_set_language) set_language;
  decltype(&spd_say) say;
  decltype(&spd_close) close;
};
Speechd g_spd;

bool load_speechd(std::string& why) {
  void* lib = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
  const auto get = [lib](auto& fn, const char* name) {
    fn = lib ? reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name)) : nullptr;
    return fn != nullptr;
  };
  if (get(g_spd.open2, "spd_open2") && get(g_spd.set_punctuation, "spd_set_punctuation") &&
      get(g_spd.cancel, "spd_cancel") && get(g_spd.set_language, "spd_set_language") &&
      get(g_spd.say, "spd_say") && get(g_spd.close, "spd_close"))
    return true;
  const char* e = dlerror();
  why = e ? e : "libspeechd.so.2 is not usable";
  return false;
}

SPDConnection* connect() {
  std::string why;
  if (!load_speechd(why)) {
    std::fprintf(stderr, "quilm: no speech service: %s\n", why.c_str());
    return nullptr;
  }
  char* error = nullptr;
  SPDConnection* spd = g_spd.open2("quilm", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (!spd) {
    // libspeechd's reason runs over several lines: one line here.
    std::string why = error ? error : "speech-dispatcher did not answer";
    for (char& c : why)
      if (c == '\n' || c == '\r') c = ' ';
    while (!why.empty() && why.back() == ' ') why.pop_back();
    std::fprintf(stderr, "quilm: no speech service: %s\n", why.c_str());
  } else {
    g_spd.set_punctuation(spd, SPD_PUNCT_NONE);  // the texts name the signs they mean
  }
  std::free(error);  // libspeechd's, from malloc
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
    g_spd.cancel(spd);
    g_spd.set_language(spd, lang.c_str());
    g_spd.say(spd, SPD_TEXT, text.c_str());
    lock.lock();
  }
  lock.unlock();
  if (spd) g_spd.close(spd);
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
