// The teacher's password and sessions, by libsodium: argon2id hashes, random tokens.
#include "class/auth.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace quilm_class {

// Keeps the teacher's password as a hash in a file and the sessions in memory, so a restart ends
// the sessions but not the password. The file is read at each login attempt, so a new hash counts
// at once. Auth::check only judges a password and open_session does not ask for one, so a caller
// must open a session only after Login::ok. One mutex guards the failure count, the delay and the
// sessions.
std::string random_token() {
  unsigned char raw[32];
  randombytes_buf(raw, sizeof raw);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  return hex;
}

bool same_secret(const std::string& a, const std::string& b) {
  // sodium_memcmp reads the same number of bytes from both texts, so the sizes must be equal
  // first.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool set_password(const std::string& path, const std::string& password) {
  if (sodium_init() < 0) return false;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return false;
  const std::string scratch = path + ".new-" + std::to_string(getpid());
  const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const std::string line = std::string(hash) + "\n";
  // The bytes reach the disk before the rename, so a crash leaves either the old hash or the new
  // one, not half a line.
  const bool written =
      ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(scratch.c_str(), path.c_str()) != 0) {
    ::unlink(scratch.c_str());
    return false;
  }
  return true;
}

Auth::Login Auth::check(const std::string& password, Clock::time_point now) {
  std::string hash;
  {
    std::ifstream in(path_);
    if (!in || !std::getline(in, hash) || hash.empty()) return Login::no_password;
  }
  {
    // The lock is let go before the hash is verified: argon2id is slow on purpose and would hold
    // up the session lookups.
    std::lock_guard<std::mutex> hold(mutex_);
    if (failures_ >= kFree && now < next_try_) return Login::slowed;
  }
  const bool right = sodium_init() >= 0 && hash.size() < crypto_pwhash_STRBYTES &&
                     crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
  std::lock_guard<std::mutex> hold(mutex_);
  if (right) {
    failures_ = 0;
    return Login::ok;
  }
  ++failures_;
  if (failures_ >= kFree) {
    // The fifth failure gives 1 second, the sixth 2, the tenth 32; the eleventh would give 64 and
    // is cut to 60. The limit of 6 keeps the shift small however many failures follow.
    const int doublings = std::min(failures_ - kFree, 6);
    next_try_ = now + std::min<Clock::duration>(std::chrono::seconds(1 << doublings), kMaxDelay);
  }
  return Login::wrong;
}

int Auth::wait_seconds(Clock::time_point now) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (failures_ < kFree || now >= next_try_) return 0;
  // The cast drops the fraction, so one is added: with 1.5 seconds left the answer is 2, not 1.
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(next_try_ - now).count()) + 1;
}

std::string Auth::open_session(Clock::time_point now) {
  std::lock_guard<std::mutex> hold(mutex_);
  // Expired sessions are cleared out here, at the next login; until then session_csrf refuses them
  // by their time.
  for (auto it = sessions_.begin(); it != sessions_.end();)
    it = it->second.expires < now ? sessions_.erase(it) : std::next(it);
  const std::string token = random_token();
  sessions_[token] = Session{random_token(), now + kSessionLife};
  return token;
}

std::string Auth::session_csrf(const std::string& token, Clock::time_point now) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = sessions_.find(token);
  if (it == sessions_.end() || it->second.expires < now) return "";
  return it->second.csrf;
}

void Auth::close_session(const std::string& token) {
  std::lock_guard<std::mutex> hold(mutex_);
  sessions_.erase(token);
}

}  // namespace quilm_class
