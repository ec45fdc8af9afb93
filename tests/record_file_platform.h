// What the record file's shared tests ask of the platform about a file: its identity and
// last write time, a last write time long ago, and its read-only mark. Each platform's
// test file defines them (record_file_posix_test.cc, record_file_win32_test.cc).
#ifndef TESTS_RECORD_FILE_PLATFORM_H_
#define TESTS_RECORD_FILE_PLATFORM_H_

#include <cstdint>
#include <filesystem>

namespace record_file_fixture {

// The file's identity (inode or file index) and its last write time: both the same only
// while it is the very file it was, not written since.
struct file_state {
  std::uint64_t identity = 0;
  std::int64_t last_write = 0;
  friend bool operator==(const file_state&, const file_state&) = default;
};

file_state state_of(const std::filesystem::path& path);

// Gives the file a last write time long ago, which any write would renew.
bool make_old(const std::filesystem::path& path);

// Marks the file read-only (POSIX: mode 0444, which bars its owner but not root) or
// writable again; whether that was done.
bool set_read_only(const std::filesystem::path& path, bool read_only);

}  // namespace record_file_fixture

#endif  // TESTS_RECORD_FILE_PLATFORM_H_
