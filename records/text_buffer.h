// Output gathered in a large buffer and handed to a byte sink in big writes: the console
// and the record file both format through it. Numbers are formatted with std::to_chars,
// as printf's "%d" and "%f" would show them.
#ifndef RECORDS_TEXT_BUFFER_H_
#define RECORDS_TEXT_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "records/byte_stream.h"
#include "records/fields.h"

class text_buffer {
 public:
  static constexpr std::size_t kDefaultCapacity = 1 << 16;

  explicit text_buffer(byte_sink& sink, std::size_t capacity = kDefaultCapacity);
  text_buffer(const text_buffer&) = delete;
  text_buffer& operator=(const text_buffer&) = delete;

  void put(std::string_view bytes) {
    if (capacity_ - used_ < bytes.size()) return put_large(bytes);
    std::memcpy(data_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void put(char byte) {
    if (used_ == capacity_) flush();
    data_[used_++] = byte;
  }
  void put(const text_field& field) { put(field.view()); }
  void put(int32_t value) { put_integer(value); }
  void put_integer(int64_t value) {
    if (value >= 0 && value < 10) return put(static_cast<char>('0' + value));
    put_long_integer(value);
  }
  // As "%f" shows a double: fixed, six decimals.
  void put_fixed(double value);

  // Hands the buffered bytes to the sink; false when this or an earlier write failed.
  bool flush();
  bool ok() const { return ok_; }

 private:
  void put_large(std::string_view bytes);
  void put_long_integer(int64_t value);

  // Makes room for `size` more bytes (at most the capacity) and returns where they go.
  char* reserve(std::size_t size) {
    if (capacity_ - used_ < size) flush();
    return data_.get() + used_;
  }

  byte_sink& sink_;
  std::size_t capacity_;
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

#endif  // RECORDS_TEXT_BUFFER_H_
