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
#include "record_file_platform.h"

namespace record_file_fixture {

// What the shared tests ask of the platform (record_file_platform.h).
file_state state_of(const fs::path& path) {
  file_state state;
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info;
  if (file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info)) {
    state.identity = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    state.last_write =
        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime);
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return state;
}

bool make_old(const fs::path& path) {
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const FILETIME long_ago{0x10000000, 0x01000000};
  bool set = SetFileTime(file, nullptr, nullptr, &long_ago);
  return CloseHandle(file) && set;
}

bool set_read_only(const fs::path& path, bool read_only) {
  return SetFileAttributesW(path.c_str(),
                            read_only ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

}  // namespace record_file_fixture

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
