/*
 * Compares the fast ways of reading a record with reading it token by token, which serves as the
 * reference, and describes the first difference in words or returns nothing when they agree.
 * scanner_disagreement() checks one record at the start of the input, loader_disagreement() all
 * records up to the first that cannot be read. Both rebuild the written form with put_record() to
 * decide whether the input has it.
 */
#include "support/record_readers.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "records/record_file.h"
#include "records/record_format.h"
#include "records/student.h"
#include "records/written_record_scanner.h"
#include "streams/byte_stream.h"
#include "streams/text_buffer.h"
#include "streams/token_reader.h"

namespace support {
namespace {

// The bytes of `record` as written, without the byte that ends it.
std::string written(const student10& record) {
  string_sink sink;
  {
    text_buffer out(sink);
    put_record(out, record, kLineEnd);
    out.flush();
  }
  // Read only after the flush, and after the buffer over the sink is gone.
  std::string bytes = sink.bytes();
  bytes.pop_back();
  return bytes;
}

// Whether the record at the start of `bytes`, past white space, is `record` as written,
// followed by a white-space byte.
bool in_written_form(std::string_view bytes, const student10& record) {
  while (!bytes.empty() && white_space(bytes.front())) bytes.remove_prefix(1);
  const std::string own = written(record);
  // The size test comes first so that the byte after the record exists. A record that ends right
  // at the end of the input does not count as written.
  return bytes.size() > own.size() && bytes.starts_with(own) && white_space(bytes[own.size()]);
}

// A record as written, or what the tokens read where a field is not a number.
std::string shown(bool read, const student10& record) {
  return read ? "\"" + written(record) + "\"" : "no record";
}

}  // namespace

std::optional<std::string> scanner_disagreement(std::string_view bytes) {
  memory_source source(bytes);
  token_reader tokens(source);
  student10 expected;
  const bool expected_read = read_record_by_tokens(tokens, expected);
  const bool as_written = expected_read && in_written_form(bytes, expected);

  // The copy has one byte more than the input, which make_unique sets to zero and the view leaves
  // out. memcpy is skipped for empty input, whose data pointer may be null.
  auto copy = std::make_unique<char[]>(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  const std::string_view exact(copy.get(), bytes.size());
  written_record_scanner scanner(exact);
  student10 scanned;
  const bool scanned_read = scanner.read(scanned);

  // The scanner must take exactly the records in written form. Taking another one is a
  // disagreement even if its values are right.
  if (scanned_read != as_written) {
    return std::string(scanned_read ? "the scanner took " : "the scanner left ") +
           shown(expected_read, expected) + (as_written ? ", as written" : ", not as written");
  }
  if (!scanned_read) return std::nullopt;
  if (!(scanned == expected)) {
    return "the scanner read " + shown(true, scanned) + ", the tokens " + shown(true, expected);
  }
  // Equal values are not enough: reading has to go on from the same byte.
  if (scanner.used(exact) != tokens.offset()) {
    return "the scanner took " + std::to_string(scanner.used(exact)) + " bytes, the tokens " +
           std::to_string(tokens.offset());
  }
  return std::nullopt;
}

std::optional<std::string> loader_disagreement(std::string_view bytes, std::size_t piece) {
  // Only the loader gets its input in pieces, so a record split between two of them shows as a
  // difference from the plain reader.
  memory_source loader_source(bytes, piece);
  token_reader loader(loader_source);
  memory_source plain_source(bytes);
  token_reader plain(plain_source);
  for (int count = 0;; ++count) {
    const std::string which =
        "record " + std::to_string(count) + " in pieces of " + std::to_string(piece) + ": ";
    // Taken before the read, which moves on; the check of the written form below needs the place
    // where this record began.
    const std::optional<std::uint64_t> start = loader.next_offset();
    student10 loaded;
    bool loaded_written = false;
    const bool loaded_read = start && read_record(loader, loaded, &loaded_written);
    student10 expected;
    const bool expected_read = read_record_by_tokens(plain, expected);
    if (loaded_read != expected_read || (loaded_read && !(loaded == expected))) {
      return which + "the loader read " + shown(loaded_read, loaded) + ", the tokens " +
             shown(expected_read, expected);
    }
    // Here both readers have failed at the same record, which ends the comparison. Their offsets
    // are compared only after a record was read.
    if (!loaded_read) return std::nullopt;
    if (loader.offset() != plain.offset()) return which + "the two stopped at different bytes";
    if (loaded_written != in_written_form(bytes.substr(*start), expected)) {
      return which + "the loader told the written form otherwise";
    }
  }
}

}  // namespace support
