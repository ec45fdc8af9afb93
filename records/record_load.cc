// Loading the 1.0 record file. A record in the written form, with all of its bytes already
// read, is scanned straight from the reader's buffer; any other record is read token by
// token, which decides by the format's rules whatever the bytes are. Both readers take the
// fields in the order record_fields() gives.
#include "records/record_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "records/file_open.h"
#include "records/file_stream.h"
#include "records/record_format.h"

namespace {

// One field read token by token.
bool read_field(token_reader& tokens, int32_t& field) {
  return tokens.next_number(field) == token_reader::number_status::number;
}

bool read_field(token_reader& tokens, text_field& field) {
  auto token = tokens.next();
  return token && field.assign(*token);
}

// The loader's fast way through a record in the written form, all of it in the bytes the
// reader holds: seven fields separated by single spaces and followed by white space,
// numbers as they are written (an optional '-' and one to ten digits, no leading zero, no
// "-0", in range), texts of 1 to 19 bytes. Past any white space before the record, it
// finds the bytes that end fields 64 at a time and takes each field between two of them;
// it answers false, having taken nothing, for any other record, which the reading token by
// token then decides. No record in the written form is left to that reading, so a record
// it reads is not in the written form.
//
// Measured on a million records, against a scanner that went field by field by the token
// reader's rules (finding each text's end eight bytes at a time) and told the written form
// as it went: loading alone (student_load, the file in the page cache) from 74.5 to 55 ms,
// kettrel10 "3 N 0" from 103 to 82 ms (medians of 11 alternating runs).
class written_record_scanner {
 public:
  explicit written_record_scanner(std::string_view bytes)
      : begin_(bytes.data()), end_(begin_ + bytes.size()) {
    while (begin_ < end_ && token_reader::space(*begin_)) ++begin_;
    window_ = begin_;
    ends_ = field_end_bits(window_);
  }

  bool read(student10& record) {
    const char* start = begin_;
    int count = 0;
    return record_fields(record, [&](auto& value) {
      const char* end = next_end();
      if (!end || !(++count == kFields ? token_reader::space(*end) : *end == ' ')) return false;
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
  static constexpr int kFields = 7;
  // The bytes are looked at 64 at a time, in two windows at most: the longest record
  // as written takes less than 128 bytes.
  static constexpr std::ptrdiff_t kWindow = 64;
  static constexpr std::ptrdiff_t kWindows = 2;

  // The next byte that ends a field, in the order of the bytes; nullptr when none is left.
  const char* next_end() {
    while (ends_ == 0) {
      if (end_ - window_ <= kWindow || window_ - begin_ == (kWindows - 1) * kWindow) return nullptr;
      window_ += kWindow;
      ends_ = field_end_bits(window_);
    }
    last_end_ = window_ + std::countr_zero(ends_);
    ends_ &= ends_ - 1;
    return last_end_;
  }

  // Bit i set for each of the 64 bytes from `from` (those in the view) that ends a field:
  // white space or NUL.
  std::uint64_t field_end_bits(const char* from) const {
#ifdef __SSE2__
    if (end_ - from >= kWindow) return field_end_bits_sse2(from);
#endif
    std::uint64_t bits = 0;
    const std::ptrdiff_t size = std::min(end_ - from, kWindow);
    for (std::ptrdiff_t at = 0; at < size; ++at) bits |= std::uint64_t{text_stop(from[at])} << at;
    return bits;
  }

#ifdef __SSE2__
  // The same for 64 bytes in the view, sixteen at a time with SSE2, which every x86-64
  // processor has (elsewhere the loop above serves). The bytes that end a field are all
  // at or below ' ': those and the spaces are found at once, and only the few others at
  // or below ' ' are looked up in the table.
  static std::uint64_t field_end_bits_sse2(const char* from) {
    std::uint64_t stops = 0;
    std::uint64_t spaces = 0;
    const __m128i space = _mm_set1_epi8(' ');
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
      const __m128i at_most_space = _mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes);
      const auto shift = static_cast<unsigned>(16 * part);
      stops |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(at_most_space))} << shift;
      spaces |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, space)))} << shift;
    }
    for (std::uint64_t other = stops ^ spaces; other != 0; other &= other - 1) {
      const int at = std::countr_zero(other);
      if (!text_stop(from[at])) stops ^= std::uint64_t{1} << at;  // a control byte
    }
    return stops;
  }
