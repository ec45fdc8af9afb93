// Appending on POSIX: the length of a regular file is noted when it is opened, and the
// file is truncated to it again when the new bytes could not all be written.
#include "records/file_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/byte_stream_posix.h"

bool file_append(const std::filesystem::path& path,
                 const std::function<bool(byte_sink&)>& write) {
  unique_fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (fd.get() < 0) return false;
  // Only a regular file has a length to go back to; a device or a pipe takes what it took.
  struct stat before;
  bool regular = ::fstat(fd.get(), &before) == 0 && S_ISREG(before.st_mode);
  fd_sink sink(fd.get());
  bool written = write(sink);
  if (!written && regular) {
    // The failure is reported whatever the truncation does: should the disk refuse even
    // that, nothing is left to try. (A plain (void) does not silence the C library's
    // warn_unused_result under GCC; the `!` does.)
    (void)!::ftruncate(fd.get(), before.st_size);
  }
  return fd.close() && written;
}
