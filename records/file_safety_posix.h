// What the record file's routines on POSIX share to keep a file whole: signals held back
// while a file is being changed, symbolic links followed only as the kernel would follow
// them, the advisory lock every program takes on the file, and the file's identity.
#ifndef RECORDS_FILE_SAFETY_POSIX_H_
#define RECORDS_FILE_SAFETY_POSIX_H_

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

#include <sys/stat.h>

#include "records/byte_stream.h"
#include "records/byte_stream_posix.h"
#include "records/file_identity.h"

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT wait (they take effect when it is
// gone, each by the handler the program has for it), and SIGXFSZ is ignored so that a
// write beyond the file-size limit fails with EFBIG instead of ending the program.
class signal_deferral {
 public:
  signal_deferral();
  ~signal_deferral();
  signal_deferral(const signal_deferral&) = delete;
  signal_deferral& operator=(const signal_deferral&) = delete;

 private:
  sigset_t old_mask_;
  struct sigaction old_xfsz_;
};

// The path that `path` leads to through symbolic links, the path itself when it is none
// (also when it does not exist: a dangling link leads to the missing file it names).
// A link is followed only where the kernel's protection of sticky world-writable
// directories would follow it: when it belongs to this user or to the directory's owner.
// nullopt, with errno EACCES for a link not followed and ELOOP for a loop.
std::optional<std::filesystem::path> follow_links(const std::filesystem::path& path);

// Takes the exclusive advisory lock (flock) on the open file; waits for it.
bool lock_file(int fd);

// Whether the name `path` still names the file open at `fd` (false when it is gone or
// names another file, as after a rename over it).
bool still_named(int fd, const std::filesystem::path& path);

file_identity identity_of(const struct stat& status);

// Clears O_NONBLOCK, which the open used so that a FIFO or device does not hang it.
bool make_blocking(int fd);

// Writes to a device or a pipe, opened at `fd` (or -1, a failed open), as it is: no lock,
// nothing to go back to, nothing to replace.
bool write_in_place(unique_fd fd, const std::function<bool(byte_sink&)>& write);

// Brings the directory of `path` to the disk, so that a name created or renamed in it
// stays.
bool sync_directory(const std::filesystem::path& path);

#endif  // RECORDS_FILE_SAFETY_POSIX_H_
