// The file system on POSIX: each call is the system call of its name, with errno mapped
// to what the routines above tell apart. Reads, writes and locks that a signal interrupts
// are made again.
#include "safe_file/file_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

fs_errc kind_of(int code) {
  switch (code) {
    case ENOENT: return fs_errc::not_found;
    case EEXIST: return fs_errc::exists;
    case EACCES:
    case EPERM:
    case EROFS: return fs_errc::access_denied;
    case EISDIR: return fs_errc::is_directory;
    case EINTR: return fs_errc::interrupted;
    case ENOSPC:
    case EDQUOT: return fs_errc::no_space;
    case EFBIG: return fs_errc::too_large;
    case EWOULDBLOCK: return fs_errc::busy;
    case ELOOP: return fs_errc::link_loop;
    default: return fs_errc::other;
  }
}

fs_error error_of(fs_call call, const std::filesystem::path& path, int code = errno) {
  return {kind_of(code), call, path, code};
}

// What a call that answered `result` (-1 and errno on failure) did.
fs_status status_of(int result, fs_call call, const std::filesystem::path& path) {
  if (result < 0) return error_of(call, path);
  return {};
}

// The bytes that a read or a write which answered `result` took.
fs_result<std::size_t> count_of(ssize_t result, fs_call call, const std::filesystem::path& path) {
  if (result < 0) return error_of(call, path);
  return static_cast<std::size_t>(result);
}

// Makes `call` again while a signal interrupts it.
template <class Call>
auto uninterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

fs_info info_of(const struct stat& status) {
  fs_info info;
  const mode_t type = status.st_mode & S_IFMT;
  info.what = type == S_IFREG   ? fs_info::kind::regular
              : type == S_IFDIR ? fs_info::kind::directory
              : type == S_IFCHR ? fs_info::kind::device
              : type == S_IFIFO ? fs_info::kind::fifo
              : type == S_IFLNK ? fs_info::kind::link
                                : fs_info::kind::other;
  info.identity = {static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::uint64_t>(status.st_size),
                   static_cast<std::int64_t>(status.st_mtim.tv_sec),
                   static_cast<std::int64_t>(status.st_mtim.tv_nsec),
                   static_cast<std::int64_t>(status.st_ctim.tv_sec),
                   static_cast<std::int64_t>(status.st_ctim.tv_nsec)};
  info.owner = status.st_uid;
  info.group = status.st_gid;
  info.permissions = status.st_mode & 07777;
  return info;
}

