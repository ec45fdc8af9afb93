// The locks other programs hold or wait for on a file, as the system's lock table shows
// them: what a test waits for to know that a program has reached its lock.
#ifndef TESTS_SUPPORT_LOCKS_H_
#define TESTS_SUPPORT_LOCKS_H_

#include <filesystem>

namespace support {

// How many lock requests wait on the very file at `path` (its device and inode), as
// Linux's /proc/locks lists them: locks on files of other file systems that share its
// inode number are not counted. 0 when the file or the table cannot be read.
int lock_waiters(const std::filesystem::path& path);

}  // namespace support

#endif  // TESTS_SUPPORT_LOCKS_H_
