// Arbitrary bytes as 1.0 records, read by the loader's two readers: the scanner of records
// as written takes exactly the records whose bytes are those that writing them gives,
// with the fields and the length that reading token by token gives (from each of the
// first bytes on), and the loader's reading of record after record, the input in pieces
// of several sizes, reads what the tokens alone read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "support/record_readers.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// The starts the scanner is tried from: enough for every record as written to begin at
// one of them, in two windows.
constexpr std::size_t kStarts = 130;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (std::size_t at = 0; at <= bytes.size() && at < kStarts; ++at) {
    if (std::optional<std::string> wrong = support::scanner_disagreement(bytes.substr(at))) {
      fail("from byte " + std::to_string(at) + ": " + *wrong);
    }
  }
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
    if (std::optional<std::string> wrong = support::loader_disagreement(bytes, piece)) fail(*wrong);
  }
  return 0;
}
