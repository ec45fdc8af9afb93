/*
 * Serves memory in bounded pieces, puts a prefix before the first write, and tries for a large
 * buffer.
 */
#include "streams/byte_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

std::size_t memory_source::read(char* buffer, std::size_t size) {
  std::size_t count = std::min({size, piece_, rest_.size()});
  std::memcpy(buffer, rest_.data(), count);
  rest_.remove_prefix(count);
  return count;
}

bool prefixed_sink::write(std::string_view bytes) {
  // The prefix is emptied before its write, so a failed one is not repeated.
  if (!prefix_.empty() && !sink_.write(std::exchange(prefix_, {}))) return false;
  return sink_.write(bytes);
}

write_buffer::write_buffer() {
  try {
    large_ = std::make_unique_for_overwrite<char[]>(kLarge);
  } catch (const std::bad_alloc&) {
    // The small room serves.
  }
}
