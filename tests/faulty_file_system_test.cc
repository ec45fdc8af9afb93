// The file system that fails chosen calls: its log and counts, the nth call of a kind or
// the call at a position failing with each error, short writes, and a power cut that
// fails every call until the restart.
#include "support/faulty_file_system.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/memory_file_system.h"

namespace {

using support::fault;
using support::faulty_file_system;
using support::memory_file_system;

// Runs one fixed sequence of file calls through a wrapper that injects faults above an in-memory
// disk, then checks the error that came back and the bytes left below. append() makes its calls in
// the same order each time and stops at the first error, so a test can aim a fault by number and
// know which step it meets. Faults are planned on files_; old.txt is laid down and read back
// through disk_, outside the log and the planned faults.
class FaultyFileSystem : public testing::Test {
 protected:
  void SetUp() override { disk_.put("old.txt", "old"); }

  // Opens old.txt, appends "abcdef" in one write, syncs and closes: five calls.
  fs_status append() {
    fs_result<std::unique_ptr<fs_file>> file = files_.open("old.txt", open_mode::append);
    if (!file) return file.error();
    fs_result<std::size_t> written = (*file)->write("abcdef");
    if (!written) return written.error();
    // A short write comes back as a success with a smaller count, so it is turned into an error
    // here, with system code 0.
    if (*written != 6) return fs_error{fs_errc::short_write, fs_call::write, "old.txt", 0};
    if (fs_status synced = (*file)->sync(sync_kind::data); !synced) return synced;
    if (fs_result<fs_info> seen = (*file)->info(); !seen) return seen.error();
    return (*file)->close();
  }

  memory_file_system disk_;
  // Built on disk_, so it is declared after it: members are constructed in declaration order and
  // destroyed in reverse.
  faulty_file_system files_{disk_};
};

TEST_F(FaultyFileSystem, LogsEveryCallInOrder) {
  ASSERT_TRUE(append());
  ASSERT_TRUE(files_.sync_folder("."));
  std::vector<fs_call> calls;
  for (const support::logged_call& call : files_.calls()) calls.push_back(call.call);
  EXPECT_EQ(calls, (std::vector<fs_call>{fs_call::open, fs_call::write, fs_call::sync,
                                         fs_call::info, fs_call::close, fs_call::sync_folder}));
  EXPECT_EQ(files_.calls()[1].path, std::filesystem::path("old.txt"));
  EXPECT_EQ(files_.count(fs_call::write), 1);
  files_.clear();
  EXPECT_TRUE(files_.calls().empty());
}

TEST_F(FaultyFileSystem, TheNthCallOfAKindFailsWithTheChosenError) {
  const struct {
    fault what;
    fs_errc kind;
    int code;
  } kErrors[] = {
      {fault::io_error, fs_errc::other, EIO},
      {fault::no_space, fs_errc::no_space, ENOSPC},
      {fault::too_large, fs_errc::too_large, EFBIG},
      {fault::interrupted, fs_errc::interrupted, EINTR},
      {fault::access_denied, fs_errc::access_denied, EACCES},
  };
  for (const auto& error : kErrors) {
    SCOPED_TRACE(support::fault_name(error.what));
    files_.clear();
    // Counting starts anew at clear(), and one append() makes one write, so write 2 belongs to the
    // second append() of the round.
    files_.fail(fs_call::write, 2, error.what);
    ASSERT_TRUE(append());  // the first write passes
    EXPECT_FALSE(files_.struck());
    fs_status failed = append();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(files_.struck());
    EXPECT_EQ(failed.error().kind, error.kind);
    EXPECT_EQ(failed.error().call, fs_call::write);
    EXPECT_EQ(failed.error().path, std::filesystem::path("old.txt"));
    EXPECT_EQ(failed.error().system_code, error.code);
    EXPECT_TRUE(append());  // it strikes once
  }
  std::string appended = "old";
  // disk_ is not reset between rounds: of three appends a round the middle one fails, so five
  // rounds leave 2 * 5 copies, 3 + 60 = 63 bytes.
  for (int i = 0; i < 2 * 5; ++i) appended += "abcdef";  // the failed writes left nothing
  EXPECT_EQ(disk_.content("old.txt"), appended);
}

TEST_F(FaultyFileSystem, TheCallAtAPositionFails) {
  // Positions count across kinds from 1: open, write, then sync at 3.
  files_.fail_at(3, fault::io_error);
  fs_status failed = append();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().call, fs_call::sync);
  EXPECT_EQ(disk_.content("old.txt"), "oldabcdef");  // the write went through
}

TEST_F(FaultyFileSystem, AShortWriteTakesHalfAndMayBeFollowedByAFullDisk) {
  files_.fail(fs_call::write, 1, fault::short_write);
  EXPECT_EQ(append().error().kind, fs_errc::short_write);
  EXPECT_EQ(disk_.content("old.txt"), "oldabc");

  files_.clear();
  files_.fail(fs_call::write, 1, fault::short_write_then_no_space);
  EXPECT_EQ(append().error().kind, fs_errc::short_write);
  EXPECT_EQ(append().error().kind, fs_errc::no_space);
  EXPECT_TRUE(append());
  // After the earlier "oldabc", the halved write adds "abc", the refused one nothing, and the
  // third all six bytes.
  EXPECT_EQ(disk_.content("old.txt"), "oldabcabcabcdef");

  // A short write strikes writes only.
  EXPECT_FALSE(support::fault_fits(fault::short_write, fs_call::sync));
  files_.clear();
  // Position 1 is the open, which cannot be cut short, so the planned fault does not strike.
  files_.fail_at(1, fault::short_write);
  EXPECT_TRUE(append());
  EXPECT_FALSE(files_.struck());
}

TEST_F(FaultyFileSystem, APowerCutFailsEveryCallUntilTheRestart) {
  for (fault cut : {fault::power_cut_lose_unsynced, fault::power_cut_keep_half}) {
    SCOPED_TRACE(support::fault_name(cut));
    disk_.put("old.txt", "old");
    files_.clear();
    files_.fail(fs_call::sync, 1, cut);
    EXPECT_FALSE(append());
    EXPECT_FALSE(files_.powered());
    EXPECT_EQ(files_.open("old.txt", open_mode::read).error().system_code, EIO);
    EXPECT_FALSE(files_.sync_folder("."));

    files_.restart();
    // The cut met the sync with six bytes written but unsynced: one kind drops them all, the other
    // keeps half, "abc".
    EXPECT_EQ(disk_.content("old.txt"), cut == fault::power_cut_keep_half ? "oldabc" : "old");
    EXPECT_TRUE(append());
  }
}

}  // namespace