class posix_file final : public fs_file {
 public:
  posix_file(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  posix_file(const posix_file&) = delete;
  posix_file& operator=(const posix_file&) = delete;
  ~posix_file() override {
    if (fd_ >= 0) ::close(fd_);
  }

  fs_result<std::size_t> read(std::span<char> into) override {
    return count_of(uninterrupted([&] { return ::read(fd_, into.data(), into.size()); }),
                    fs_call::read, path_);
  }
  fs_result<std::size_t> read_at(std::uint64_t offset, std::span<char> into) override {
    const auto at = static_cast<off_t>(offset);
    return count_of(uninterrupted([&] { return ::pread(fd_, into.data(), into.size(), at); }),
                    fs_call::read, path_);
  }
  fs_result<std::size_t> write(std::string_view bytes) override {
    ssize_t put = uninterrupted([&] { return ::write(fd_, bytes.data(), bytes.size()); });
    if (put == 0 && !bytes.empty()) return fs_error{fs_errc::short_write, fs_call::write, path_, 0};
    return count_of(put, fs_call::write, path_);
  }
  fs_status sync(sync_kind what) override {
    return status_of(what == sync_kind::data ? ::fdatasync(fd_) : ::fsync(fd_), fs_call::sync,
                     path_);
  }
  fs_result<fs_info> info() override {
    struct stat status;
    if (::fstat(fd_, &status) != 0) return error_of(fs_call::info, path_);
    return info_of(status);
  }
  // A record lock of the open file description (not of the process, which any close of
  // the file would drop) over the whole file, from its first byte on whatever its length:
  // the range Windows programs lock, which Wine and file servers map to these locks. A
  // file open for reading alone takes the shared lock where the exclusive one is asked,
  // one open for writing alone the exclusive one, as those are all they can hold.
  fs_status lock(lock_kind kind, lock_wait wait) override {
    const int access = ::fcntl(fd_, F_GETFL);
    if (access < 0) return error_of(fs_call::lock, path_);
    struct flock range {};
    range.l_type = kind == lock_kind::shared ? F_RDLCK : F_WRLCK;
    if ((access & O_ACCMODE) == O_RDONLY) range.l_type = F_RDLCK;
    if ((access & O_ACCMODE) == O_WRONLY) range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;  // to the end, however far it grows
    // A wait that a signal interrupts fails: the caller decides whether to wait again.
    if (wait == lock_wait::wait)
      return status_of(::fcntl(fd_, F_OFD_SETLKW, &range), fs_call::lock, path_);
    if (::fcntl(fd_, F_OFD_SETLK, &range) == 0) return {};
    // A lock held elsewhere: EAGAIN or EACCES.
    return error_of(fs_call::lock, path_, errno == EACCES ? EWOULDBLOCK : errno);
  }
  fs_status cut(std::uint64_t length) override {
    return status_of(::ftruncate(fd_, static_cast<off_t>(length)), fs_call::cut, path_);
  }
  fs_status close() override {
    // Not made again on EINTR: the descriptor is gone either way.
    return status_of(::close(std::exchange(fd_, -1)), fs_call::close, path_);
  }
  fs_result<std::unique_ptr<fs_file>> duplicate() override {
    int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return error_of(fs_call::duplicate, path_);
    return std::unique_ptr<fs_file>(std::make_unique<posix_file>(copy, path_));
  }

 private:
  int fd_;
  std::filesystem::path path_;
};

int flags_of(open_mode mode) {
  switch (mode) {
    case open_mode::read: return O_RDONLY;
    case open_mode::append: return O_RDWR | O_APPEND;
    case open_mode::append_only: return O_WRONLY | O_APPEND;
    case open_mode::create_new:
    case open_mode::create_readable: return O_RDWR | O_APPEND | O_CREAT | O_EXCL;
    case open_mode::overwrite: return O_WRONLY | O_TRUNC;
  }
  return O_RDONLY;
}

class posix_file_system final : public file_system {
 public:
  fs_result<std::unique_ptr<fs_file>> open(const std::filesystem::path& path,
                                           open_mode mode) override {
    // Opened without blocking, so that a FIFO without a peer fails at once (or, read,
    // opens), then blocking like any file.
    int fd = ::open(path.c_str(), flags_of(mode) | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return error_of(fs_call::open, path);
    auto file = std::make_unique<posix_file>(fd, path);
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
      return error_of(fs_call::open, path);
    if (mode == open_mode::create_readable && ::fchmod(fd, 0644) != 0) {
      fs_error error = error_of(fs_call::open, path);
      ::unlink(path.c_str());
      return error;
    }
    return std::unique_ptr<fs_file>(std::move(file));
  }

  fs_result<fs_temporary> create_temporary(const std::filesystem::path& path,
                                           const fs_info* like) override {
    std::string name = path.string() + ".XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    // What refused the new name is the folder.
    if (fd < 0) return error_of(fs_call::create_temporary, folder_of(path));
    fs_temporary temporary{std::make_unique<posix_file>(fd, name), name};
    mode_t mode = 0666;
    if (like) {
      mode = static_cast<mode_t>(like->permissions);
      // Only root may give a file away; anyone else's new file stays the writer's own, as
      // the file the writer creates when there is none. `!` silences warn_unused_result.
      (void)!::fchown(fd, static_cast<uid_t>(like->owner), static_cast<gid_t>(like->group));
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      mode &= ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
      fs_error error = error_of(fs_call::create_temporary, name);
      ::unlink(name.c_str());
      return error;
    }
    return temporary;
  }

  fs_result<fs_info> info(const std::filesystem::path& path) override {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return error_of(fs_call::info, path);
    return info_of(status);
  }

  // A link is followed only where the kernel's protection of sticky world-writable
  // folders would follow it: when it belongs to this user or to the folder's owner.
  fs_result<std::filesystem::path> resolve(const std::filesystem::path& start) override {
    constexpr int kMostLinks = 40;  // as the kernel's own limit
    std::filesystem::path path = start;
    for (int links = 0; links <= kMostLinks; ++links) {
      struct stat link;
      if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
      std::filesystem::path parent = path.parent_path();
      if (parent.empty()) parent = ".";
      struct stat folder;
      if (::stat(parent.c_str(), &folder) != 0) return error_of(fs_call::resolve, parent);
      const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
      if (shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid) {
        return fs_error{fs_errc::link_refused, fs_call::resolve, path, EACCES};
      }
      std::string target(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1, '\0');
      ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
      if (length < 0) return error_of(fs_call::resolve, path);
      if (static_cast<std::size_t>(length) == target.size()) {  // grew since lstat
        return error_of(fs_call::resolve, path, ENAMETOOLONG);
      }
      target.resize(static_cast<std::size_t>(length));
      std::filesystem::path next(target);
      path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return error_of(fs_call::resolve, start, ELOOP);
  }

  fs_status may_write(const std::filesystem::path& path) override {
    return status_of(::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS), fs_call::may_write,
                     path);
  }

  fs_status rename(const std::filesystem::path& from, const std::filesystem::path& to,
                   rename_mode mode) override {
    if (mode == rename_mode::replacing) {
      return status_of(::rename(from.c_str(), to.c_str()), fs_call::rename, to);
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS) return error_of(fs_call::rename, to);
    // A file system without the flag: link() does not replace either.
    if (::link(from.c_str(), to.c_str()) != 0) return error_of(fs_call::rename, to);
    ::unlink(from.c_str());
    return {};
  }

  fs_status link(const std::filesystem::path& existing,
                 const std::filesystem::path& name) override {
    return status_of(::link(existing.c_str(), name.c_str()), fs_call::rename, name);
  }

  fs_status remove(const std::filesystem::path& path) override {
    return status_of(::unlink(path.c_str()), fs_call::remove, path);
  }

  fs_status sync_folder(const std::filesystem::path& folder) override {
    const char* name = folder.empty() ? "." : folder.c_str();
    int fd = ::open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return error_of(fs_call::sync_folder, folder);
    posix_file opened(fd, folder);
    return status_of(::fsync(fd), fs_call::sync_folder, folder);
  }

  std::uint64_t user() override { return ::geteuid(); }
};

}  // namespace

// In the C locale's words, which are ASCII: the programs set the terminal's locale, whose
// translations would not be GBK, and their lines are.
std::string fs_error_message(const fs_error& error) {
  if (error.system_code == 0) return {};
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  if (c_locale == locale_t{}) return {};
  return ::strerror_l(error.system_code, c_locale);
}

file_system& system_files() {
  static posix_file_system files;
  return files;
}
