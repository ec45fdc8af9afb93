// The byte streams on POSIX: reads and writes go on where a signal interrupted them, and
// a write goes on until all of its bytes are taken.
#include "records/byte_stream_posix.h"

#include <cerrno>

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
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

std::unique_ptr<byte_source> standard_input() { return std::make_unique<fd_source>(STDIN_FILENO); }

std::unique_ptr<byte_sink> standard_output() { return std::make_unique<fd_sink>(STDOUT_FILENO); }
