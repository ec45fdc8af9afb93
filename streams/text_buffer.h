// Output gathered in a large buffer and handed to a byte sink in big writes: the console
// and the record file both format through it. Numbers show as printf's "%d" and "%f"
// would show them: whole numbers below 10^8 are written from a table of digit pairs,
// larger and negative ones and the fixed-point prices with std::to_chars.
#ifndef STREAMS_TEXT_BUFFER_H_
#define STREAMS_TEXT_BUFFER_H_

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

#include "streams/byte_stream.h"
#include "streams/fields.h"

class text_buffer {
  // "00" "01" ... "99".
  static constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();

 public:
  static constexpr std::size_t kDefaultCapacity = 1 << 16;

  explicit text_buffer(byte_sink& sink, std::size_t capacity = kDefaultCapacity);
  // A buffer in `storage`, which the caller keeps (at least kMostReserved bytes): for a
  // writer that must go on when no memory can be had.
  text_buffer(byte_sink& sink, std::span<char> storage);
  text_buffer(const text_buffer&) = delete;
  text_buffer& operator=(const text_buffer&) = delete;

  void put(std::string_view bytes) {
    if (capacity_ - used_ < bytes.size()) return put_large(bytes);
    std::memcpy(data_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void put(char byte) {
    if (used_ == capacity_) flush();
    data_[used_++] = byte;
  }
  void put(int32_t value) { put_integer(value); }
  void put_integer(int64_t value) { commit(write_integer(reserve(kLongestInteger), value)); }
  // As "%f" shows a double: fixed, six decimals.
  void put_fixed(double value);

  // Hands the buffered bytes to the sink; false when this or an earlier write failed.
  bool flush();
  bool ok() const { return ok_; }
  // Room for up to `size` bytes (at most kMostReserved) written straight into the
  // buffer, for formatting a whole line at once; `commit` takes them up to `end`.
  static constexpr std::size_t kMostReserved = 512;
  char* reserve(std::size_t size) {
    if (capacity_ - used_ < size) flush();
    return data_ + used_;
  }
  void commit(char* end) { used_ = static_cast<std::size_t>(end - data_); }

  static constexpr std::size_t kLongestInteger = 20;  // -9223372036854775808
  static_assert(kLongestInteger == std::numeric_limits<int64_t>::digits10 + 2);
  static char* write_bytes(char* at, std::string_view bytes) {
    std::memcpy(at, bytes.data(), bytes.size());
    return at + bytes.size();
  }
  static char* write_integer(char* at, int64_t value) {
    // Hours and minutes take one or two digits, student numbers and classes up to
    // eight: those are written by halves and pairs of digits from a table, without a
    // loop. Anything else is left to std::to_chars.
    if (static_cast<uint64_t>(value) >= 100'000'000) {
      return std::to_chars(at, at + kLongestInteger, value).ptr;
    }
    const auto digits = static_cast<uint32_t>(value);
    if (digits < 10'000) return write_up_to_4_digits(at, digits);
    return write_4_digits(write_up_to_4_digits(at, digits / 10'000), digits % 10'000);
  }
  // A text field's bytes. The field's whole storage is copied, a copy of fixed size
  // being a couple of moves where one of the text's own length is a call, so there must
  // be room for text_field::kSize bytes; the end returned is the text's.
  static char* write_text(char* at, const text_field& field) {
    std::memcpy(at, field.storage().data(), text_field::kSize);
    return at + field.view().size();
  }
  // A record's field of either kind.
  static char* write_field(char* at, int32_t value) { return write_integer(at, value); }
  static char* write_field(char* at, const text_field& field) { return write_text(at, field); }

 private:
  static char* write_pair(char* at, uint32_t below_100) {
    std::memcpy(at, &kDigitPairs[2 * below_100], 2);
    return at + 2;
  }
  static char* write_up_to_2_digits(char* at, uint32_t below_100) {
    if (below_100 >= 10) return write_pair(at, below_100);
    *at = static_cast<char>('0' + below_100);
    return at + 1;
  }
  static char* write_up_to_4_digits(char* at, uint32_t below_10000) {
    if (below_10000 < 100) return write_up_to_2_digits(at, below_10000);
    return write_pair(write_up_to_2_digits(at, below_10000 / 100), below_10000 % 100);
  }
  static char* write_4_digits(char* at, uint32_t below_10000) {
    return write_pair(write_pair(at, below_10000 / 100), below_10000 % 100);
  }

  void put_large(std::string_view bytes);

  byte_sink& sink_;
  std::size_t capacity_;
  std::unique_ptr<char[]> owned_;
  char* data_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

#endif  // STREAMS_TEXT_BUFFER_H_
