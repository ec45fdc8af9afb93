// Tokens and the number each one is by the number rule, or none: wholly an optional sign
// and at least one decimal digit, of a value that fits a 32-bit signed integer. Every way
// the system reads a number must agree with this table.
#ifndef TESTS_NUMBER_TOKENS_H_
#define TESTS_NUMBER_TOKENS_H_

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

struct number_case {
  std::string token;
  std::optional<int32_t> expected;
};

inline const std::vector<number_case>& number_cases() {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  static const std::vector<number_case> cases = {
      {"0", 0},
      {"7", 7},
      {"-7", -7},
      {"+7", 7},
      {"-0", 0},
      {"+0", 0},
      {"007", 7},
      {"-007", -7},
      {"+007", 7},
      {"00", 0},
      {"-00", 0},
      {"0000000000000000000000042", 42},  // leading zeros beyond the width of any int
      {"-00000000002147483648", kMin},
      {"+00000000002147483647", kMax},
      {"00000000002147483648", std::nullopt},
      {"00000000000000000000099999999999", std::nullopt},
      {"2147483647", kMax},
      {"+2147483647", kMax},
      {"-2147483648", kMin},
      {"2147483648", std::nullopt},
      {"+2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999", std::nullopt},
      {"-99999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {"-+5", std::nullopt},
      {"--5", std::nullopt},
      {"++5", std::nullopt},
      {"5-", std::nullopt},
      {"12abc", std::nullopt},
      {"abc", std::nullopt},
      {"a12", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {std::string("12\0", 3), std::nullopt},
      {"\xA3\xB1", std::nullopt},  // full-width digit one in GBK
      // Ten digits, the most a 32-bit number takes, on either side of its ends.
      {"1000000000", 1000000000},
      {"-1000000000", -1000000000},
      {"2147483646", kMax - 1},
      {"-2147483647", kMin + 1},
      {"4294967295", std::nullopt},
      {"4294967296", std::nullopt},
      {"9999999999", std::nullopt},
      {"-9999999999", std::nullopt},
      // Twenty digits and more: a sum of them no longer fits 64 bits either.
      {"18446744073709551615", std::nullopt},
      {"18446744073709551617", std::nullopt},
      {"-18446744073709551617", std::nullopt},
      {"99999999999999999999999999999", std::nullopt},
      // Longer than the token reader keeps of a token.
      {std::string(5000, '0') + "7", 7},
      {"-" + std::string(9000, '0') + "8", -8},
      {std::string(4096, '0') + "abc", std::nullopt},
      {std::string(5000, '0') + "99999999999", std::nullopt},
      {"+" + std::string(100000, '0') + "2", 2},
      {"1" + std::string(5000, '0'), std::nullopt},
  };
  return cases;
}

#endif  // TESTS_NUMBER_TOKENS_H_
