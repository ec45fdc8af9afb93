// The field rules shared by everything that fills a record: the operator's answers and
// the record file alike are white-space separated tokens, and a token becomes a number
// or a text field by the rules here.
#ifndef STREAMS_FIELDS_H_
#define STREAMS_FIELDS_H_

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// White space separates the tokens: the C locale's space, \t, \n, \v, \f and \r.
inline constexpr std::array<bool, 256> kWhiteSpace = [] {
  std::array<bool, 256> table{};
  for (unsigned char w : {' ', '\t', '\n', '\v', '\f', '\r'}) table[w] = true;
  return table;
}();
constexpr bool white_space(char c) { return kWhiteSpace[static_cast<unsigned char>(c)]; }

// A number is an optional sign and decimal digits whose value fits a 32-bit signed
// integer; "12abc", "+", "" and 99999999999 are not numbers. The written form of a
// number is the bytes the record file's writers give it: no '+', no leading zero, no "-0".
enum class number_form { any, written };

// The number of `form` that starts at `at` and runs to the first byte that is no digit,
// or to `end`: the end of its digits, with its value in `value`. nullptr (and `value`
// untouched) when the bytes there start with no number of that form.
inline const char* scan_number(const char* at, const char* end, int32_t& value,
                               number_form form = number_form::any) {
  const bool negative = at < end && *at == '-';
  if (negative || (form == number_form::any && at < end && *at == '+')) ++at;
  const char* const digits = at;
  while (form == number_form::any && at < end && *at == '0') ++at;  // leading zeros
  const char* const significant = at;
  std::uint64_t sum = 0;  // wraps past twenty digits, but then the count refuses it
  for (; at < end; ++at) {
    const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
    if (digit > 9) break;
    sum = sum * 10 + digit;
  }
  if (at == digits || at - significant > 10) return nullptr;
  if (form == number_form::written && *digits == '0' && (at - digits > 1 || negative)) {
    return nullptr;  // a leading zero, or "-0"
  }
  if (sum > (negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1)) return nullptr;
  value = static_cast<int32_t>(negative ? -static_cast<int64_t>(sum) : static_cast<int64_t>(sum));
  return at;
}

// The number that is the whole token, in any form.
std::optional<int32_t> parse_number(std::string_view token);

// Bytes between 0x81 and 0xFE lead a two-byte GBK character.
inline bool gbk_lead_byte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// A text field of 20 bytes: at most 19 bytes of text and a NUL terminator, as the
// record's name and the 1.0 class hold them. Compared and shown as bytes.
class text_field {
 public:
  static constexpr std::size_t kSize = 20;  // NAME_SIZE and CLASS_SIZE
  static constexpr std::size_t kMaxBytes = kSize - 1;

  text_field() = default;
  explicit text_field(std::string_view token) { assign(token); }

  // Stores a token: up to its first NUL byte, and of a longer token the first 19 bytes
  // that do not split a two-byte GBK character (so the cut may fall at 18), as typed
  // answers are stored. False when the field is left empty (the token begins with a NUL
  // byte): an empty text could not stand in the record file as a field of its own.
  bool assign(std::string_view token);
  // Stores a token the field holds whole, 1 to 19 bytes and none of them NUL, as the
  // record file's texts are stored; false, with the field untouched, for any other.
  bool assign_whole(std::string_view token) {
    if (token.empty() || token.size() > kMaxBytes || token.find('\0') != token.npos) return false;
    return assign(token);
  }
  // assign_whole() for a token of `length` (1 to 19) bytes at `token`, none of them NUL,
  // inside a buffer that holds at least kSize bytes from there on: all kSize bytes are
  // copied and those behind the text cleared, a copy of fixed size that is a few moves
  // where one of the token's own length is a library call.
  void assign_short(const char* token, std::size_t length) {
    assert(length >= 1 && length <= kMaxBytes);
    for (std::size_t i = 0; i < kSize; ++i) {
      bytes_[i] = static_cast<char>(token[i] & kKeepMask[kSize - length + i]);
    }
    length_ = static_cast<unsigned char>(length);
  }

  std::string_view view() const { return {bytes_.data(), length_}; }
  // All kSize bytes: the text, then NUL bytes.
  const std::array<char, kSize>& storage() const { return bytes_; }
  friend bool operator==(const text_field& a, const text_field& b) { return a.view() == b.view(); }

 private:
  // kSize bytes that keep a byte, then kSize that clear it: from kSize - n on, a mask
  // that keeps the first n bytes of kSize.
  static constexpr std::array<char, 2 * kSize> kKeepMask = [] {
    std::array<char, 2 * kSize> mask{};
    for (std::size_t i = 0; i < kSize; ++i) mask[i] = static_cast<char>(0xFF);
    return mask;
  }();

  std::array<char, kSize> bytes_{};
  unsigned char length_ = 0;
};

// The length of the longest prefix of `text` of at most `limit` bytes that ends on a
// GBK character boundary.
std::size_t gbk_prefix_length(std::string_view text, std::size_t limit);

#endif  // STREAMS_FIELDS_H_
