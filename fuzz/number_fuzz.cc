// parse_number against a reading of the number rule written out digit by digit: a number
// is wholly an optional sign and at least one decimal digit, and its value fits 32 bits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "fuzz/reference_rules.h"
#include "streams/fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view token(reinterpret_cast<const char*>(data), size);
  std::optional<int32_t> got = parse_number(token);
  std::optional<int32_t> expected = reference::number(token);
  if (got.has_value() != expected.has_value() || (got && *got != *expected)) {
    std::fprintf(stderr, "parse_number: got %s%lld, expected %s%lld\n", got ? "" : "none ",
                 got ? static_cast<long long>(*got) : 0LL, expected ? "" : "none ",
                 expected ? static_cast<long long>(*expected) : 0LL);
    std::abort();
  }
  return 0;
}
