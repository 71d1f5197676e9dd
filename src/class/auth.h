// The teacher's password (an argon2id hash in DIR/password), sessions by random tokens, the forms'
// CSRF tokens, and the slowing of login attempts after failures. Thread-safe.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace quilm_class {

// Stores the hash of `password` in `path` (mode 0600, written beside and renamed in). False when
// libsodium or the file fails.
bool set_password(const std::string& path, const std::string& password);

class Auth {
 public:
  using Clock = std::chrono::steady_clock;
  explicit Auth(std::string password_path) : path_(std::move(password_path)) {}

  enum class Login { ok, wrong, slowed, no_password };
  // Checks a password: after kFree failures in a row, each attempt must wait a delay that doubles
  // with each further failure (up to kMaxDelay); an attempt before then is refused unchecked.
  Login check(const std::string& password, Clock::time_point now = Clock::now());
  // A new session: its token (for the cookie) and its CSRF token.
  std::string open_session(Clock::time_point now = Clock::now());
  // The CSRF token of a live session, or "" when the token is unknown or expired.
  std::string session_csrf(const std::string& token, Clock::time_point now = Clock::now());
  void close_session(const std::string& token);
  // Seconds left before the next attempt is looked at.
  int wait_seconds(Clock::time_point now = Clock::now());

  static constexpr int kFree = 5;
  static constexpr std::chrono::seconds kMaxDelay{60};
  static constexpr std::chrono::hours kSessionLife{8};

 private:
  struct Session {
    std::string csrf;
    Clock::time_point expires;
  };
  std::string path_;
  std::mutex mutex_;
  std::map<std::string, Session> sessions_;
  int failures_ = 0;
  Clock::time_point next_try_{};
};

// A random token of 32 bytes in hex.
std::string random_token();
// Constant-time comparison of two texts.
bool same_secret(const std::string& a, const std::string& b);

}  // namespace quilm_class
