// The token rules written out plainly over a whole text at once, as the fuzz targets'
// reference: white space, the number rule, the text-field rule for typed texts and the
// record file's stored texts.
#ifndef FUZZ_REFERENCE_RULES_H_
#define FUZZ_REFERENCE_RULES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

inline bool white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The white-space separated tokens of `text`, whole.
inline std::vector<std::string_view> tokens(std::string_view text) {
  std::vector<std::string_view> found;
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && white(text[at])) ++at;
    if (at == text.size()) return found;
    std::size_t start = at;
    while (at < text.size() && !white(text[at])) ++at;
    found.push_back(text.substr(start, at - start));
  }
}

// Wholly an optional sign and at least one decimal digit, and within 32 bits.
inline std::optional<int32_t> number(std::string_view token) {
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) negative = token[at++] == '-';
  if (at == token.size()) return std::nullopt;
  // Saturates far above the 32-bit range, so that it stays out of range once it leaves it.
  constexpr int64_t kFarOut = int64_t{1} << 40;
  int64_t value = 0;
  for (; at < token.size(); ++at) {
    if (token[at] < '0' || token[at] > '9') return std::nullopt;
    value = value * 10 + (token[at] - '0');
    if (value > kFarOut) value = kFarOut;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// What a 20-byte text field keeps of a token: the bytes before its first NUL, and of
// more than 19 of them the characters that fit whole in 19 bytes (a byte from 0x81 to
// 0xFE and the byte after it are one character).
inline std::string text_field_bytes(std::string_view token) {
  token = token.substr(0, token.find('\0'));
  if (token.size() <= 19) return std::string(token);
  std::size_t kept = 0;
  for (;;) {
    unsigned char lead = static_cast<unsigned char>(token[kept]);
    std::size_t step = lead >= 0x81 && lead <= 0xFE ? 2 : 1;
    if (kept + step > 19) return std::string(token.substr(0, kept));
    kept += step;
  }
}

// A text of the record file, which a field must hold whole: 1 to 19 bytes, none of them
// NUL. Any other token makes its record unreadable.
inline std::optional<std::string> stored_text(std::string_view token) {
  if (token.empty() || token.size() > 19 || token.find('\0') != token.npos) return std::nullopt;
  return std::string(token);
}

// A record of the 1.0 file as these rules read it.
struct record10 {
  int32_t no;
  std::string classno, name;
  int32_t times[4];
};

// The records in a 1.0 file: seven tokens each, up to the first seven that do not make
// one (a number, two stored texts, four numbers) and not what follows.
inline std::vector<record10> records10(std::string_view file) {
  std::vector<std::string_view> found = tokens(file);
  std::vector<record10> records;
  for (std::size_t at = 0; at + 7 <= found.size(); at += 7) {
    record10 record;
    auto no = number(found[at]);
    auto classno = stored_text(found[at + 1]);
    auto name = stored_text(found[at + 2]);
    if (!no || !classno || !name) break;
    record.no = *no;
    record.classno = *classno;
    record.name = *name;
    bool whole = true;
    for (int i = 0; i < 4 && whole; ++i) {
      auto time = number(found[at + 3 + i]);
      whole = time.has_value();
      if (whole) record.times[i] = *time;
    }
    if (!whole) break;
    records.push_back(record);
  }
  return records;
}

}  // namespace reference

#endif  // FUZZ_REFERENCE_RULES_H_
