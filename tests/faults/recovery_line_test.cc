// What a program says when it undoes an append that another one left cut short, or
// removes a journal that guards nothing: one line on standard error, in GBK as the reason
// lines, with the dialogue on standard output as ever and the records before the batch
// kept. The folder is laid out as a kill in the middle of a batch leaves it: the old
// records, a part of the batch, and the journal beside them.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "safe_file/append_journal.h"
#include "support/child.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/text.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using support::gbk;
using support::read_file;
using support::write_file;

const std::string kOld = "1 c1 Old 8 0 9 0\n";
const std::string kPart = "2 2 Part 8 ";  // a record cut short

// What holds the journal's name when the program starts.
enum class left_journal {
  this_file,     // a journal of the append cut short
  another_file,  // a whole one, for a file no longer at the name
  empty,         // the journal's file made, the kill before its bytes
  before_batch,  // a whole journal, the kill before the batch's first byte
};

struct recovery_case {
  std::string name;
  std::string program;
  left_journal journal;
  std::string input;
  std::string output;  // UTF-8, as the program shows it in GBK
  std::string errors;  // UTF-8
  std::string after;   // student.txt afterwards
  friend void PrintTo(const recovery_case& c, std::ostream* os) { *os << c.name; }
};

std::vector<recovery_case> recovery_cases() {
  const std::string entry = "1\n7 3 Li 8 30 10 15 0\n0\n";
  const std::string entered = support::menu() + support::entry_prompts(1) + support::entered +
                              support::menu() + support::closing;
  const std::string looked = "3\n-1\n0\n";
  const std::string looked_output =
      support::menu() + support::ask_by_no + support::menu() + support::closing;
  const std::string cut =
      "已撤销中断的追加，截去 " + std::to_string(kPart.size()) + " 字节，此前的记录未改动\n";
  const std::string stale = "student.txt-journal: 已删除失效的追加日志，记录未改动\n";
  const std::string appended = kOld + "7 3 Li 8 30 10 15\n";
  return {
      {"ambrit30_cuts_back", "ambrit30", left_journal::this_file, entry, entered,
       "ambrit30: student.txt: " + cut, appended},
      {"kettrel20_cuts_back", "kettrel20", left_journal::this_file, entry, entered,
       "kettrel20: student.txt: " + cut, appended},
      {"kettrel10_cuts_back_loading", "kettrel10", left_journal::this_file, looked, looked_output,
       "kettrel10: student.txt: " + cut, kOld},
      {"ambrit30_removes_a_stale_journal", "ambrit30", left_journal::another_file, entry, entered,
       "ambrit30: " + stale, kOld + kPart + "\n7 3 Li 8 30 10 15\n"},
      {"kettrel10_removes_an_empty_journal", "kettrel10", left_journal::empty, looked,
       looked_output, "kettrel10: " + stale, kOld + kPart},
      {"kettrel20_removes_a_journal_before_its_batch", "kettrel20", left_journal::before_batch,
       entry, entered, "kettrel20: " + stale, kOld + kPart + "\n7 3 Li 8 30 10 15\n"},
  };
}

class RecoveryLine : public testing::TestWithParam<recovery_case> {};

TEST_P(RecoveryLine, SaysWhatWasUndoneAndKeepsTheRecords) {
  const recovery_case& c = GetParam();
  support::scratch_directory scratch("recovery-line-");
  const fs::path work = scratch.path();
  const fs::path file = work / "student.txt";
  write_file(file, kOld + kPart);
  struct stat status;
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  const std::uint64_t inode = status.st_ino;
  const fs::path journal = work / "student.txt-journal";
  switch (c.journal) {
    case left_journal::this_file:
      write_file(journal, journal_encode(journal_entry_of(inode, kOld)));
      break;
    case left_journal::another_file:
      write_file(journal, journal_encode(journal_entry_of(inode + 1, kOld)));
      break;
    case left_journal::empty: write_file(journal, ""); break;
    case left_journal::before_batch:
      write_file(journal, journal_encode(journal_entry_of(inode, kOld + kPart)));
      break;
  }

  support::child program(support::run_in(support::built_program(c.program), work));
  program.send(gbk(c.input));
  EXPECT_EQ(program.finish(std::chrono::steady_clock::now() + std::chrono::seconds(60)), 0);
  EXPECT_TRUE(program.output() == gbk(c.output))
      << "standard output: " << support::readable(program.output());
  EXPECT_EQ(support::readable(program.errors()), c.errors);
  EXPECT_TRUE(program.errors() == gbk(c.errors)) << "the line is not these GBK bytes";
  EXPECT_EQ(read_file(file), c.after);
  EXPECT_EQ(support::strays(work), std::vector<std::string>{});
}

