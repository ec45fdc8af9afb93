// parse_number against a reading of the number rule written out digit by digit: a number
// is wholly an optional sign and at least one decimal digit, and its value fits 32 bits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "records/fields.h"

namespace {

std::optional<int64_t> reference_number(std::string_view token) {
  std::size_t at = 0;
  bool negative = false;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) negative = token[at++] == '-';
  if (at == token.size()) return std::nullopt;
  // Saturates far above the 32-bit range, so that it stays out of range once it leaves it.
  constexpr int64_t kFarOut = int64_t{1} << 40;
  int64_t value = 0;
  for (; at < token.size(); ++at) {
    if (token[at] < '0' || token[at] > '9') return std::nullopt;
    value = value * 10 + (token[at] - '0');
    if (value > kFarOut) value = kFarOut;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view token(reinterpret_cast<const char*>(data), size);
  std::optional<int32_t> got = parse_number(token);
  std::optional<int64_t> expected = reference_number(token);
  if (got.has_value() != expected.has_value() || (got && *got != *expected)) {
    std::fprintf(stderr, "parse_number: got %s%lld, expected %s%lld\n", got ? "" : "none ",
                 got ? static_cast<long long>(*got) : 0LL, expected ? "" : "none ",
                 expected ? static_cast<long long>(*expected) : 0LL);
    std::abort();
  }
  return 0;
}
