// The loader's fast way through a record in the written form (record_format.h), when all
// of its bytes are at hand: past any white space before the record, it finds the bytes that
// end fields 64 at a time and takes each field between two of them. It answers false,
// having taken nothing, for any other record, which the reading token by token
// (read_record_by_tokens(), record_file.h) then decides; for a record it takes, that
// reading gives the same fields.
#ifndef RECORDS_WRITTEN_RECORD_SCANNER_H_
#define RECORDS_WRITTEN_RECORD_SCANNER_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "records/record_format.h"
#include "records/student.h"
#include "streams/fields.h"

class written_record_scanner {
 public:
  explicit written_record_scanner(std::string_view bytes)
      : begin_(bytes.data()), end_(begin_ + bytes.size()) {
    while (begin_ < end_ && white_space(*begin_)) ++begin_;
    window_ = begin_;
    ends_ = field_end_bits(window_);
  }

  bool read(student10& record) {
    const char* start = begin_;
    int count = 0;
    return record_fields(record, [&](auto& value) {
      const char* end = next_end();
      if (!end || !(++count == kFields ? white_space(*end) : *end == kFieldSeparator)) return false;
      if (start == end || !take(start, end, value)) return false;
      start = end + 1;
      return true;
    });
  }
  // The bytes the record took, up to the white space behind it.
  std::size_t used(std::string_view bytes) const {
    return static_cast<std::size_t>(last_end_ - bytes.data());
  }

 private:
  // White space ends a field, and so does a NUL byte: no text as written holds one.
  static constexpr bool ends_field(char c) { return c == '\0' || white_space(c); }
  // Whether no byte above `highest` (as an unsigned byte) ends a field.
  static constexpr bool ends_at_or_below(char highest) {
    for (int byte = static_cast<unsigned char>(highest) + 1; byte < 256; ++byte) {
      if (ends_field(static_cast<char>(byte))) return false;
    }
    return true;
  }

  static constexpr int kFields = int{kRecordFields};  // as read() counts them
  // The bytes are looked at 64 at a time, in two windows at most, which hold any record
  // as written.
  static constexpr std::ptrdiff_t kWindow = 64;
  static constexpr std::ptrdiff_t kWindows = 2;
  static_assert(kWindow * kWindows >= std::ptrdiff_t{kLongestWrittenRecord});

  // The next byte that ends a field, in the order of the bytes; nullptr when none is left
  // in the bytes or the windows.
  const char* next_end() {
    while (ends_ == 0) {
      if (end_ - window_ <= kWindow) return nullptr;                     // no bytes behind it
      if (window_ - begin_ == (kWindows - 1) * kWindow) return nullptr;  // the last window
      window_ += kWindow;
      ends_ = field_end_bits(window_);
    }
    last_end_ = window_ + std::countr_zero(ends_);
    ends_ &= ends_ - 1;
    return last_end_;
  }

  // Bit i set for each of the 64 bytes from `from` (those in the view) that ends a field.
  std::uint64_t field_end_bits(const char* from) const {
#ifdef __SSE2__
    if (end_ - from >= kWindow) return field_end_bits_sse2(from);
#endif
    std::uint64_t bits = 0;
    const std::ptrdiff_t size = std::min(end_ - from, kWindow);
    for (std::ptrdiff_t at = 0; at < size; ++at) bits |= std::uint64_t{ends_field(from[at])} << at;
    return bits;
  }

#ifdef __SSE2__
  // The same for 64 bytes in the view, 16 at a time with SSE2, which every x86-64
  // processor has. Every byte that ends a field is at or below ' ', and most are the
  // field separator: those are found at once, and the few others at or below ' ' are
  // then asked of ends_field().
  static std::uint64_t field_end_bits_sse2(const char* from) {
    static_assert(ends_at_or_below(' ') && kFieldSeparator <= ' ' && ends_field(kFieldSeparator));
    std::uint64_t low = 0;     // bit i: from[i] <= ' '
    std::uint64_t spaces = 0;  // bit i: from[i] == kFieldSeparator
    const __m128i highest_end = _mm_set1_epi8(' ');
    const __m128i separator = _mm_set1_epi8(kFieldSeparator);
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
      const __m128i at_most_space = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest_end), bytes);
      const __m128i is_space = _mm_cmpeq_epi8(bytes, separator);
      const auto shift = static_cast<unsigned>(16 * part);
      low |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(at_most_space))} << shift;
      spaces |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(is_space))} << shift;
    }
    std::uint64_t ends = spaces;
    for (std::uint64_t control = low & ~spaces; control != 0; control &= control - 1) {
      const int at = std::countr_zero(control);
      if (ends_field(from[at])) ends |= std::uint64_t{1} << at;
    }
    return ends;
  }
#endif

  // A number as written, the bytes from `at` to `end`.
  static bool take(const char* at, const char* end, int32_t& value) {
    return scan_number(at, end, value, number_form::written) == end;
  }

  // A text as written, the bytes from `at` to `end`, none of them white space or NUL.
  bool take(const char* at, const char* end, text_field& field) const {
    const auto length = static_cast<std::size_t>(end - at);
    if (length > kLongestWrittenText) return false;
    if (end_ - at < std::ptrdiff_t{text_field::kSize}) {
      return field.assign_whole(std::string_view(at, length));  // in the last bytes of the file
    }
    field.assign_short(at, length);
    return true;
  }

  const char* begin_;
  const char* end_;
  const char* window_;  // the bytes looked at now
  std::uint64_t ends_;  // bit i for the byte window_[i], when it ends a field not yet taken
  const char* last_end_ = nullptr;
};

#endif  // RECORDS_WRITTEN_RECORD_SCANNER_H_