// A journal that a program may not honour (root's, which another user may not read, as
// a umask of 077 made it before): that user's append says error! and why, and leaves the
// file as it is for root's next program to cut back.
TEST(RecoveryLineForAnotherUser, AJournalItMayNotReadRefusesTheAppend) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's journal needs root";
  support::scratch_directory scratch("recovery-user-");
  const fs::path work = scratch.path();
  fs::permissions(work, fs::perms(01777), fs::perm_options::replace);
  const fs::path file = work / "student.txt";
  write_file(file, kOld + kPart);
  fs::permissions(file, fs::perms(0666), fs::perm_options::replace);
  const fs::path journal = work / "student.txt-journal";
  struct stat status;
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  write_file(journal, journal_encode(journal_entry_of(status.st_ino, kOld)));
  fs::permissions(journal, fs::perms(0600), fs::perm_options::replace);

  support::child_setup setup = support::run_in(support::built_program("ambrit30"), work);
  setup.user = "nobody";
  support::child program(setup);
  program.send(gbk("1\n7 3 Li 8 30 10 15 0\n0\n"));
  EXPECT_EQ(program.finish(std::chrono::steady_clock::now() + std::chrono::seconds(60)), 1);
  EXPECT_TRUE(program.output() == gbk(support::menu() + support::entry_prompts(1) + support::error))
      << "standard output: " << support::readable(program.output());
  EXPECT_EQ(support::readable(program.errors()),
            "ambrit30: student.txt-journal: 追加日志属于其他用户或无法读取\n");
  EXPECT_EQ(read_file(file), kOld + kPart);
  EXPECT_TRUE(fs::exists(journal));
}

// A disk image mounted through a loop device, unmounted when done.
class loop_disk {
 public:
  loop_disk(const fs::path& image, const fs::path& at) : at_(at) {
    fs::create_directories(at);
    mounted_ = std::system(("mount -o loop " + image.string() + " " + at.string()).c_str()) == 0;
  }
  ~loop_disk() {
    // Nothing to do should it fail: the scratch folder goes with the test.
    if (mounted_ && std::system(("umount " + at_.string()).c_str()) != 0) {
    }
  }
  loop_disk(const loop_disk&) = delete;
  loop_disk& operator=(const loop_disk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

std::uint64_t inode_of(const fs::path& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}
std::uint64_t device_of(const fs::path& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

// On ext4, which gives a freed inode to the next new file: a kill leaves a journal; the
// file is mended by renames over it, as an editor or `sed -i` does, until a new file has
// the old inode; a kettrel10 that only looks then keeps the mended file and removes the
// journal. Another kill's journal, the disk mounted again under another device number:
// the next append honours it.
TEST(RecoveryLineOnExt4, NeitherAReusedInodeNorARemountMisleadsTheJournal) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a disk image needs root";
  support::scratch_directory scratch("recovery-ext4-");
  const fs::path image = scratch.path() / "disk.img";
  const fs::path at = scratch.path() / "disk";
  if (std::system(("truncate -s 16M " + image.string() + " && mkfs.ext4 -q -F " + image.string() +
                   " >/dev/null 2>&1")
                      .c_str()) != 0) {
    GTEST_SKIP() << "no mkfs.ext4 here";
  }
  const fs::path file = at / "student.txt";
  const fs::path journal = at / "student.txt-journal";
  const auto until = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(60); };
  std::uint64_t first_device = 0;
  {
    loop_disk disk(image, at);
    if (!disk.mounted()) GTEST_SKIP() << "this machine does not mount a loop device";
    first_device = device_of(at);
    write_file(file, kOld + kPart);
    const std::uint64_t inode = inode_of(file);
    write_file(journal, journal_encode(journal_entry_of(inode, kOld)));
    const std::string mended = "3 c3 Mended 8 0 9 0 1 c1 Old 8 0 9 0\n";  // as kettrel10 writes
    int tries = 0;
    for (; tries < 50 && (tries == 0 || inode_of(file) != inode); ++tries) {
      write_file(at / "student.txt.new", mended);
      fs::rename(at / "student.txt.new", file);
      ::sync();
    }
    std::printf("the mended file has the journal's inode %s after %d renames\n",
                inode_of(file) == inode ? "again" : "not", tries);
    support::child looking(support::run_in(support::built_program("kettrel10"), at));
    looking.send("3\n-1\n0\n");
    EXPECT_EQ(looking.finish(until()), 0);
    EXPECT_EQ(support::readable(looking.errors()),
              "kettrel10: student.txt-journal: 已删除失效的追加日志，记录未改动\n");
    EXPECT_EQ(read_file(file), mended);
    EXPECT_FALSE(fs::exists(journal));

    write_file(file, kOld + kPart);
    write_file(journal, journal_encode(journal_entry_of(inode_of(file), kOld)));
  }
  // Another loop device held meanwhile, so that the disk comes back under another number.
  const fs::path other_image = scratch.path() / "other.img";
  const fs::path other_at = scratch.path() / "other";
  ASSERT_EQ(std::system(("truncate -s 16M " + other_image.string() + " && mkfs.ext4 -q -F " +
                         other_image.string() + " >/dev/null 2>&1")
                            .c_str()),
            0);
  loop_disk other(other_image, other_at);
  loop_disk disk(image, at);
  ASSERT_TRUE(disk.mounted());
  EXPECT_NE(device_of(at), first_device);
  support::child appending(support::run_in(support::built_program("ambrit30"), at));
  appending.send("1\n7 3 Li 8 30 10 15 0\n0\n");
  EXPECT_EQ(appending.finish(until()), 0);
  EXPECT_EQ(support::readable(appending.errors()),
            "ambrit30: student.txt: 已撤销中断的追加，截去 " + std::to_string(kPart.size()) +
                " 字节，此前的记录未改动\n");
  EXPECT_EQ(read_file(file), kOld + "7 3 Li 8 30 10 15\n");
  EXPECT_FALSE(fs::exists(journal));
}

INSTANTIATE_TEST_SUITE_P(Undone, RecoveryLine, testing::ValuesIn(recovery_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace faults
