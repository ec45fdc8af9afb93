// Replacing on POSIX: the new content goes to a temporary file made by mkostemp beside
// the old one, is given the old file's mode and owner, is synced with fsync and renamed
// over the old file; the directory is synced last, so the rename itself is kept.
#include "records/file_replace.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/byte_stream_posix.h"

namespace {

// Where the file's content really lives: the file itself, or the file a symbolic link of
// that name leads to.
std::filesystem::path resolve(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target;
}

// Writes in place, as to a device or a pipe that cannot be replaced.
bool write_in_place(const std::filesystem::path& path,
                    const std::function<bool(byte_sink&)>& write) {
  unique_fd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (fd.get() < 0) return false;
  fd_sink sink(fd.get());
  bool written = write(sink);
  return fd.close() && written;
}

}  // namespace

bool file_replace(const std::filesystem::path& link,
                  const std::function<bool(byte_sink&)>& write) {
  std::filesystem::path path = resolve(link);
  struct stat existing;
  bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
    if (S_ISDIR(existing.st_mode)) return false;
    if (!S_ISREG(existing.st_mode)) return write_in_place(path, write);
  }

  std::string temporary = path.string() + ".XXXXXX";
  unique_fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  mode_t mode = 0666;
  if (exists) {
    mode = existing.st_mode & 07777;
    // Only root may give a file away; anyone else's new file stays the writer's own, as
    // the file the writer creates when there is none. The result does not matter either
    // way, and `!` silences its warn_unused_result under GCC.
    (void)!::fchown(fd.get(), existing.st_uid, existing.st_gid);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  fd_sink sink(fd.get());
  bool written = ::fchmod(fd.get(), mode) == 0 && write(sink) && ::fsync(fd.get()) == 0;
  written = fd.close() && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Make the rename itself durable. Should the directory's sync fail, a crash may bring
  // back the old content, whole, which is no worse than a crash before the rename.
  std::filesystem::path parent = path.parent_path();
  unique_fd directory(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return true;
}
