/*
 * Serves reads from bytes in memory, and joins a pending prefix to a sink's first write.
 */
#include "records/byte_stream.h"

#include <algorithm>
#include <cstring>

std::size_t memory_source::read(char* buffer, std::size_t size) {
  std::size_t count = std::min({size, piece_, rest_.size()});
  std::memcpy(buffer, rest_.data(), count);
  rest_.remove_prefix(count);
  return count;
}

bool prefixed_sink::write(std::string_view bytes) {
  if (prefix_.empty()) return sink_.write(bytes);
  std::string first = std::move(prefix_);
  // A moved-from string's value is unspecified; clearing it keeps the prefix from going out twice.
  prefix_.clear();
  first.append(bytes);
  return sink_.write(first);
}
