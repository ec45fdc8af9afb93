#include "records/byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

std::size_t fd_source::read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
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

std::size_t memory_source::read(char* buffer, std::size_t size) {
  std::size_t count = std::min({size, piece_, rest_.size()});
  std::memcpy(buffer, rest_.data(), count);
  rest_.remove_prefix(count);
  return count;
}
