// The file system in memory that the crash tests run over: what a sync makes durable,
// what a power cut keeps in each of its modes, names that go back to their folder's last
// sync, and the locks of one process.
#include "support/memory_file_system.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using support::memory_file_system;
using support::power_loss;
using names = std::vector<std::string>;

// EXPECT is used because ASSERT needs a function that returns void. A failed open is therefore
// recorded with its path, and the caller gets null.
std::unique_ptr<fs_file> open_file(memory_file_system& disk, const char* path, open_mode mode) {
  fs_result<std::unique_ptr<fs_file>> opened = disk.open(path, mode);
  EXPECT_TRUE(opened) << path;
  return opened ? std::move(*opened) : nullptr;
}

// A short write fails here as well as a refused one. The ASSERTs end only this helper, so the test
// that called it runs on after a failure.
void write_all(fs_file& file, std::string_view bytes) {
  fs_result<std::size_t> written = file.write(bytes);
  ASSERT_TRUE(written);
  ASSERT_EQ(*written, bytes.size());
}

class MemoryFileSystem : public testing::Test {
 protected:
  void SetUp() override {
    // Folder and file count as durable from the start: tests that cut the power without any sync
    // find them again. Each digit of the content equals its offset, so cut(3) must leave "012".
    disk_.make_folder("d");
    disk_.put("d/old.txt", "0123456789");
  }
  memory_file_system disk_;
};

// Each case changes d/old.txt and d/new.txt (created, folder synced) without a last sync,
// and says what a power cut leaves in each mode.
struct unsynced_case {
  const char* what;
  void (*change)(memory_file_system&);
  // In `lost` everything since the last sync is undone. In `half` the first half of the bytes
  // written since then survives: six appended to ten leave 10 + 3 = 13.
  std::optional<std::string> lost, half;  // d/old.txt after the cut in each mode
};

const unsynced_case kUnsyncedCases[] = {
    {"bytes appended",
     [](memory_file_system& disk) {
       auto file = open_file(disk, "d/old.txt", open_mode::append);
       write_all(*file, "abcdef");
     },
     "0123456789", "0123456789abc"},
    {"bytes appended, synced, more appended",
     [](memory_file_system& disk) {
       auto file = open_file(disk, "d/old.txt", open_mode::append);
       write_all(*file, "ab");
       // The sync moves the durable state to twelve bytes, so only the four written later are
       // halved: 12 + 2 = 14.
       ASSERT_TRUE(file->sync(sync_kind::data));
       write_all(*file, "cdef");
     },
     "0123456789ab", "0123456789abcd"},
    {"cut, then appended",
     [](memory_file_system& disk) {
       auto file = open_file(disk, "d/old.txt", open_mode::append);
       // Losing everything undoes the cut too and brings back all ten digits. Keeping half keeps
       // the cut at 4 and three of the six appended bytes, which gives "0123abc".
       ASSERT_TRUE(file->cut(4));
       write_all(*file, "abcdef");
     },
     "0123456789", "0123abc"},
    {"appended, then cut back (a roll-back without its sync)",
     [](memory_file_system& disk) {
       auto file = open_file(disk, "d/old.txt", open_mode::append);
       write_all(*file, "abcdef");
       // The file looks as it did before the append, but no sync made the cut durable. In the half
       // mode three of the six appended bytes therefore come back behind the ten digits.
       ASSERT_TRUE(file->cut(10));
     },
     "0123456789", "0123456789abc"},
    {"overwritten from the start",
     [](memory_file_system& disk) {
       // Opening to overwrite empties the file, and half of the four new bytes gives "AB", not
       // "AB23456789". With everything lost, the old content returns, so the emptying waits for a
       // sync as well.
       auto file = open_file(disk, "d/old.txt", open_mode::overwrite);
       write_all(*file, "ABCD");
     },
     "0123456789", "AB"},
    {"synced after every change",
     [](memory_file_system& disk) {
       auto file = open_file(disk, "d/old.txt", open_mode::append);
       ASSERT_TRUE(file->cut(2));
       write_all(*file, "xy");
       // With nothing left unsynced, both modes must give the same content.
       ASSERT_TRUE(file->sync(sync_kind::all));
     },
     "01xy", "01xy"},
};

