#include "records/fields.h"

#include <charconv>
#include <cstring>

std::optional<int32_t> parse_number(std::string_view token) {
  // from_chars takes a leading minus but no plus; the console and the file take both.
  std::string_view digits = token;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || (digits.front() == '-' && token.front() == '+')) return std::nullopt;
  int32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::size_t gbk_prefix_length(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t length = 0;
  while (length < limit) {
    std::size_t step = gbk_lead_byte(static_cast<unsigned char>(text[length])) ? 2 : 1;
    if (length + step > limit) break;
    length += step;
  }
  return length;
}

void text_field::assign(std::string_view token) {
  token = token.substr(0, token.find('\0'));
  length_ = static_cast<unsigned char>(gbk_prefix_length(token, kMaxBytes));
  bytes_.fill('\0');
  std::memcpy(bytes_.data(), token.data(), length_);
}
