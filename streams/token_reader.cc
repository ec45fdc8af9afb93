#include "streams/token_reader.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "streams/fields.h"

token_reader::token_reader(byte_source& source, void (*before_block)(void*), void* context)
    : source_(source),
      before_block_(before_block),
      context_(context),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize + 1)) {
  buffer_[end_] = ' ';
}

bool token_reader::refill() {
  if (at_end_) return false;
  if (begin_ > 0) {
    taken_ += begin_;
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (before_block_) before_block_(context_);
  std::size_t got = source_.read(buffer_.get() + end_, kBufferSize - end_);
  end_ += got;
  buffer_[end_] = ' ';
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  return true;
}

// The scans below keep their place in locals: the compiler must assume that a store
// through a char pointer may change any member, and would reload them at every byte.

bool token_reader::skip_space() {
  for (;;) {
    if (skip_buffered_space() < end_) return true;
    if (!refill()) return false;
  }
}

std::optional<std::string_view> token_reader::next_read() {
  if (!skip_space()) return std::nullopt;
  return next_in_pieces();
}

token_reader::number_status token_reader::next_number_read(int32_t& value) {
  if (!skip_space()) return number_status::end;
  if (take_scanned_number(value)) return number_status::number;
  return next_number_by_token(value);
}

token_reader::number_status token_reader::next_number_by_token(int32_t& value) {
  auto token = next();
  if (!token) return number_status::end;
  auto number = parse_number(*token);
  if (!number) return number_status::not_number;
  value = *number;
  return number_status::number;
}

std::size_t token_reader::buffer_token(std::size_t length) {
  for (;;) {
    const char* token = buffer_.get() + begin_;
    const std::size_t limit = std::min(end_ - begin_, kMaxToken);
    while (length < limit && !white_space(token[length])) ++length;
    if (begin_ + length < end_ || !refill()) return length;
  }
}

std::optional<std::string_view> token_reader::next_in_pieces() {
  // A token longer than kMaxToken loses a long zero run at its start first, so that a
  // number keeps its value, and then all but its first kMaxToken bytes.
  std::size_t length = buffer_token(0);
  if (overlong(length)) {
    shorten_zero_run();
    length = buffer_token(0);
    if (overlong(length)) drop_token_tail(length);
  }
  std::string_view token(buffer_.get() + begin_, length);
  begin_ += length;
  return token;
}

void token_reader::shorten_zero_run() {
  const std::size_t sign = buffer_[begin_] == '+' || buffer_[begin_] == '-' ? 1 : 0;
  for (;;) {
    std::size_t zeros = 0;
    while (begin_ + sign + zeros < end_ && buffer_[begin_ + sign + zeros] == '0') ++zeros;
    const bool run_ends = begin_ + sign + zeros < end_;
    if (zeros > kKeptZeros) {
      // The token now starts further on, inside the run, and its sign moves along.
      const char first = buffer_[begin_];
      begin_ += zeros - kKeptZeros;
      buffer_[begin_] = first;
    }
    if (run_ends) return;
    // All bytes read from the token's start on are its sign and its kept zeros, so the
    // refill finds room.
    assert(end_ - begin_ <= sign + kKeptZeros);
    if (!refill()) return;
  }
}

void token_reader::drop_token_tail(std::size_t head) {
  // The head stays in place; what follows it up to the next white space is dropped.
  for (;;) {
    std::size_t keep_end = begin_ + head;
    std::size_t i = keep_end;
    while (i < end_ && !white_space(buffer_[i])) ++i;
    taken_ += i - keep_end;  // the dropped bytes stand before every later token
    if (i < end_) {
      std::memmove(buffer_.get() + keep_end, buffer_.get() + i, end_ - i);
      end_ = keep_end + (end_ - i);
      buffer_[end_] = ' ';
      return;
    }
    end_ = keep_end;
    buffer_[end_] = ' ';
    if (!refill()) return;
  }
}
void token_reader::skip_line() {
  for (;;) {
    const char* start = buffer_.get() + begin_;
    const void* newline = std::memchr(start, '\n', end_ - begin_);
    if (newline) {
      begin_ = static_cast<const char*>(newline) - buffer_.get() + 1;
      return;
    }
    begin_ = end_;
    if (!refill()) return;
  }
}
