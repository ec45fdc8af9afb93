/*
 * Turns tokens into numbers or text that fits its field, cut between GBK characters.
 */
#include "streams/fields.h"

#include <cstring>

std::optional<int32_t> parse_number(std::string_view token) {
  const char* end = token.data() + token.size();
  int32_t value = 0;
  const char* past = scan_number(token.data(), end, value);
  // For "12abc" the scan stops after the 2, short of end, so the token is refused.
  if (past == nullptr || past != end) return std::nullopt;
  return value;
}

std::size_t gbk_prefix_length(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t length = 0;
  while (length < limit) {
    std::size_t step = gbk_lead_byte(static_cast<unsigned char>(text[length])) ? 2 : 1;
    // At limit 19, nine two-byte characters give 18; a tenth would reach 20 and is left out.
    if (length + step > limit) break;
    length += step;
  }
  return length;
}

bool text_field::assign(std::string_view token) {
  token = token.substr(0, token.find('\0'));
  length_ = static_cast<unsigned char>(gbk_prefix_length(token, kMaxBytes));
  bytes_.fill('\0');
  std::memcpy(bytes_.data(), token.data(), length_);
  return length_ > 0;
}
