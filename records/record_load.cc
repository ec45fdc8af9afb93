// Loading the 1.0 record file. A record in the written form (record_format.h), with all of
// its bytes already read, is scanned straight from the reader's buffer; any other record
// is read token by token, which decides by the format's rules whatever the bytes are. Both
// readers take the fields in the order record_fields() gives.
#include "records/record_file.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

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
  return token && field.assign_whole(*token);
}

// The other records, which take the token reader's way: out of line, so that it does
// not weigh on the scanner's code around it.
[[gnu::noinline]] bool read_by_tokens(token_reader& tokens, student10& record) {
  return record_fields(record, [&tokens](auto& field) { return read_field(tokens, field); });
}

// The loader's fast way through a record in the written form, all of it in the bytes the
// reader holds. Past any white space before the record, it finds the bytes that end
// fields 64 at a time and takes each field between two of them; it answers false, having
// taken nothing, for any other record, which the reading token by token then decides.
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
      if (!end || !(++count == kFields ? white_space(*end) : *end == ' ')) return false;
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
  // processor has. Every byte that ends a field is at or below ' ': those are found at
  // once, and the few among them that are not ' ' are then asked of ends_field().
  static std::uint64_t field_end_bits_sse2(const char* from) {
    std::uint64_t low = 0;     // bit i: from[i] <= ' '
    std::uint64_t spaces = 0;  // bit i: from[i] == ' '
    const __m128i space = _mm_set1_epi8(' ');
    for (int part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part));
      const __m128i at_most_space = _mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes);
      const __m128i is_space = _mm_cmpeq_epi8(bytes, space);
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
    if (length > text_field::kMaxBytes) return false;
    if (end_ - at < std::ptrdiff_t{text_field::kSize}) {
      return field.assign_whole(std::string_view(at, length));  // in the last bytes of the file
    }
    field.assign_short(at, length);
    return true;
  }

  // White space ends a field, and so does a NUL byte: no text as written holds one.
  static bool ends_field(char c) { return c == '\0' || white_space(c); }

  const char* begin_;
  const char* end_;
  const char* window_;  // the bytes looked at now
  std::uint64_t ends_;  // bit i for the byte window_[i], when it ends a field not yet taken
  const char* last_end_ = nullptr;
};

}  // namespace

bool read_record(token_reader& tokens, student10& record, bool* written) {
  // `written` is exact, as student_load() relies on: a record as written is at most
  // kLongestWrittenRecord bytes, so from the reader's next byte on the fill puts all of it
  // in `bytes`, and the scanner takes every record in the written form.
  if (tokens.buffered().size() < kLongestWrittenRecord) tokens.fill(kLongestWrittenRecord);
  const std::string_view bytes = tokens.buffered();
  assert(written == nullptr || bytes.empty() || !white_space(bytes.front()));
  written_record_scanner scanner(bytes);
  const bool in_written_form = scanner.read(record);
  if (written) *written = in_written_form;
  if (in_written_form) {
    tokens.consume(scanner.used(bytes));
    return true;
  }
  return read_by_tokens(tokens, record);
}

loaded_records student_load(const std::filesystem::path& dir, file_system& fs) {
  loaded_records loaded;
  record_file_state& state = loaded.file;
  opened_file file = file_open_to_load(dir / kRecordFileName, fs);
  state.recovered = file.recovered;
  switch (file.what) {
    case opened_file::status::missing: state.seen = file_sighting::absent(); return loaded;
    case opened_file::status::device:  // written in place, with no content to keep
      return loaded;
    case opened_file::status::unreadable:
      state.what = record_file_state::content::unknown;
      state.error = file.error;
      return loaded;
    case opened_file::status::opened: state.seen = file_sighting::present(file.identity); break;
  }
  file_source source(*file.file, file.length);
  token_reader tokens(source);
  // Whether the file holds the bytes that writing the list gives (record_format.h): for
  // no records "\n"; else the records as written, one space after each but the last and
  // "\n" after that, from the file's first byte to its last. While the records are read,
  // `written` holds when the bytes so far are records as written, each but the last
  // followed by one space, and the last by `last_end`; `written_end` is then one past it.
  const bool starts_with_line_break = tokens.peek() == '\n';
  bool written = true;
  std::uint64_t written_end = 0;
  char last_end = ' ';
  student10 record;
  while (std::optional<std::uint64_t> start = tokens.next_offset()) {
    bool record_written = false;
    if (!read_record(tokens, record, &record_written)) {
      state.what = record_file_state::content::partly;
      state.rest = *start;
      break;
    }
    loaded.list.append(record);
    written = written && last_end == ' ' && *start == written_end && record_written;
    if (written) {
      last_end = tokens.peek().value_or('\0');
      written_end = tokens.offset() + 1;
    }
  }
  if (source.failed()) {
    state.what = record_file_state::content::unknown;
    fs_error error = source.status().error();
    error.kind = fs_errc::unreadable;  // some of it was read, the rest is not known
    state.error = std::move(error);
  }
  const std::uint64_t length = tokens.offset();
  state.written_form = state.what == record_file_state::content::whole &&
                       length == file.identity.size &&
                       (loaded.list.empty() ? starts_with_line_break && length == 1
                                            : written && last_end == '\n' && length == written_end);
  return loaded;
}

record_list<student10> studebt_open(const std::filesystem::path& dir, file_system& fs) {
  return std::move(student_load(dir, fs).list);
}
