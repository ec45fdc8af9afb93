// The record file on a POSIX system: the permission bits, the owner and the umask,
// symbolic links, and files and directories that permissions keep from being read or
// written (as an ordinary user whose own they are: a suite run as root acts as "nobody"
// for these).
#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "record_file_fixture.h"
#include "record_file_platform.h"
#include "safe_file/append_journal.h"
#include "support/locks.h"
#include "support/users.h"

namespace record_file_fixture {

// What the shared tests ask of the platform (record_file_platform.h).

file_state state_of(const fs::path& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return {};
  return {static_cast<std::uint64_t>(status.st_ino), static_cast<std::int64_t>(status.st_mtime)};
}

bool make_old(const fs::path& path) {
  const timespec long_ago[2] = {{1000000, 0}, {1000000, 0}};
  return ::utimensat(AT_FDCWD, path.c_str(), long_ago, 0) == 0;
}

bool set_read_only(const fs::path& path, bool read_only) {
  return ::chmod(path.c_str(), read_only ? 0444 : 0644) == 0;
}

}  // namespace record_file_fixture

namespace {

using namespace record_file_fixture;

TEST_F(RecordFile, StudentFileKeepsThePermissionBits) {
  for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0664)}) {
    write_content("old\n");
    fs::permissions(file(), mode, fs::perm_options::replace);
    ASSERT_TRUE(student_file(list_of<student10>({make10(1, "a", "b", 1, 2, 3, 4)}), dir_));
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, mode)
        << "mode " << std::oct << static_cast<int>(mode);
    EXPECT_EQ(content(), "1 a b 1 2 3 4\n");
  }
}

// The new file takes the old one's place with its owner and group, where the writer may
// give a file away (root): the file stays another user's own.
TEST_F(RecordFile, StudentFileKeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const passwd* other = ::getpwnam("nobody");
  ASSERT_NE(other, nullptr);
  write_content("old\n");
  ASSERT_EQ(::chown(file().c_str(), other->pw_uid, other->pw_gid), 0);
  const file_state before = state_of(file());
  ASSERT_TRUE(student_file(list_of<student10>({make10(1, "a", "b", 1, 2, 3, 4)}), dir_));
  ASSERT_NE(state_of(file()).identity, before.identity) << "the file was not replaced";
  struct stat status;
  ASSERT_EQ(::stat(file().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, other->pw_uid);
  EXPECT_EQ(status.st_gid, other->pw_gid);
  EXPECT_EQ(content(), "1 a b 1 2 3 4\n");
}

TEST_F(RecordFile, StudentFileCreatesANewFileAsTheUmaskAllows) {
  mode_t old_mask = ::umask(027);
  bool written = student_file(record_list<student10>(), dir_);
  ::umask(old_mask);
  ASSERT_TRUE(written);
  EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(content(), "\n");
}

TEST_F(RecordFile, StudentFileWritesThroughASymbolicLink) {
  write(dir_ / "kept.txt", "old\n");
  fs::create_symlink("kept.txt", file());
  ASSERT_TRUE(student_file(list_of<student10>({make10(1, "a", "b", 1, 2, 3, 4)}), dir_));
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(read(dir_ / "kept.txt"), "1 a b 1 2 3 4\n");
  EXPECT_EQ(entries(), (std::set<std::string>{"kept.txt", "student.txt"}));
}

// Nothing to write cannot fail: a read-only file that holds the list as written is kept
// without a word, and one that does not is refused as before.
TEST_F(RecordFile, WriteBackOfAnUnchangedListSucceedsOnAReadOnlyFileAsWritten) {
  support::give_to(dir_, support::ordinary_user());
  support::acting_as user(support::ordinary_user());
  for (const std::string bytes : {"1 c1 Old 1 1 1 1\n", "1 c1 Old 1 1 1 01\n"}) {
    write_content(bytes);
    fs::permissions(file(), fs::perms(0444), fs::perm_options::replace);
    loaded_records loaded = student_load(dir_);
    EXPECT_EQ(student_write_back(loaded.list, dir_, loaded.file, list_edits::unchanged),
              loaded.file.written_form)
        << bytes;
    EXPECT_EQ(content(), bytes);
    fs::permissions(file(), fs::perms(0644), fs::perm_options::replace);
  }
}

TEST_F(RecordFile, ReadOnlyFileFailsEveryWriterAndKeepsItsContent) {
  write_content("1 c1 Old 1 1 1 1\n");
  fs::permissions(file(), fs::perms(0444), fs::perm_options::replace);
  support::give_to(dir_, support::ordinary_user());
  support::acting_as user(support::ordinary_user());

  EXPECT_FALSE(student_write(list_of<student>({make(2, 2, "New", 2, 2, 2, 2)}), dir_));
  EXPECT_FALSE(student_file(list_of<student10>({make10(2, "c2", "New", 2, 2, 2, 2)}), dir_));
  EXPECT_EQ(content(), "1 c1 Old 1 1 1 1\n");
  EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms(0444));
  EXPECT_EQ(entries(), std::set<std::string>{"student.txt"});
  EXPECT_EQ(load(), std::vector<student10>{make10(1, "c1", "Old", 1, 1, 1, 1)});
}

