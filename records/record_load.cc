// Loading the 1.0 record file. A record in the written form (record_format.h), with all of
// its bytes already read, is scanned straight from the reader's buffer
// (written_record_scanner.h); any other record is read token by token, which decides by
// the format's rules whatever the bytes are. Both readers take the fields in the order
// record_fields() gives.
#include "records/record_file.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "records/record_format.h"
#include "records/written_record_scanner.h"
#include "safe_file/file_open.h"
#include "safe_file/file_stream.h"

namespace {

// One field read token by token.
bool read_field(token_reader& tokens, int32_t& field) {
  return tokens.next_number(field) == token_reader::number_status::number;
}

bool read_field(token_reader& tokens, text_field& field) {
  auto token = tokens.next();
  return token && field.assign_whole(*token);
}

}  // namespace

// Out of line, so that it does not weigh on the scanner's code around it in read_record().
[[gnu::noinline]] bool read_record_by_tokens(token_reader& tokens, student10& record) {
  return record_fields(record, [&tokens](auto& field) { return read_field(tokens, field); });
}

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
  return read_record_by_tokens(tokens, record);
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
  // Whether the file holds the bytes that writing the list gives, the 1.0 form of
  // record_format.h, from the file's first byte to its last. While the records are read,
  // `written` holds when the bytes so far are records as written, each but the last
  // followed by the separator, and the last by `last_end`; `written_end` is then one past
  // it.
  const bool starts_with_line_end = tokens.peek() == kLineEnd;
  bool written = true;
  std::uint64_t written_end = 0;
  char last_end = record_end10(false);
  student10 record;
  while (std::optional<std::uint64_t> start = tokens.next_offset()) {
    bool record_written = false;
    if (!read_record(tokens, record, &record_written)) {
      state.what = record_file_state::content::partly;
      state.rest = *start;
      break;
    }
    loaded.list.append(record);
    written = written && last_end == record_end10(false) && *start == written_end && record_written;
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
  state.written_form =
      state.what == record_file_state::content::whole && length == file.identity.size &&
      (loaded.list.empty() ? starts_with_line_end && length == 1
                           : written && last_end == record_end10(true) && length == written_end);
  return loaded;
}

record_list<student10> studebt_open(const std::filesystem::path& dir, file_system& fs) {
  return std::move(student_load(dir, fs).list);
}
