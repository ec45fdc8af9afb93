#include "records/fields.h"

#include <climits>
#include <cstring>

std::optional<int32_t> parse_number(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  if (token.empty()) return std::nullopt;
  // Leading zeros do not count; ten digits are the most a 32-bit value has, and up to
  // ten cannot overflow the 64-bit sum.
  std::size_t zeros = 0;
  while (zeros + 1 < token.size() && token[zeros] == '0') ++zeros;
  token.remove_prefix(zeros);
  if (token.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : token) {
    unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::size_t gbk_prefix_length(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t length = 0;
  while (length < limit) {
    std::size_t step = gbk_lead_byte(static_cast<unsigned char>(text[length])) ? 2 : 1;
    // At limit 19, nine two-byte characters reach 18 and a tenth would reach 20, so 18 is
    // returned.
    if (length + step > limit) break;
    length += step;
  }
  return length;
}

bool text_field::assign(std::string_view token) {
  token = token.substr(0, token.find('\0'));
  length_ = static_cast<unsigned char>(gbk_prefix_length(token, kMaxBytes));
  // Clears what a longer earlier text would leave behind a shorter one.
  bytes_.fill('\0');
  std::memcpy(bytes_.data(), token.data(), length_);
  return length_ > 0;
}
