// The byte streams on POSIX: reads and writes go on where a signal interrupted them, and
// a write goes on until all of its bytes are taken; but a write to a standard stream
// gives up once the program is to end.
#include "streams/byte_stream_posix.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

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
      error_ = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

namespace {

// The descriptor a standard stream's write is in progress on, -1 while none is.
volatile std::sig_atomic_t writing = -1;
// Set once the program is to end; `replaced` while the handler has put a failing
// descriptor in the place of the one being written.
volatile std::sig_atomic_t ending = 0;
volatile std::sig_atomic_t replaced = 0;

// How long a write waits for the stream once the program is to end.
constexpr int kLastWait = 500;  // milliseconds

// A standard stream, written through a descriptor of its own: the one that the handler
// may replace, and the one it is put back from.
class standard_sink final : public byte_sink {
 public:
  explicit standard_sink(int fd)
      : own_(::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)),
        kept_(own_ < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1)),
        fd_(kept_ < 0 ? fd : own_) {}
  ~standard_sink() override {
    for (int fd : {own_, kept_}) {
      if (fd >= 0) ::close(fd);
    }
  }
  standard_sink(const standard_sink&) = delete;
  standard_sink& operator=(const standard_sink&) = delete;

  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const bool last_words = ending != 0;
      if (last_words && !ready()) return failed(EINTR);
      // Once ready, a write of at most PIPE_BUF bytes does not wait on a pipe.
      const std::size_t size =
          last_words ? std::min<std::size_t>(bytes.size(), PIPE_BUF) : bytes.size();
      writing = fd_;
      const ssize_t put = ::write(fd_, bytes.data(), size);
      const int error = errno;
      writing = -1;
      const bool was_replaced = replaced != 0;
      if (was_replaced) {
        ::dup2(kept_, own_);
        replaced = 0;
      }
      if (put >= 0) bytes.remove_prefix(static_cast<std::size_t>(put));
      // The signal came while the write waited, or cut it short: the stream takes no
      // more; or it came before the write began, which then met the failing descriptor.
      if (!last_words && ending != 0 && !bytes.empty() && !(was_replaced && error == EBADF)) {
        return failed(EINTR);
      }
      if (put < 0 && error != EINTR && !(was_replaced && error == EBADF)) return failed(error);
    }
    return true;
  }
  int error_code() const override { return error_; }

 private:
  // Whether the stream takes bytes within the last wait.
  bool ready() const {
    pollfd watched{fd_, POLLOUT, 0};
    int got = 0;
    do {
      got = ::poll(&watched, 1, kLastWait);
    } while (got < 0 && errno == EINTR);
    return got > 0;
  }
  bool failed(int error) {
    error_ = error;
    return false;
  }

  int own_, kept_;
  int fd_;  // own_, or the standard descriptor itself where no copies could be made
  int error_ = 0;
};

}  // namespace

void standard_writes_end(int failing) noexcept {
  ending = 1;
  const int fd = writing;
  if (fd >= 0 && failing >= 0 && fd > STDERR_FILENO && ::dup2(failing, fd) >= 0) replaced = 1;
}

std::unique_ptr<byte_source> standard_input() { return std::make_unique<fd_source>(STDIN_FILENO); }

std::unique_ptr<byte_sink> standard_output() {
  return std::make_unique<standard_sink>(STDOUT_FILENO);
}

std::unique_ptr<byte_sink> standard_error() {
  return std::make_unique<standard_sink>(STDERR_FILENO);
}
