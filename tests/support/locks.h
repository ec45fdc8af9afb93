// The locks other programs hold or wait for on a file, as the system's lock table shows
// them: what a test waits for to know that a program has reached its lock.
#ifndef TESTS_SUPPORT_LOCKS_H_
#define TESTS_SUPPORT_LOCKS_H_

#include <filesystem>
#include <string>

namespace support {

// How many lock requests wait on the very file at `path` (its device and inode), as
// Linux's /proc/locks lists them: locks on files of other file systems that share its
// inode number are not counted. 0 when the file or the table cannot be read. The kernel
// writes a long table a page at a time, so while other programs lock and unlock files a
// line may be missed or shown twice: a test waits until its waiter shows, and counts
// the waits of its own programs by child::waits_for_lock().
int lock_waiters(const std::filesystem::path& path);

// The lines of /proc/locks that name the file at `path`, holders and waiters: what a
// failure shows.
std::string lock_lines(const std::filesystem::path& path);

}  // namespace support

#endif  // TESTS_SUPPORT_LOCKS_H_
