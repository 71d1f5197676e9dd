// Which links and files folder.h trusts: the rule of its opening comment, case by case, with
// links of other owners and second names made as root would make them.
#include "platform/dos/folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr uid_t kOther = 54321;  // an account that is not this one

struct LinkCase {
  const char* what;
  bool shared;  // the link's folder is writable by everyone
  uid_t owner;  // the link's owner (this account, another)
  bool second_name;
  bool followed;
};

TEST(Folder, LinksFollowedByTheRule) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another owner need root";
  const uid_t me = geteuid();
  const LinkCase cases[] = {
      {"own folder, own link", false, me, false, true},
      {"own folder, own link with a second name", false, me, true, true},
      {"own folder, another account's link", false, kOther, false, false},
      {"shared folder, own link", true, me, false, true},
      {"shared folder, own link with a second name (a hard link to it)", true, me, true, false},
      {"shared folder, another account's link", true, kOther, false, false},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    write_file(d / "target", "the target");
    fs::create_directory(d / "f");
    fs::create_symlink(d / "target", d / "f" / "LETRAS");
    ASSERT_EQ(lchown((d / "f" / "LETRAS").c_str(), c.owner, static_cast<gid_t>(-1)), 0);
    if (c.second_name) {
      ASSERT_EQ(link((d / "f" / "LETRAS").c_str(), (d / "elsewhere").c_str()), 0);
    }
    fs::permissions(d / "f", c.shared ? fs::perms(01777) : fs::perms(0700));
    folder::Fd fd;
    const folder::Open o = folder::open_path((d / "f" / "LETRAS").c_str(), fd);
    EXPECT_EQ(o == folder::Open::ok, c.followed);
    if (!c.followed) {
      EXPECT_EQ(errno, ELOOP);
    }
  }
}

// A file of two names is read only where nobody else could have made the second; what the
// writer makes there replaces the name, never the file behind it.
TEST(Folder, FilesOfTwoNames) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared folder" : "own folder");
    TempDir d;
    write_file(d / "key", "secret");
    fs::permissions(d / "key", fs::perms(0600));
    fs::create_directory(d / "f");
    fs::create_hard_link(d / "key", d / "f" / "LETRAS");
    fs::permissions(d / "f", shared ? fs::perms(0777) : fs::perms(0700));
    folder::Fd fd;
    EXPECT_EQ(folder::open_path((d / "f" / "LETRAS").c_str(), fd) == folder::Open::ok, !shared);
    folder::Place place;
    ASSERT_TRUE(folder::locate((d / "f" / "LETRAS").c_str(), true, place));
    folder::Scratch s;
    ASSERT_TRUE(s.start(place, place.leaf, folder::kBeside, nullptr, true));
    ASSERT_TRUE(s.write("table", 5));
    ASSERT_TRUE(s.finish(false));
    EXPECT_EQ(read_file(d / "f" / "LETRAS"), "table");
    EXPECT_EQ(read_file(d / "key"), "secret");
    EXPECT_EQ(fs::status(d / "key").permissions(), fs::perms(0600)) << "not chmodded";
  }
}

}  // namespace
