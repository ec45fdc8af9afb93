/*
 * Gathers output in memory and hands it to the sink when room runs out or on flush(); a failed
 * write stays noted in ok_ while later ones are still tried.
 */
#include "streams/text_buffer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

// The capacity is at least kMostReserved, so an emptied buffer has room for any permitted
// reserve().
text_buffer::text_buffer(byte_sink& sink, std::size_t capacity)
    : sink_(sink),
      capacity_(std::max(capacity, kMostReserved)),
      owned_(std::make_unique_for_overwrite<char[]>(capacity_)),
      data_(owned_.get()) {}

text_buffer::text_buffer(byte_sink& sink, std::span<char> storage)
    : sink_(sink), capacity_(storage.size()), data_(storage.data()) {}

void text_buffer::put_large(std::string_view bytes) {
  // Earlier bytes go out first to keep the order.
  flush();
  if (bytes.size() >= capacity_) {
    ok_ = sink_.write(bytes) && ok_;
    return;
  }
  std::memcpy(data_, bytes.data(), bytes.size());
  used_ = bytes.size();
}

void text_buffer::put_fixed(double value) {
  // A sign, the 309 digits of the largest double before the point, the point, six decimals.
  constexpr std::size_t kLongest = 1 + 309 + 1 + 6;
  static_assert(309 == std::numeric_limits<double>::max_exponent10 + 1);
  static_assert(kLongest <= kMostReserved);
  char* at = reserve(kLongest);
  auto result = std::to_chars(at, at + kLongest, value, std::chars_format::fixed, 6);
  used_ = result.ptr - data_;
}

bool text_buffer::flush() {
  if (used_ > 0) {
    ok_ = sink_.write(std::string_view(data_, used_)) && ok_;
    // Emptied even after a failure: the unwritten bytes are dropped, but there is room again.
    used_ = 0;
  }
  return ok_;
}
