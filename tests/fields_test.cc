// The token rules that fill a record: what counts as a number, and how a text token is
// cut to the 19 bytes of a text field without splitting a GBK character.
#include "records/fields.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/text.h"

namespace {

using support::gbk;
using support::repeat;

struct number_case {
  std::string token;
  std::optional<int32_t> expected;
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

const number_case kNumberCases[] = {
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
};

TEST(ParseNumber, WholeTokenOfSignAndDigitsThatFitsInt32) {
  for (const number_case& c : kNumberCases) {
    EXPECT_EQ(parse_number(c.token), c.expected) << "token \"" << c.token << "\"";
  }
}

struct cut_case {
  const char* what;
  std::string token;
  std::string kept;
};

std::vector<cut_case> cut_cases() {
  const std::string zhong = gbk("中");  // one Chinese character, two bytes
  const std::string nine = repeat(zhong, 9);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 bytes
  return {
      {"empty", "", ""},
      {"19 ASCII bytes fit", alphabet.substr(0, 19), alphabet.substr(0, 19)},
      {"20 ASCII bytes are cut at 19", alphabet.substr(0, 20), alphabet.substr(0, 19)},
      {"25 ASCII bytes are cut at 19", alphabet, alphabet.substr(0, 19)},
      {"nine Chinese characters (18 bytes) fit", nine, nine},
      {"ten Chinese characters are cut at 18", repeat(zhong, 10), nine},
      {"a lead byte at position 18 is cut before it", repeat("a", 18) + zhong,
       repeat("a", 18)},
      {"one ASCII byte and nine characters fill 19 bytes", "a" + nine, "a" + nine},
      // The byte at 18 is a trail byte in the 0x81-0xFE range: only counting from the
      // start tells it from a lead byte.
      {"a trail byte at position 18 keeps its character", "a" + repeat(zhong, 10),
       "a" + nine},
      {"trail bytes below 0x80 count with their lead byte",
       repeat("\x81\x40", 9) + "xyz", repeat("\x81\x40", 9) + "x"},
      {"bytes after a NUL are dropped", std::string("ab\0cd", 5), "ab"},
      {"a NUL first leaves nothing", std::string("\0abc", 4), ""},
      {"a NUL after the 19th byte changes nothing", alphabet + std::string("\0z", 2),
       alphabet.substr(0, 19)},
      {"a character before a NUL stays whole", zhong + std::string("\0", 1) + zhong, zhong},
  };
}

TEST(TextField, KeepsAtMost19BytesWithoutSplittingACharacter) {
  for (const cut_case& c : cut_cases()) {
    text_field field(c.token);
    EXPECT_EQ(field.view(), c.kept) << c.what;
    EXPECT_LE(field.view().size(), text_field::kMaxBytes) << c.what;
  }
}

TEST(TextField, AssigningAShorterTokenLeavesNothingOfTheLongerOne) {
  text_field field("Zhangsanfeng");
  field.assign("Li");
  EXPECT_EQ(field.view(), "Li");
  EXPECT_EQ(field, text_field("Li"));
  EXPECT_NE(field, text_field("Lin"));
  EXPECT_NE(field, text_field("L"));
}

TEST(TextField, DefaultIsEmpty) {
  text_field field;
  EXPECT_EQ(field.view(), "");
  EXPECT_EQ(field, text_field(""));
}

}  // namespace
