// Appending on POSIX: the file is opened without blocking (a FIFO without a reader fails
// at once), locked with flock and checked to be still the file of that name (a replacing
// writer may have renamed a new file over it meanwhile; then the new one is opened). Its
// length under the lock is where a failure cuts it back to; a file that a failure leaves
// empty where there was none is removed again. The batch is synced with fdatasync, and
// the directory too when the file was created, before the file is closed.
#include "records/file_append.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/byte_stream_posix.h"
#include "records/file_safety_posix.h"

namespace {

// Whether the regular file at `path`, `size` bytes long and open as `status` says, ends
// in a line break. A file this user may not read is taken to end in one.
bool ends_in_line_break(const std::filesystem::path& path, const struct stat& status, off_t size) {
  if (size == 0) return true;
  unique_fd reader(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened;
  if (reader.get() < 0 || ::fstat(reader.get(), &opened) != 0 || opened.st_ino != status.st_ino ||
      opened.st_dev != status.st_dev) {
    return true;
  }
  char last = '\n';
  return ::pread(reader.get(), &last, 1, size - 1) != 1 || last == '\n';
}

// Cuts the file back to `size` and makes that stick; a file this append created is
// removed again. Should the disk refuse even that, nothing is left to try.
void roll_back(int fd, const std::filesystem::path& path, off_t size, bool created) {
  if (created) {
    ::unlink(path.c_str());
    return;
  }
  // A plain (void) does not silence the C library's warn_unused_result under GCC; `!` does.
  (void)!::ftruncate(fd, size);
  (void)!::fdatasync(fd);
}

}  // namespace

bool file_append(const std::filesystem::path& path,
                 const std::function<bool(byte_sink&)>& write) {
  signal_deferral deferral;
  std::optional<std::filesystem::path> target = follow_links(path);
  if (!target) return false;
  constexpr int kMostTries = 100;  // each try lost to a replacing writer's rename
  for (int tries = 0; tries < kMostTries; ++tries) {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
    bool created = false;
    unique_fd fd(::open(target->c_str(), kFlags));
    if (fd.get() < 0 && errno == ENOENT) {
      fd = unique_fd(::open(target->c_str(), kFlags | O_CREAT | O_EXCL, 0666));
      if (fd.get() < 0 && errno == EEXIST) continue;  // created by another meanwhile
      created = true;
    }
    if (fd.get() < 0) return false;
    struct stat status;
    if (::fstat(fd.get(), &status) != 0) return false;
    if (!S_ISREG(status.st_mode)) return write_in_place(std::move(fd), write);
    if (!lock_file(fd.get())) return false;
    if (!still_named(fd.get(), *target)) continue;
    if (::fstat(fd.get(), &status) != 0 || !make_blocking(fd.get())) return false;
    const off_t before = status.st_size;

    fd_sink file(fd.get());
    prefixed_sink sink(file, ends_in_line_break(*target, status, before) ? "" : "\n");
    bool written = write(sink) && ::fdatasync(fd.get()) == 0 && (!created || sync_directory(*target));
    // The lock and the way back stay with a copy of the descriptor until the close of
    // the one the batch went through is known to have worked. Then the batch is synced
    // and closed: the copy has nothing left to write, and its close only lets the lock
    // go, so its failure is none of the batch's (nor could anything undo the batch after
    // it, the lock being gone).
    unique_fd keep(::dup(fd.get()));
    written = written && keep.get() >= 0 && fd.close();
    if (!written) roll_back(keep.get() >= 0 ? keep.get() : fd.get(), *target, before, created);
    keep.close();
    return written;
  }
  return false;
}
