// The record file on a POSIX system: the permission bits and the umask, symbolic links,
// and files and directories that permissions keep from being read or written (as an
// ordinary user whose own they are: a suite run as root acts as "nobody" for these).
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "record_file_fixture.h"
#include "support/users.h"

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

}  // namespace
