// The teacher's password and the slowing of wrong ones, on a clock the test moves.
#include "class/auth.h"

#include <gtest/gtest.h>

#include <fstream>

#include "class/class_test.h"

using namespace quilm_class;

TEST(ClassAuth, Argon2idHashAndSlowingAfterFailures) {
  ClassFolder f;
  const std::string path = f.dir + "/password";
  Auth auth(path);
  auto t = Auth::Clock::now();
  EXPECT_EQ(auth.check("anything", t), Auth::Login::no_password);
  ASSERT_TRUE(set_password(path, "correct horse"));
  std::string stored;
  std::getline(std::ifstream(path), stored);
  EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u);
  EXPECT_EQ(stored.find("correct horse"), std::string::npos);
  EXPECT_EQ(auth.check("correct horse", t), Auth::Login::ok);

  for (int i = 0; i < Auth::kFree; ++i) EXPECT_EQ(auth.check("wrong", t), Auth::Login::wrong);
  // Now even the right password waits for its delay, and a thousand tries in that time are refused unchecked.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(auth.check("wrong", t), Auth::Login::slowed);
  EXPECT_EQ(auth.check("correct horse", t), Auth::Login::slowed);
  EXPECT_GT(auth.wait_seconds(t), 0);
  t += std::chrono::seconds(2);
  EXPECT_EQ(auth.check("wrong", t), Auth::Login::wrong);  // the delay doubles
  t += std::chrono::seconds(1);
  EXPECT_EQ(auth.check("correct horse", t), Auth::Login::slowed);
  t += std::chrono::seconds(2);
  EXPECT_EQ(auth.check("correct horse", t), Auth::Login::ok);
  EXPECT_EQ(auth.check("wrong", t), Auth::Login::wrong);  // counted afresh

  const std::string session = auth.open_session(t);
  const std::string csrf = auth.session_csrf(session, t);
  EXPECT_EQ(csrf.size(), 64u);
  EXPECT_EQ(auth.session_csrf("forged", t), "");
  EXPECT_EQ(auth.session_csrf(session, t + Auth::kSessionLife + std::chrono::seconds(1)), "");
  auth.close_session(session);
  EXPECT_EQ(auth.session_csrf(session, t), "");
}
