/*
 * Keeps a file whole while it is being changed, by holding back signals, resolving links and
 * locking. A replacement defers signals first, resolves the path with follow_links, opens the
 * result, takes the lock and then asks still_named, since another writer may have renamed a new
 * file into place during the wait. sync_directory comes last, after the rename.
 */
#include "records/file_safety_posix.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "records/byte_stream_posix.h"

signal_deferral::signal_deferral() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &old_mask_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &old_xfsz_);
}

// The disposition goes back before the mask, because unblocking can deliver a pending signal at
// once, and its handler then finds SIGXFSZ as the program had set it.
signal_deferral::~signal_deferral() {
  ::sigaction(SIGXFSZ, &old_xfsz_, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

std::optional<std::filesystem::path> follow_links(const std::filesystem::path& start) {
  constexpr int kMostLinks = 40;  // as the kernel's own limit
  std::filesystem::path path = start;
  // A chain of 40 links still resolves, as the pass with `links` at 40 finds the file itself; a
  // 41st link ends in ELOOP.
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    std::filesystem::path parent = path.parent_path();
    if (parent.empty()) parent = ".";
    struct stat directory;
    if (::stat(parent.c_str(), &directory) != 0) return std::nullopt;
    const bool shared = (directory.st_mode & S_ISVTX) && (directory.st_mode & S_IWOTH);
    if (shared && link.st_uid != ::geteuid() && link.st_uid != directory.st_uid) {
      errno = EACCES;
      return std::nullopt;
    }
    // One byte more than lstat reported, so that a full buffer shows a cut-off target: for a size
    // of 11, readlink gets 12 bytes and an answer of 12 is refused. A reported size of 0 gets 256.
    std::string target(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1, '\0');
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) == target.size()) {  // grew since lstat
      errno = ENAMETOOLONG;
      return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    std::filesystem::path next(target);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  errno = ELOOP;
  return std::nullopt;
}

bool lock_file(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool still_named(int fd, const std::filesystem::path& path) {
  struct stat open_file, named;
  // lstat, so a symbolic link now at the name counts as another file. Inode numbers are unique
  // only within a device, hence both are compared.
  return ::fstat(fd, &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

file_identity identity_of(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::uint64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec),
          static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

bool make_blocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool write_in_place(unique_fd fd, const std::function<bool(byte_sink&)>& write) {
  if (fd.get() < 0 || !make_blocking(fd.get())) return false;
  fd_sink sink(fd.get());
  bool written = write(sink);
  // Closed even when the writing failed; close itself can report a late write error.
  return fd.close() && written;
}

bool sync_directory(const std::filesystem::path& path) {
  std::filesystem::path parent = path.parent_path();
  unique_fd directory(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return directory.get() >= 0 && ::fsync(directory.get()) == 0;
}
