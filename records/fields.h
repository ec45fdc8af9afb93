// The field rules shared by everything that fills a record: the operator's answers and
// the record file alike are white-space separated tokens, and a token becomes a number
// or a text field by the rules here.
#ifndef RECORDS_FIELDS_H_
#define RECORDS_FIELDS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// A token is a number when it is wholly an optional sign and decimal digits and its
// value fits a 32-bit signed integer; "12abc", "+", "" and 99999999999 are not numbers.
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
  // that do not split a two-byte GBK character (so the cut may fall at 18). False when
  // the field is left empty (the token begins with a NUL byte): an empty text could not
  // stand in the record file as a field of its own, so such a token does not fit.
  bool assign(std::string_view token);
  // assign() for a token of `length` (1 to 19) bytes at `token`, none of them NUL, as the
  // loader finds most texts, inside a larger buffer that holds at least kSize bytes from
  // there on: stored whole, without the search for a NUL byte and the cut, and all kSize
  // bytes copied with those behind the text masked to NUL, a copy of fixed size where one
  // of the token's own length is a library call (see record_load.cc for what it gains).
  void assign_short(const char* token, std::size_t length) {
    for (std::size_t i = 0; i < kSize; ++i) {
      bytes_[i] = static_cast<char>(token[i] & kKeepMask[kSize - length + i]);
    }
    length_ = static_cast<unsigned char>(length);
  }

  std::string_view view() const { return {bytes_.data(), length_}; }
  // All kSize bytes: the text, then NUL bytes.
  const std::array<char, kSize>& storage() const { return bytes_; }
  friend bool operator==(const text_field& a, const text_field& b) {
    return a.view() == b.view();
  }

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

#endif  // RECORDS_FIELDS_H_