TEST_F(RecordFile, UnreadableFileLoadsNoRecords) {
  write_content("1 c1 Old 1 1 1 1\n");
  fs::permissions(file(), fs::perms(0200), fs::perm_options::replace);
  support::give_to(dir_, support::ordinary_user());
  support::acting_as user(support::ordinary_user());
  EXPECT_TRUE(load().empty());
}

TEST_F(RecordFile, ReadOnlyDirectoryFailsTheReplacingWriterAndKeepsTheFile) {
  write_content("1 c1 Old 1 1 1 1\n");
  fs::permissions(dir_, fs::perms(0555), fs::perm_options::replace);
  support::give_to(dir_, support::ordinary_user());
  bool written = [&] {
    support::acting_as user(support::ordinary_user());
    return student_file(list_of<student10>({make10(2, "c2", "New", 2, 2, 2, 2)}), dir_);
  }();
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_FALSE(written);
  EXPECT_EQ(content(), "1 c1 Old 1 1 1 1\n");
  EXPECT_EQ(entries(), std::set<std::string>{"student.txt"});
}

// A load waits while another program holds the file's lock to write it, so that it never
// takes in half a batch: here the second record is half written when the load starts.
TEST_F(RecordFile, LoadWaitsForAWriterThatHoldsTheLock) {
  const std::string whole = "1 c1 a 8 0 9 0 2 c2 b 8 0 9 0\n";
  const std::size_t half = whole.find(" 2 c2") + 5;
  write_content(whole.substr(0, half));
  int writer = ::open(file().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(writer, F_OFD_SETLKW, &range), 0);
  std::future<std::vector<student10>> loaded =
      std::async(std::launch::async, [this] { return load(); });
  // The load waits for the lock before the rest is written. The lock table is read in
  // pieces, so a line may be missed once: it is read until the waiter shows.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool waits = false;
  while (!(waits = support::lock_waiters(file()) > 0) && std::chrono::steady_clock::now() < guard &&
         loaded.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
  }
  EXPECT_TRUE(waits) << "the load does not wait for the lock";
  const std::string rest = whole.substr(half);
  EXPECT_EQ(::write(writer, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  ::close(writer);
  EXPECT_EQ(loaded.get(), (std::vector<student10>{make10(1, "c1", "a", 8, 0, 9, 0),
                                                  make10(2, "c2", "b", 8, 0, 9, 0)}));
}

// A writer that fails says which call failed on which file, and why; so does the
// write-back of a list whose load could not read the file.
TEST_F(RecordFile, FailedWritersOverADirectorySayWhy) {
  fs::create_directory(file());
  struct why_case {
    const char* what;
    fs_status status;
    fs_errc kind;
    fs_call call;
  };
  loaded_records loaded = student_load(dir_);
  const why_case cases[] = {
      {"append", student_write(list_of<student>({make(1, 1, "a", 1, 1, 1, 1)}), dir_),
       fs_errc::is_directory, fs_call::open},
      {"replace", student_file(record_list<student10>(), dir_), fs_errc::is_directory,
       fs_call::open},
      {"write-back", student_write_back(loaded.list, dir_, loaded.file), fs_errc::not_regular,
       fs_call::open},
  };
  for (const why_case& c : cases) {
    ASSERT_FALSE(c.status) << c.what;
    EXPECT_EQ(c.status.error().kind, c.kind) << c.what;
    EXPECT_EQ(c.status.error().call, c.call) << c.what;
    EXPECT_EQ(c.status.error().path, file()) << c.what;
  }
  EXPECT_EQ(fs_error_message(cases[0].status.error()), std::strerror(EISDIR));
  EXPECT_TRUE(fs::is_directory(file()));
}

// root's append killed in its batch leaves a journal, made under root's umask; another user
// then acts on the folder, and root's next program loads the file. The journal is 0644
// whatever the umask, so every user who may write the file honours it and none but root
// can change it; a journal that a user planted in root's place cuts nothing; and no batch
// reported saved is lost.
TEST_F(RecordFile, JournalBetweenTwoUsersCutsNoBatchReportedSaved) {
  const std::string user = support::ordinary_user();
  if (user.empty() || ::geteuid() != 0) GTEST_SKIP() << "needs root and another user";
  enum class act {
    append,         // the other user appends a record
    overwrite,      // writes root's journal anew, for a length of 0
    plant_its_own,  // removes root's journal and puts one of its own there, length 0
  };
  struct user_case {
    const char* what;
    mode_t umask;
    fs::perms file_mode, folder_mode;
    act other;
    bool root_appends;  // root's next append goes on (else it is refused, the file untouched)
    fs::perms journal_mode = fs::perms(0644);  // as root left it, where not as made
  };
  const user_case cases[] = {
      {"umask 077, a file all may write, a shared folder: the other appends", 077, fs::perms(0666),
       fs::perms(01777), act::append, true},
      {"umask 000, a file only root may write: the other writes the journal anew", 0,
       fs::perms(0644), fs::perms(01777), act::overwrite, true},
      {"a file only root may write, a folder all may write: the other plants its own", 022,
       fs::perms(0644), fs::perms(0777), act::plant_its_own, false},
      {"a journal the other may not read: its append is refused", 022, fs::perms(0666),
       fs::perms(01777), act::append, true, fs::perms(0600)},
  };
  const std::string old = "1 c1 Old 8 0 9 0\n";
  const std::string part = "2 c1 Par";
  const fs::path journal = dir_ / "student.txt-journal";
  for (const user_case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    fs::permissions(dir_, c.folder_mode, fs::perm_options::replace);
    write_content(old);
    fs::permissions(file(), c.file_mode, fs::perm_options::replace);
    {  // root's append, killed once its journal is on the disk and a part of its batch
      const mode_t mask = ::umask(c.umask);
      fs_result<std::unique_ptr<fs_file>> opened = system_files().open(file(), open_mode::append);
      ASSERT_TRUE(opened);
      fs_result<fs_info> info = (*opened)->info();
      ASSERT_TRUE(info);
      fs_result<append_journal> left =
          append_journal::begin(system_files(), file(), **opened, *info);
      ::umask(mask);
      ASSERT_TRUE(left && left->active());
      ASSERT_TRUE((*opened)->write(part));
    }
    EXPECT_EQ(fs::status(journal).permissions() & fs::perms::all, fs::perms(0644));
    fs::permissions(journal, c.journal_mode, fs::perm_options::replace);

    bool saved = false;  // the other user's record reported saved
    {
      support::acting_as other(user);
      switch (c.other) {
        case act::append: {
          const fs_status appended =
              student_write(list_of<student>({make(3, 1, "New", 8, 0, 9, 0)}), dir_);
          saved = appended.ok();
          // root's journal, which it may read but not remove, or may not read at all.
          ASSERT_FALSE(appended);
          EXPECT_EQ(appended.error().kind, fs_errc::journal_refused);
          break;
        }
        case act::overwrite:
          EXPECT_FALSE(system_files().open(journal, open_mode::overwrite));
          break;
        case act::plant_its_own: {
          ASSERT_TRUE(system_files().remove(journal));
          fs_result<fs_info> info = system_files().info(file());
          ASSERT_TRUE(info);
          write(journal, journal_encode(journal_entry_of(info->identity.inode, "")));
          break;
        }
      }
    }
    const fs_status appended =
        student_write(list_of<student>({make(4, 1, "Root", 8, 0, 9, 0)}), dir_);
    EXPECT_EQ(appended.ok(), c.root_appends);
    if (!c.root_appends) {
      EXPECT_EQ(appended.error().kind, fs_errc::journal_refused);
      EXPECT_EQ(content(), old + part);
      continue;
    }
    const std::string expected = old + (saved ? "3 1 New 8 0 9 0\n" : "") + "4 1 Root 8 0 9 0\n";
    EXPECT_EQ(content(), expected);
    EXPECT_EQ(entries(), std::set<std::string>{"student.txt"});
  }
}

}  // namespace
