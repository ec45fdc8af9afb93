// Replacing on POSIX: the old file is opened without blocking, locked with flock and
// checked to be still the file of that name; the new content goes to a temporary file
// made by mkostemp beside it, is given the old file's mode and owner, is synced with
// fsync and renamed over the old file while the lock is held. Where there was no file,
// a file expected to be absent is created by a rename that does not replace one made
// meanwhile. The directory is synced last, so the rename itself is kept.
#include "records/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <span>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/byte_stream_posix.h"
#include "records/file_safety_posix.h"

namespace {

// Copies the bytes of `fd` from `from` to its end into `sink`.
bool copy_rest(int fd, std::uint64_t from, byte_sink& sink) {
  write_buffer storage;
  const std::span<char> buffer = storage.room();
  auto at = static_cast<off_t>(from);
  for (;;) {
    ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!sink.write(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return false;
    at += got;
  }
}

// Renames `from` to `to` where no file of that name may have appeared since.
bool rename_as_new(const std::string& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: link() does not replace either.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// The file found under `path`, opened and locked: absent, or present and still named so.
struct found_file {
  unique_fd fd;
  bool readable = false;
  struct stat status {};
  file_sighting sighting;
};

// False when the file cannot be opened or locked.
bool find_file(const std::filesystem::path& path, found_file& found) {
  constexpr int kMostTries = 100;  // each try lost to another writer's rename
  for (int tries = 0; tries < kMostTries; ++tries) {
    constexpr int kFlags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
    found.readable = true;
    found.fd = unique_fd(::open(path.c_str(), O_RDONLY | kFlags));
    if (found.fd.get() < 0 && errno == EACCES) {
      found.readable = false;
      found.fd = unique_fd(::open(path.c_str(), O_WRONLY | kFlags));
    }
    if (found.fd.get() < 0) {
      if (errno != ENOENT) return false;
      found.sighting = file_sighting::absent();
      return true;
    }
    if (::fstat(found.fd.get(), &found.status) != 0) return false;
    if (S_ISREG(found.status.st_mode)) {
      if (!lock_file(found.fd.get())) return false;
      if (!still_named(found.fd.get(), path)) continue;
      if (::fstat(found.fd.get(), &found.status) != 0) return false;
    }
    found.sighting = file_sighting::present(identity_of(found.status));
    return true;
  }
  return false;
}

}  // namespace

bool file_replace(const std::filesystem::path& link,
                  const std::function<bool(byte_sink&)>& write,
                  const replace_request& request, file_sighting* seen) {
  signal_deferral deferral;
  std::optional<std::filesystem::path> target = follow_links(link);
  if (!target) return false;
  const std::filesystem::path& path = *target;
  found_file old;
  if (!find_file(path, old)) return false;
  const bool exists = old.sighting.what == file_sighting::kind::present;
  if (exists && S_ISDIR(old.status.st_mode)) return false;
  if (exists && !S_ISREG(old.status.st_mode)) {
    // A device keeps no content to lose: no lock, nothing to compare.
    old.fd = unique_fd();
    return write_in_place(
        unique_fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)),
        write);
  }
  if (request.expected.what != file_sighting::kind::none && !(request.expected == old.sighting)) {
    return false;
  }
  if (seen) *seen = old.sighting;
  if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  if (request.keep_from && (!exists || !old.readable || *request.keep_from > static_cast<std::uint64_t>(old.status.st_size))) {
    return false;
  }

  std::string temporary = path.string() + ".XXXXXX";
  unique_fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return false;
  mode_t mode = 0666;
  if (exists) {
    mode = old.status.st_mode & 07777;
    // Only root may give a file away; anyone else's new file stays the writer's own, as
    // the file the writer creates when there is none. The result does not matter either
    // way, and `!` silences its warn_unused_result under GCC.
    (void)!::fchown(fd.get(), old.status.st_uid, old.status.st_gid);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  fd_sink sink(fd.get());
  struct stat written_status;
  bool written = ::fchmod(fd.get(), mode) == 0 && write(sink) &&
                 (!request.keep_from || copy_rest(old.fd.get(), *request.keep_from, sink)) &&
                 ::fsync(fd.get()) == 0 && ::fstat(fd.get(), &written_status) == 0;
  written = fd.close() && written;
  const bool create_only = !exists && request.expected.what == file_sighting::kind::absent;
  if (written) {
    written = create_only ? rename_as_new(temporary, path)
                          : ::rename(temporary.c_str(), path.c_str()) == 0;
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (seen) *seen = file_sighting::present(identity_of(written_status));
  // Make the rename itself durable. Should the directory's sync fail, a crash may bring
  // back the old content, whole, which is no worse than a crash before the rename.
  sync_directory(path);
  return true;
}

bool file_unchanged(const std::filesystem::path& link, const file_sighting& expected) {
  if (expected.what != file_sighting::kind::present) return false;
  std::optional<std::filesystem::path> path = follow_links(link);
  found_file found;
  return path && find_file(*path, found) && found.sighting == expected;
}