#endif

  // A number as written, the bytes from `at` to `end`.
  static bool take(const char* at, const char* end, int32_t& value) {
    const bool negative = *at == '-';
    at += negative;
    const std::ptrdiff_t count = end - at;
    if (count < 1 || count > 10 || (*at == '0' && (count > 1 || negative))) return false;
    std::uint64_t sum = 0;
    for (; at < end; ++at) {
      const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
      if (digit > 9) return false;
      sum = sum * 10 + digit;
    }
    if (sum > (negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1)) return false;
    value = static_cast<int32_t>(negative ? -static_cast<int64_t>(sum) : static_cast<int64_t>(sum));
    return true;
  }

  // A text as written, stored whole: the bytes from `at` to `end`, none of them NUL. A
  // copy of fixed size where the view holds enough bytes: loading a million records
  // from 65.7 to 55.6 ms against a copy of the text's own length.
  bool take(const char* at, const char* end, text_field& field) const {
    const auto length = static_cast<std::size_t>(end - at);
    if (length > text_field::kMaxBytes) return false;
    if (end_ - at >= std::ptrdiff_t{text_field::kSize}) {
      field.assign_short(at, length);
    } else {
      field.assign(std::string_view(at, length));  // in the last bytes of the file
    }
    return true;
  }

  // White space, which ends a text, and the NUL byte, which ends what a field keeps.
  static bool text_stop(char c) { return kTextStop[static_cast<unsigned char>(c)]; }
  static constexpr std::array<bool, 256> kTextStop = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {'\0', ' ', '\t', '\n', '\v', '\f', '\r'}) table[c] = true;
    return table;
  }();

  const char* begin_;
  const char* end_;
  const char* window_;    // the bytes looked at now
  std::uint64_t ends_;    // bit i for the byte window_[i], when it ends a field not yet taken
  const char* last_end_ = nullptr;
};

}  // namespace

bool read_record(token_reader& tokens, student10& record, bool* written) {
  // With the bytes of a whole record as written in memory, the scanner takes every
  // record in the written form, and the reading token by token none.
  if (tokens.buffered().size() < kLongestWrittenRecord) tokens.fill(kLongestWrittenRecord);
  const std::string_view bytes = tokens.buffered();
  written_record_scanner scanner(bytes);
  const bool in_written_form = scanner.read(record);
  if (written) *written = in_written_form;
  if (in_written_form) {
    tokens.consume(scanner.used(bytes));
    return true;
  }
  return record_fields(record, [&tokens](auto& field) { return read_field(tokens, field); });
}

loaded_records student_load(const std::filesystem::path& dir, file_system& fs) {
  loaded_records loaded;
  record_file_state& state = loaded.file;
  opened_file file = file_open_to_load(dir / kRecordFileName, fs);
  switch (file.what) {
    case opened_file::status::missing:
      state.seen = file_sighting::absent();
      return loaded;
    case opened_file::status::device:  // written in place, with no content to keep
      return loaded;
    case opened_file::status::unreadable:
      state.what = record_file_state::content::unknown;
      state.error = file.error;
      return loaded;
    case opened_file::status::opened:
      state.seen = file_sighting::present(file.identity);
      break;
  }
  file_source source(*file.file, file.length);
  token_reader tokens(source);
  // Whether the file holds the bytes that writing the list back would give, told while
  // it is read: each record in the written form, the first at the start of the file, each
  // other one byte behind the one before, which ended in a space; the last ended in "\n"
  // and nothing follows it. No records are written as "\n" alone.
  const bool starts_with_line_break = tokens.peek() == '\n';
  bool written = true;
  std::uint64_t next_start = 0;  // of the next record, in the written form
  char last_end = ' ';           // the byte behind the last record
  student10 record;
  while (std::optional<std::uint64_t> start = tokens.next_offset()) {
    bool record_written = false;
    if (!read_record(tokens, record, &record_written)) {
      state.what = record_file_state::content::partly;
      state.rest = *start;
      break;
    }
    loaded.list.append(record);
    written = written && record_written && *start == next_start && last_end == ' ';
    if (written) {
      last_end = tokens.peek().value_or('\0');
      next_start = tokens.offset() + 1;
    }
  }
  if (source.failed()) {
    state.what = record_file_state::content::unknown;
    state.error = source.status();
  }
  const std::uint64_t length = tokens.offset();
  state.written_form =
      state.what == record_file_state::content::whole && length == file.identity.size &&
      (loaded.list.empty() ? starts_with_line_break && length == 1
                           : written && last_end == '\n' && length == next_start);
  return loaded;
}

record_list<student10> studebt_open(const std::filesystem::path& dir, file_system& fs) {
  return std::move(student_load(dir, fs).list);
}
