// The loader's two readers of a 1.0 record held to each other on the same bytes, for the
// tests and the fuzz target that do so: the scanner of records as written
// (records/written_record_scanner.h) and the reading token by token. Each check says what
// the two disagree on, or nothing.
#ifndef TESTS_SUPPORT_RECORD_READERS_H_
#define TESTS_SUPPORT_RECORD_READERS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace support {

// The record at the start of `bytes`: the scanner takes it exactly when it is as written
// (past white space, the bytes that writing it gives, and a white-space byte behind
// them), and then with the fields and the length that the tokens give. The scanner reads
// a copy of exactly those bytes, so that a sanitizer sees a read past them.
std::optional<std::string> scanner_disagreement(std::string_view bytes);

// Record after record as the loader reads them (read_record(), the input handed over in
// pieces of `piece` bytes) against the tokens alone: the same records, each told in the
// written form exactly when it is, up to the first that the tokens cannot read.
std::optional<std::string> loader_disagreement(std::string_view bytes, std::size_t piece);

}  // namespace support

#endif  // TESTS_SUPPORT_RECORD_READERS_H_
