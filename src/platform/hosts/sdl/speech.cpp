// Spoken play on the desktop through speech-dispatcher: one connection, opened by the worker at
// the first text. The queue is the worker's: it hands the service one text at a time and the next
// when the service says it has ended, so that news cuts only the older news (a cancel while news
// is being said) and answers are never cut.
#include "platform/hosts/sdl/speech.h"

#include <dlfcn.h>
#include <libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <type_traits>

namespace machine {

struct Speech::Shared {
  struct Text {
    std::string text, lang;
    bool news;
  };
  std::mutex mutex;
  std::condition_variable wake, finished;
  bool quit = false, done = false;
  std::deque<Text> waiting;
  bool busy = false;       // the service is saying a text of ours
  bool busy_news = false;  // ... news
  bool cut = false;        // that news is to be cancelled
  int current = -1;        // its message id
  std::set<int> ended;     // ids the service has said or cancelled before current was known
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
  decltype(&spd_set_notification_on) notification_on;
};
Speechd g_spd;
// The worker's queue, for the service's notifications (which come on libspeechd's own thread).
std::weak_ptr<Speech::Shared> g_shared;

void on_end(std::size_t msg_id, std::size_t, SPDNotificationType) {
  const auto s = g_shared.lock();
  if (!s) return;
  std::lock_guard<std::mutex> lock(s->mutex);
  if (static_cast<int>(msg_id) == s->current) {
    s->busy = false;
  } else {
    s->ended.insert(static_cast<int>(msg_id));
  }
  s->wake.notify_one();
}

bool load_speechd(std::string& why) {
  void* lib = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
  const auto get = [lib](auto& fn, const char* name) {
    fn = lib ? reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name)) : nullptr;
    return fn != nullptr;
  };
  if (get(g_spd.open2, "spd_open2") && get(g_spd.set_punctuation, "spd_set_punctuation") &&
      get(g_spd.cancel, "spd_cancel") && get(g_spd.set_language, "spd_set_language") &&
      get(g_spd.say, "spd_say") && get(g_spd.close, "spd_close") &&
      get(g_spd.notification_on, "spd_set_notification_on"))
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
  SPDConnection* spd = g_spd.open2("quilm", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
  if (!spd) {
    // libspeechd's reason runs over several lines: one line here.
    std::string why = error ? error : "speech-dispatcher did not answer";
    for (char& c : why)
      if (c == '\n' || c == '\r') c = ' ';
    while (!why.empty() && why.back() == ' ') why.pop_back();
    std::fprintf(stderr, "quilm: no speech service: %s\n", why.c_str());
  } else {
    g_spd.set_punctuation(spd, SPD_PUNCT_NONE);  // the texts name the signs they mean
    spd->callback_end = spd->callback_cancel = on_end;
    g_spd.notification_on(spd, SPD_END);
    g_spd.notification_on(spd, SPD_CANCEL);
  }
  std::free(error);  // libspeechd's, from malloc
  return spd;
}

// A text the service never says has ended is given up after this long, so the queue goes on.
std::chrono::milliseconds longest(const std::string& text) {
  return std::chrono::milliseconds(3000 + 200 * static_cast<long>(text.size()));
}

void run(const std::shared_ptr<Speech::Shared>& s) {
  SPDConnection* spd = connect();
  std::unique_lock<std::mutex> lock(s->mutex);
  std::string said;  // the text being said, for its time limit
  for (;;) {
    const bool ready = s->wake.wait_for(
        lock, longest(said), [&] { return s->quit || s->cut || (!s->busy && !s->waiting.empty()); });
    if (s->quit) break;
    if (!ready) s->busy = false;  // the service said nothing of its end: go on
    if (!spd) {
      s->waiting.clear();
      s->busy = s->cut = false;
      continue;
    }
    if (s->cut) {
      s->cut = false;
      lock.unlock();
      g_spd.cancel(spd);
      lock.lock();
      s->busy = false;
      continue;
    }
    if (s->busy || s->waiting.empty()) continue;
    const Speech::Shared::Text t = s->waiting.front();
    s->waiting.pop_front();
    s->busy = true;
    s->busy_news = t.news;
    s->current = -1;
    lock.unlock();
    g_spd.set_language(spd, t.lang.c_str());
    const int id = g_spd.say(spd, SPD_MESSAGE, t.text.c_str());
    lock.lock();
    said = t.text;
    s->current = id;
    if (id < 0 || s->ended.erase(id)) s->busy = false;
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

void Speech::say(const std::string& utf8, const char* lang, bool news) {
  if (!shared_) {
    shared_ = std::make_shared<Shared>();
    g_shared = shared_;
  }
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (news) {
      std::erase_if(shared_->waiting, [](const Shared::Text& t) { return t.news; });
      if (shared_->busy && shared_->busy_news) shared_->cut = true;
    }
    shared_->waiting.push_back({utf8, lang, news});
  }
  shared_->wake.notify_one();
  if (!worker_.joinable()) worker_ = std::thread(run, shared_);
}

}  // namespace machine
