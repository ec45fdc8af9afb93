// The record file's writers when another program replaces the file while they wait for
// its lock: the lock they then get is on a file that no longer has the name, and each
// writer must go on with the file that has it. The other program's work is slipped in
// before the writer's first lock, over a file system in memory.
#include "records/record_file.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record_file_fixture.h"
#include "safe_file/file_system.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"

namespace {

using namespace record_file_fixture;

// The folder of the record file, on the disk in memory.
const fs::path kDir = "lab";
const fs::path kFile = kDir / kRecordFileName;

class RecordFileRaces : public ::testing::Test {
 protected:
  RecordFileRaces() { disk_.make_folder(kDir); }

  // Runs `other` on the disk itself just before the writer's first lock call goes there.
  template <class Work>
  void before_the_lock(Work other) {
    files_.clear();
    files_.before(fs_call::lock, 1, [this, other] {
      other_ran_ = true;
      other();
    });
  }

  support::memory_file_system disk_;
  support::faulty_file_system files_{disk_};
  bool other_ran_ = false;
};

// The batch goes into the file that bears the name once the lock is had, not into the one
// a 1.0 program replaced meanwhile, which nothing names any more.
TEST_F(RecordFileRaces, AppendLandsInTheFileThatReplacedTheOneItOpened) {
  disk_.put(kFile, "1 1 Old 1 1 1 1\n");
  std::optional<fs_status> replaced;
  before_the_lock([&] {
    replaced = student_file(list_of<student10>({make10(5, "c5", "Other", 5, 5, 5, 5)}), kDir,
                            nullptr, disk_);
  });
  const fs_status appended = student_write(
      list_of<student>({make(2, 2, "New", 2, 2, 2, 2), make(3, 3, "Two", 3, 3, 3, 3)}), kDir,
      files_);
  ASSERT_TRUE(other_ran_) << "the append took no lock";
  ASSERT_TRUE(replaced && *replaced);
  EXPECT_TRUE(appended);
  EXPECT_EQ(disk_.content(kFile), "5 c5 Other 5 5 5 5\n2 2 New 2 2 2 2\n3 3 Two 3 3 3 3\n");
  EXPECT_EQ(disk_.names(kDir), std::vector<std::string>{kRecordFileName});
}

// Two 1.0 programs loaded the same file and both changed their lists. The one that saves
// first replaces the file while the other waits for the lock; the other then finds the
// file changed and refuses, rather than write over the first one's update.
TEST_F(RecordFileRaces, WriteBackRefusesAFileThatAnotherWriteBackReplacedMeanwhile) {
  disk_.put(kFile, "1 c1 Old 1 1 1 1\n");
  loaded_records waiting = student_load(kDir, files_);
  loaded_records first = student_load(kDir, disk_);
  waiting.list.append(make10(2, "c2", "Waiting", 2, 2, 2, 2));
  first.list.append(make10(3, "c3", "First", 3, 3, 3, 3));
  std::optional<fs_status> first_saved;
  before_the_lock([&] {
    first_saved = student_write_back(first.list, kDir, first.file, list_edits::changed, disk_);
  });
  const fs_status saved =
      student_write_back(waiting.list, kDir, waiting.file, list_edits::changed, files_);
  ASSERT_TRUE(other_ran_) << "the write-back took no lock";
  ASSERT_TRUE(first_saved && *first_saved);
  ASSERT_FALSE(saved) << "the second write-back wrote over the first";
  EXPECT_EQ(saved.error().kind, fs_errc::changed);
  EXPECT_EQ(disk_.content(kFile), "1 c1 Old 1 1 1 1 3 c3 First 3 3 3 3\n");
  EXPECT_EQ(disk_.names(kDir), std::vector<std::string>{kRecordFileName});
}

}  // namespace