TEST_F(MemoryFileSystem, PowerCutKeepsWhatTheLastSyncMadeDurable) {
  for (const unsynced_case& test : kUnsyncedCases) {
    for (power_loss how : {power_loss::lose_unsynced, power_loss::keep_half}) {
      SCOPED_TRACE(std::string(test.what) +
                   (how == power_loss::keep_half ? ", half kept" : ", all lost"));
      // A new disk for each case and mode, in place of the fixture's, so that no cut or change
      // carries over into the next run.
      memory_file_system disk;
      disk.make_folder("d");
      disk.put("d/old.txt", "0123456789");
      // The case's handle is gone when this returns, before the power cut. Closing is no sync: the
      // first case still loses its appended bytes.
      test.change(disk);
      disk.cut_power(how);
      EXPECT_EQ(disk.content("d/old.txt"), how == power_loss::keep_half ? test.half : test.lost);
    }
  }
}

TEST_F(MemoryFileSystem, NamesGoBackToTheirFolderSLastSync) {
  auto created = open_file(disk_, "d/new.txt", open_mode::create_new);
  write_all(*created, "new");
  // This makes the bytes of d/new.txt durable, but not its name, which belongs to the folder.
  // Without a folder sync the file is gone after the cut, and the rename is undone.
  ASSERT_TRUE(created->sync(sync_kind::data));
  ASSERT_TRUE(disk_.rename("d/old.txt", "d/moved.txt", rename_mode::replacing));
  EXPECT_EQ(disk_.names("d"), (names{"moved.txt", "new.txt"}));

  disk_.cut_power(power_loss::lose_unsynced);
  EXPECT_EQ(disk_.names("d"), (names{"old.txt"}));
  EXPECT_EQ(disk_.content("d/old.txt"), "0123456789");
}

TEST_F(MemoryFileSystem, AFolderSyncKeepsItsNamesWithTheirSyncedContent) {
  auto temporary = disk_.create_temporary("d/old.txt", nullptr);
  ASSERT_TRUE(temporary);
  EXPECT_EQ(temporary->path, std::filesystem::path("d/old.txt.tmp1"));
  write_all(*temporary->file, "new");
  ASSERT_TRUE(temporary->file->sync(sync_kind::data));
  // Written after the file's sync, so the folder sync below must not make these bytes durable: it
  // fixes which file the name stands for, not what that file holds.
  write_all(*temporary->file, " and unsynced");
  ASSERT_TRUE(disk_.rename(temporary->path, "d/old.txt", rename_mode::replacing));
  ASSERT_TRUE(disk_.sync_folder("d"));
  ASSERT_TRUE(disk_.remove("d/old.txt"));  // after the folder's sync: comes back

  disk_.cut_power(power_loss::lose_unsynced);
  EXPECT_EQ(disk_.names("d"), (names{"old.txt"}));
  EXPECT_EQ(disk_.content("d/old.txt"), "new");
}

TEST_F(MemoryFileSystem, AFileOpenBeforeAPowerCutFailsEveryCall) {
  auto file = open_file(disk_, "d/old.txt", open_mode::append);
  // The lock is taken so that the end of the test can show it does not outlive the cut, although
  // this handle object still exists then.
  ASSERT_TRUE(file->lock(lock_kind::exclusive, lock_wait::try_once));
  disk_.cut_power(power_loss::keep_half);
  EXPECT_FALSE(file->write("x"));
  EXPECT_FALSE(file->sync(sync_kind::data));
  EXPECT_FALSE(file->close());
  // Its lock went with the power.
  auto next = open_file(disk_, "d/old.txt", open_mode::append);
  EXPECT_TRUE(next->lock(lock_kind::exclusive, lock_wait::try_once));
}

TEST_F(MemoryFileSystem, ALockHeldByAnotherOpenFileMakesTheTryFailBusy) {
  auto first = open_file(disk_, "d/old.txt", open_mode::read);
  auto second = open_file(disk_, "d/old.txt", open_mode::append);
  ASSERT_TRUE(first->lock(lock_kind::shared, lock_wait::try_once));
  EXPECT_TRUE(second->lock(lock_kind::shared, lock_wait::try_once));
  // The second handle's own shared lock is no obstacle; the one held by `first` is. Once `first`
  // is closed, the same request succeeds.
  fs_status refused = second->lock(lock_kind::exclusive, lock_wait::try_once);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, fs_errc::busy);
  ASSERT_TRUE(first->close());
  EXPECT_TRUE(second->lock(lock_kind::exclusive, lock_wait::try_once));
  first = open_file(disk_, "d/old.txt", open_mode::read);
  // Even a lock asked for with `wait` comes back busy here. The holder lives in this same thread,
  // so a call that blocked would never return.
  EXPECT_EQ(first->lock(lock_kind::shared, lock_wait::wait).error().kind, fs_errc::busy);
  // A duplicate holds the lock with its original: it goes when both are closed.
  fs_result<std::unique_ptr<fs_file>> copy = second->duplicate();
  ASSERT_TRUE(copy);
  ASSERT_TRUE(second->close());
  EXPECT_EQ(first->lock(lock_kind::shared, lock_wait::try_once).error().kind, fs_errc::busy);
  ASSERT_TRUE((*copy)->cut(3));
  EXPECT_EQ(disk_.content("d/old.txt"), "012");
  // This resets the unique_ptr inside the result and destroys the duplicate without a call to
  // close(). That alone must release the exclusive lock.
  copy->reset();  // a handle let go of closes
  EXPECT_TRUE(first->lock(lock_kind::shared, lock_wait::try_once));
}

