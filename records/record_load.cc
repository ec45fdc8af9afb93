// Loading the 1.0 record file. A record in the common form, with all of its bytes already
// read, is scanned in one pass straight from the reader's buffer; any other record is read
// token by token, which decides by the format's rules whatever the bytes are. Both readers
// take the fields in the order record_fields() gives.
#include "records/record_file.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <string_view>

#include "records/byte_stream.h"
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

// The loader's fast way through a record in the common form, all of it in the bytes the
// reader holds: numbers as token_reader::scan_number() takes them, texts of at most
// token_reader::kMaxToken bytes. It answers false as soon as anything is not of that form
// or the bytes run out, having taken nothing; the record is then read token by token.
class record_scanner {
 public:
  explicit record_scanner(std::string_view bytes)
      : begin_(bytes.data()), at_(begin_), end_(begin_ + bytes.size()) {}

  bool read(student10& record) {
    return record_fields(record, [this](auto& field) { return scan(field); });
  }
  std::size_t used() const { return static_cast<std::size_t>(at_ - begin_); }
  // Whether the record read stood as it is written: its fields separated by one space,
  // its numbers without a '+', leading zeros or "-0", its texts whole.
  bool written() const { return written_; }

 private:
  bool skip_space() {
    // Before every field but the first, at_ is at the white space behind the one before,
    // and the byte behind it is still in memory.
    written_ = written_ && (at_ == begin_ || (*at_ == ' ' && !token_reader::space(at_[1])));
    while (at_ < end_ && token_reader::space(*at_)) ++at_;
    return at_ < end_;
  }

  bool scan(int32_t& field) {
    if (!skip_space()) return false;
    const char* past = token_reader::scan_number(at_, end_, field);
    if (!past) return false;
    // scan_number() has refused leading zeros already.
    written_ = written_ && *at_ != '+' && (*at_ != '-' || field != 0);
    at_ = past;
    return true;
  }

  // A text ends at white space or a NUL byte, found eight bytes at a time; one of at
  // most 19 bytes without a NUL is stored whole (text_field::assign_short). Measured on
  // a million records against the byte-by-byte scan and text_field::assign(): 12 % fewer
  // instructions in loading, 8 % less time for "3 N 0" and for "9 0".
  bool scan(text_field& field) {
    if (!skip_space()) return false;
    const char* at = skip_above_space(at_);
    while (!text_stop(*at)) ++at;  // the byte behind the view stops it
    const auto length = static_cast<std::size_t>(at - at_);
    if (at == end_ || length > token_reader::kMaxToken) return false;
    std::string_view token(at_, length);
    if (*at != '\0' && length <= text_field::kMaxBytes) {
      field.assign_short(token);
    } else {
      // A NUL byte or an overlong text: cut as the field's rules say.
      const char* past = at;
      while (!token_reader::space(*past)) ++past;
      if (past == end_ || past - at_ > std::ptrdiff_t{token_reader::kMaxToken}) return false;
      token = std::string_view(at_, static_cast<std::size_t>(past - at_));
      if (!field.assign(token)) return false;
      written_ = written_ && field.view().size() == token.size();
      at = past;
    }
    at_ = at;
    return true;
  }

  // Passes over the bytes above ' ' from `at` eight at a time while eight are in the
  // view, to the first one at or below ' ' (every byte that stops a text is) or near
  // the end of the view.
  const char* skip_above_space(const char* at) const {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kOnes = 0x0101010101010101;
      while (end_ - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        // The lowest byte flagged is the first below 0x21: a borrow reaches only the
        // bytes above one that is.
        const std::uint64_t below = (word - kOnes * 0x21) & ~word & (kOnes * 0x80);
        if (below != 0) return at + std::countr_zero(below) / 8;
        at += 8;
      }
    }
    return at;
  }

  // White space, which ends a text, and the NUL byte, which ends what a field keeps.
  static bool text_stop(char c) { return kTextStop[static_cast<unsigned char>(c)]; }
  static constexpr std::array<bool, 256> kTextStop = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {'\0', ' ', '\t', '\n', '\v', '\f', '\r'}) table[c] = true;
    return table;
  }();

  const char* begin_;
  const char* at_;
  const char* end_;
  bool written_ = true;
};

}  // namespace

bool read_record(token_reader& tokens, student10& record, bool* written) {
  // With the bytes of a whole record as written in memory, the scanner takes every
  // record in the written form, and the reading token by token none.
  if (tokens.buffered().size() < kLongestWrittenRecord) tokens.fill(kLongestWrittenRecord);
  record_scanner scanner(tokens.buffered());
  if (scanner.read(record)) {
    tokens.consume(scanner.used());
    if (written) *written = scanner.written();
    return true;
  }
  if (written) *written = false;
  return record_fields(record, [&tokens](auto& field) { return read_field(tokens, field); });
}

loaded_records student_load(const std::filesystem::path& dir) {
  loaded_records loaded;
  record_file_state& state = loaded.file;
  opened_file file = file_source_open(dir / kRecordFileName);
  switch (file.what) {
    case opened_file::status::missing:
      state.seen = file_sighting::absent();
      return loaded;
    case opened_file::status::device:  // written in place, with no content to keep
      return loaded;
    case opened_file::status::unreadable:
      state.what = record_file_state::content::unknown;
      return loaded;
    case opened_file::status::opened:
      state.seen = file_sighting::present(file.identity);
      break;
  }
  token_reader tokens(*file.source);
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
  if (file.source->failed()) state.what = record_file_state::content::unknown;
  const std::uint64_t length = tokens.offset();
  state.written_form =
      state.what == record_file_state::content::whole && length == file.identity.size &&
      (loaded.list.empty() ? starts_with_line_break && length == 1
                           : written && last_end == '\n' && length == next_start);
  return loaded;
}

record_list<student10> studebt_open(const std::filesystem::path& dir) {
  return std::move(student_load(dir).list);
}
