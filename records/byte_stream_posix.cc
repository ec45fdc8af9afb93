// The byte streams on POSIX: reads and writes go on where a signal interrupted them, and
// a write goes on until all of its bytes are taken.
#include "records/byte_stream_posix.h"

#include <cerrno>

#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "records/file_safety_posix.h"

namespace {

// A file opened for reading, which the source owns.
class file_source final : public byte_source {
 public:
  explicit file_source(unique_fd fd) : fd_(std::move(fd)), source_(fd_.get()) {}
  std::size_t read(char* buffer, std::size_t size) override { return source_.read(buffer, size); }
  bool failed() const override { return source_.failed(); }

 private:
  unique_fd fd_;
  fd_source source_;
};

}  // namespace

std::size_t fd_source::read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      failed_ = true;
      return 0;
    }
  }
}

bool fd_sink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

std::unique_ptr<byte_source> standard_input() { return std::make_unique<fd_source>(STDIN_FILENO); }

std::unique_ptr<byte_sink> standard_output() { return std::make_unique<fd_sink>(STDOUT_FILENO); }

opened_file file_source_open(const std::filesystem::path& path) {
  opened_file file;
  std::optional<std::filesystem::path> target = follow_links(path);
  if (!target) return file;
  unique_fd fd(::open(target->c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) file.what = opened_file::status::missing;
    return file;
  }
  struct stat status;
  if (::fstat(fd.get(), &status) != 0) return file;
  if (S_ISCHR(status.st_mode)) file.what = opened_file::status::device;
  if (!S_ISREG(status.st_mode) || !make_blocking(fd.get())) return file;
  file.what = opened_file::status::opened;
  file.identity = identity_of(status);
  file.source = std::make_unique<file_source>(std::move(fd));
  return file;
}
