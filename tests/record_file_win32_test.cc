// The record file on Windows: a read-only attribute, and a file that another program
// holds open (an editor, a spreadsheet, a virus scanner) with less sharing than the
// writers need, for good or for a moment.
#include <chrono>
#include <cstdint>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "record_file_fixture.h"

namespace {

using namespace record_file_fixture;

// A handle on a file, as another program would hold it, closed when it goes out of scope.
class held_file {
 public:
  held_file(const fs::path& path, DWORD share)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~held_file() { release(); }
  held_file(const held_file&) = delete;
  held_file& operator=(const held_file&) = delete;

  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void release() {
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

const std::string kOld = "1 c1 Old 1 1 1 1\n";

TEST_F(RecordFile, ReadOnlyAttributeFailsEveryWriterAndKeepsTheFile) {
  write_content(kOld);
  ASSERT_TRUE(SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_FALSE(student_write(list_of<student>({make(2, 2, "New", 2, 2, 2, 2)}), dir_));
  EXPECT_FALSE(student_file(list_of<student10>({make10(2, "c2", "New", 2, 2, 2, 2)}), dir_));
  EXPECT_EQ(GetFileAttributesW(file().c_str()) & FILE_ATTRIBUTE_READONLY,
            DWORD{FILE_ATTRIBUTE_READONLY});
  SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(content(), kOld);
  EXPECT_EQ(entries(), std::set<std::string>{"student.txt"});
  EXPECT_EQ(load(), std::vector<student10>{make10(1, "c1", "Old", 1, 1, 1, 1)});
}

TEST_F(RecordFile, FileHeldOpenWithoutSharingFailsTheWritersThatNeedIt) {
  struct holder_case {
    const char* what;
    DWORD share;
    bool appends;  // whether the appending writer may still write
  };
  const holder_case cases[] = {
      {"shares reading only", FILE_SHARE_READ, false},
      {"shares reading and writing, not deleting", FILE_SHARE_READ | FILE_SHARE_WRITE, true},
  };
  for (const holder_case& c : cases) {
    write_content(kOld);
    held_file holder(file(), c.share);
    ASSERT_TRUE(holder.held()) << c.what;

    EXPECT_EQ(student_write(list_of<student>({make(2, 2, "New", 2, 2, 2, 2)}), dir_), c.appends)
        << c.what;
    EXPECT_FALSE(student_file(list_of<student10>({make10(3, "c3", "New", 3, 3, 3, 3)}), dir_))
        << c.what;
    EXPECT_EQ(content(), c.appends ? kOld + "2 2 New 2 2 2 2\n" : kOld) << c.what;
    EXPECT_EQ(entries(), std::set<std::string>{"student.txt"}) << c.what;
  }
}

TEST_F(RecordFile, FileHeldOpenForAMomentIsReplacedOnceItIsLetGo) {
  write_content(kOld);
  held_file holder(file(), FILE_SHARE_READ);
  ASSERT_TRUE(holder.held());
  std::thread letting_go([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    holder.release();
  });
  bool written = student_file(list_of<student10>({make10(3, "c3", "New", 3, 3, 3, 3)}), dir_);
  letting_go.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(content(), "3 c3 New 3 3 3 3\n");
  EXPECT_EQ(entries(), std::set<std::string>{"student.txt"});
}

// The file's index and last write time, as a later look at it finds them.
struct file_state {
  std::uint64_t index = 0;
  std::uint64_t last_write = 0;
  friend bool operator==(const file_state&, const file_state&) = default;
};

file_state state_of(const fs::path& path) {
  file_state state;
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info;
  if (file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info)) {
    state.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    state.last_write = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                       info.ftLastWriteTime.dwLowDateTime;
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return state;
}

// Gives the file a last write time long ago, which any write would renew.
bool make_old(const fs::path& path) {
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const FILETIME long_ago{0x10000000, 0x01000000};
  bool set = SetFileTime(file, nullptr, nullptr, &long_ago);
  return CloseHandle(file) && set;
}

// A file that already holds an unchanged list as written stays the very file it was, of
// the same index and last write time, also with the read-only attribute; a changed list,
// or a file not in the written form, is written anew (and refused when read-only).
TEST_F(RecordFile, WriteBackLeavesAFileAloneOnlyWhenItHoldsTheUnchangedListAsWritten) {
  struct leave_case {
    const char* what;
    std::string bytes;
    list_edits edits;
    bool read_only;
    bool kept;  // the same file afterwards, and the write-back succeeded
  };
  const std::string as_written = "7 c3 Li 8 30 10 15 8 c4 Wu 9 0 9 5\n";
  const std::string by_lines = "7 c3 Li 8 30 10 15\n8 c4 Wu 9 0 9 5\n";
  const leave_case cases[] = {
      {"unchanged, as written", as_written, list_edits::unchanged, false, true},
      {"unchanged, no records", "\n", list_edits::unchanged, false, true},
      {"unchanged, as written, read-only", as_written, list_edits::unchanged, true, true},
      {"changed, as written", as_written, list_edits::changed, false, false},
      {"unchanged, a record a line", by_lines, list_edits::unchanged, false, false},
      {"unchanged, a record a line, read-only", by_lines, list_edits::unchanged, true, false},
  };
  for (const leave_case& c : cases) {
    write_content(c.bytes);
    ASSERT_TRUE(make_old(file())) << c.what;
    if (c.read_only) {
      ASSERT_TRUE(SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_READONLY));
    }
    const file_state before = state_of(file());
    loaded_records loaded = student_load(dir_);
    const bool written_back = student_write_back(loaded.list, dir_, loaded.file, c.edits);
    EXPECT_EQ(state_of(file()) == before, c.kept || c.read_only) << c.what;
    SetFileAttributesW(file().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(written_back, c.kept || !c.read_only) << c.what;
    EXPECT_EQ(content(), c.kept || c.read_only ? c.bytes : as_written) << c.what;
    EXPECT_EQ(entries(), std::set<std::string>{"student.txt"}) << c.what;
  }
}

// A load waits while another program holds the file's lock to write it, so that it never
// takes in half a batch: here the second record is half written when the load starts.
TEST_F(RecordFile, LoadWaitsForAWriterThatHoldsTheLock) {
  const std::string whole = "1 c1 a 8 0 9 0 2 c2 b 8 0 9 0\n";
  const std::size_t half = whole.find(" 2 c2") + 5;
  write_content(whole.substr(0, half));
  HANDLE writer = CreateFileW(file().c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  OVERLAPPED whole_file{};
  ASSERT_TRUE(LockFileEx(writer, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole_file));
  std::future<std::vector<student10>> loaded =
      std::async(std::launch::async, [this] { return load(); });
  // Time for a load that does not wait to read the half record.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string rest = whole.substr(half);
  OVERLAPPED at_end{};
  at_end.Offset = at_end.OffsetHigh = MAXDWORD;
  DWORD put = 0;
  EXPECT_TRUE(WriteFile(writer, rest.data(), static_cast<DWORD>(rest.size()), &put, &at_end));
  CloseHandle(writer);
  EXPECT_EQ(loaded.get(), (std::vector<student10>{make10(1, "c1", "a", 8, 0, 9, 0),
                                                  make10(2, "c2", "b", 8, 0, 9, 0)}));
}

// A writer that fails over a folder named like the file says so, as does the write-back
// of a list whose load could not open it: Windows opens no folder as a file.
TEST_F(RecordFile, FailedWritersOverAFolderSayWhy) {
  ASSERT_TRUE(fs::create_directory(file()));
  loaded_records loaded = student_load(dir_);
  const std::pair<const char*, fs_status> cases[] = {
      {"append", student_write(list_of<student>({make(1, 1, "a", 1, 1, 1, 1)}), dir_)},
      {"replace", student_file(record_list<student10>(), dir_)},
      {"write-back", student_write_back(loaded.list, dir_, loaded.file)},
  };
  for (const auto& [what, status] : cases) {
    ASSERT_FALSE(status) << what;
    EXPECT_EQ(status.error().kind, fs_errc::is_directory) << what;
    EXPECT_EQ(status.error().call, fs_call::open) << what;
    EXPECT_EQ(status.error().path, file()) << what;
    EXPECT_EQ(status.error().system_code, ERROR_ACCESS_DENIED) << what;
  }
  EXPECT_TRUE(fs::is_directory(file()));
}

}  // namespace
