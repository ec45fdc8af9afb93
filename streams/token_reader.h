// Splits a byte source into white-space separated tokens, the way the operator's answers
// and the record file are both read (white space as fields.h has it). A token ends before
// the white space that follows it, so the rest of its line is still there to be discarded.
#ifndef STREAMS_TOKEN_READER_H_
#define STREAMS_TOKEN_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "streams/byte_stream.h"
#include "streams/fields.h"

class token_reader {
 public:
  // The longest token kept whole; of a longer one the first kMaxToken bytes are kept and
  // the rest is skipped. No field takes more than a few dozen bytes of a token.
  static constexpr std::size_t kMaxToken = 1 << 12;
  // Before a longer token is cut, a run of more than kKeptZeros zeros at its start (after
  // an optional sign) is shortened to kKeptZeros zeros. The token is then still a number
  // exactly when it is one whole, of the same value, and its first bytes are unchanged.
  static constexpr std::size_t kKeptZeros = 32;

  // `before_block` runs just before each read from `source`, which may wait for input.
  explicit token_reader(byte_source& source, void (*before_block)(void*) = nullptr,
                        void* context = nullptr);

  // The next token, valid until the next call; nullopt at end of input.
  std::optional<std::string_view> next() {
    // Inline for a token that ends, at white space, inside the bytes already read (the
    // space behind them stops the scan at the latest); the rest takes next_read().
    const char* data = buffer_.get();
    const std::size_t at = skip_buffered_space();
    const char* start = data + at;
    const char* past = start;
    while (!white_space(*past)) ++past;
    const auto length = static_cast<std::size_t>(past - start);
    if (length == 0 || at + length == end_ || length > kMaxToken) return next_read();
    begin_ = at + length;
    return std::string_view(start, length);
  }

  // The next token read by the number rule (fields.h): `number` with its value stored in
  // `value`, or `not_number` (the token is consumed all the same), or `end` at end of input.
  enum class number_status { number, not_number, end };
  number_status next_number(int32_t& value) {
    // Inline for a number inside the bytes already read, scanned once.
    if (skip_buffered_space() < end_ && take_scanned_number(value)) return number_status::number;
    return next_number_read(value);
  }

  // Passes over white space and gives the place of the next token's first byte, counted
  // in bytes from the start of the input; nullopt at end of input.
  std::optional<std::uint64_t> next_offset() {
    if (!skip_space()) return std::nullopt;
    return taken_ + begin_;
  }

  // The place of the next unread byte, counted in bytes from the start of the input; at
  // the end of input, the input's length.
  std::uint64_t offset() const { return taken_ + begin_; }

  // The next unread byte, reading more as needed; nullopt at end of input.
  std::optional<char> peek() {
    if (begin_ == end_ && !refill()) return std::nullopt;
    return buffer_[begin_];
  }

  // Reads more until at least `count` bytes (at most kBufferSize) are buffered, or the
  // input ends.
  void fill(std::size_t count) {
    while (end_ - begin_ < count && refill()) {
    }
  }

  // Discards the input up to and including the next line break.
  void skip_line();

  // The bytes read but not yet taken, for a caller that scans several tokens at once;
  // one white-space byte follows them in memory (not part of the view), so a scan for
  // the end of a token stops at the end of the view at the latest. consume() takes the
  // first `count` of them, as if they had been read as tokens.
  std::string_view buffered() const { return {buffer_.get() + begin_, end_ - begin_}; }
  void consume(std::size_t count) { begin_ += count; }

 private:
  // Passes over the white space already read, sets begin_ behind it and returns it.
  std::size_t skip_buffered_space() {
    const char* data = buffer_.get();
    const std::size_t end = end_;
    std::size_t at = begin_;
    while (at < end && white_space(data[at])) ++at;
    begin_ = at;
    return at;
  }
  // A number token at begin_ that ends at white space inside the bytes read: true, with
  // begin_ past it and its value in `value`.
  bool take_scanned_number(int32_t& value) {
    const char* data = buffer_.get();
    int32_t scanned = 0;
    const char* past = scan_number(data + begin_, data + end_, scanned);
    if (past == nullptr || past == data + end_ || !white_space(*past)) return false;
    begin_ = static_cast<std::size_t>(past - data);
    value = scanned;
    return true;
  }
  // next() and next_number() for what the bytes already read do not hold whole.
  std::optional<std::string_view> next_read();
  number_status next_number_read(int32_t& value);
  // Moves the unread bytes to the front and reads more behind them; false at end.
  bool refill();
  // Passes over white space, reading more as needed; false at end of input.
  bool skip_space();
  // next() for a token that reaches the end of the bytes read, or an overlong one.
  std::optional<std::string_view> next_in_pieces();
  // next_number() for a token that take_scanned_number() does not take.
  number_status next_number_by_token(int32_t& value);
  // Reads on until the token at begin_ ends inside the bytes read, or its first
  // kMaxToken bytes are read and one more, or the input ends; gives the length of the
  // token up to white space, kMaxToken at most. `length` bytes are known to be token.
  std::size_t buffer_token(std::size_t length);
  // Whether the token at begin_, `length` bytes read so far, goes on behind kMaxToken.
  bool overlong(std::size_t length) const {
    return length == kMaxToken && begin_ + length < end_ && !white_space(buffer_[begin_ + length]);
  }
  // Shortens a run of more than kKeptZeros zeros at the start of the token at begin_
  // (behind its sign) to kKeptZeros, reading on for as long as the run goes on.
  void shorten_zero_run();
  // Drops the rest of an overlong token whose first `head` bytes start at begin_.
  void drop_token_tail(std::size_t head);

  byte_source& source_;
  void (*before_block_)(void*);
  void* context_;
  // Large enough that a record file or a piped batch of answers is read in few calls.
  static constexpr std::size_t kBufferSize = 1 << 18;
  // The bytes read, followed by one space at buffer_[end_]: a scan for the end of a token
  // stops there without checking for the end of the bytes at every byte.
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;    // first unread byte
  std::size_t end_ = 0;      // end of the bytes read
  std::uint64_t taken_ = 0;  // bytes of the input no longer in the buffer before begin_
  bool at_end_ = false;
};

#endif  // STREAMS_TOKEN_READER_H_