TEST_F(MemoryFileSystem, OpensByMode) {
  EXPECT_EQ(disk_.open("d/old.txt", open_mode::create_new).error().kind, fs_errc::exists);
  EXPECT_EQ(disk_.open("d/none.txt", open_mode::append).error().kind, fs_errc::not_found);
  // The missing folder decides the answer: create_new makes the file, not the folders above it.
  EXPECT_EQ(disk_.open("e/old.txt", open_mode::create_new).error().kind, fs_errc::not_found);
  EXPECT_EQ(disk_.open("d", open_mode::read).error().kind, fs_errc::is_directory);

  disk_.set_read_only("d/old.txt", true);
  EXPECT_EQ(disk_.may_write("d/old.txt").error().kind, fs_errc::access_denied);
  EXPECT_EQ(disk_.open("d/old.txt", open_mode::append).error().kind, fs_errc::access_denied);
  auto reader = open_file(disk_, "d/old.txt", open_mode::read);
  EXPECT_FALSE(reader->write("x"));
  char bytes[4];
  ASSERT_EQ(*reader->read(bytes), 4u);
  // Only two bytes lie behind offset 8 of ten, so the read is short. It must leave the reading
  // position at 4, which is why the next read gives "4567".
  ASSERT_EQ(*reader->read_at(8, bytes), 2u);
  ASSERT_EQ(*reader->read(bytes), 4u);
  EXPECT_EQ(std::string(bytes, 4), "4567");
}

TEST_F(MemoryFileSystem, InfoTellsFilesApartAndEveryChangeMovesTheTime) {
  EXPECT_EQ(disk_.info("d")->what, fs_info::kind::directory);
  EXPECT_EQ(disk_.info("d/none.txt").error().kind, fs_errc::not_found);
  const fs_info before = *disk_.info("d/old.txt");
  EXPECT_EQ(before.what, fs_info::kind::regular);
  EXPECT_EQ(before.identity.size, 10u);

  auto file = open_file(disk_, "d/old.txt", open_mode::append);
  write_all(*file, "a");
  const fs_info written = *file->info();
  EXPECT_EQ(written.identity.inode, before.identity.inode);
  EXPECT_EQ(written.identity.size, 11u);
  // The test does not wait between the two looks, so the file system's time has to move with each
  // change and not with the real clock.
  EXPECT_NE(written.identity.seconds, before.identity.seconds);
  ASSERT_TRUE(file->cut(10));
  const fs_info cut = *disk_.info("d/old.txt");
  EXPECT_EQ(cut.identity.size, 10u);
  // The size is back at 10 and the inode has not changed, so it is the time that shows the file
  // was touched.
  EXPECT_NE(cut.identity, before.identity);

  disk_.put("d/other.txt", "0123456789");
  EXPECT_NE(disk_.info("d/other.txt")->identity.inode, before.identity.inode);
}

TEST_F(MemoryFileSystem, RenameReplacesOrRefuses) {
  disk_.put("d/other.txt", "other");
  EXPECT_EQ(disk_.rename("d/other.txt", "d/old.txt", rename_mode::not_replacing).error().kind,
            fs_errc::exists);
  EXPECT_EQ(disk_.rename("d/none.txt", "d/old.txt", rename_mode::replacing).error().kind,
            fs_errc::not_found);
  // This also shows that the refused rename above left d/other.txt in place. Afterwards its name
  // is gone and its content stands under the old one.
  ASSERT_TRUE(disk_.rename("d/other.txt", "d/old.txt", rename_mode::replacing));
  EXPECT_EQ(disk_.names("d"), (names{"old.txt"}));
  EXPECT_EQ(disk_.content("d/old.txt"), "other");
}

}  // namespace
