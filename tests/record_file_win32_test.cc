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
    state.last_write = static_cast<std::int64_t>(
        (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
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

}  // namespace
