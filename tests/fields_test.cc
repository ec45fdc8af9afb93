// The token rules that fill a record: what counts as a number, and how a text token is
// cut to the 19 bytes of a text field without splitting a GBK character.
#include "records/fields.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "number_tokens.h"
#include "support/text.h"

namespace {

using support::gbk;
using support::repeat;

TEST(ParseNumber, WholeTokenOfSignAndDigitsThatFitsInt32) {
  for (const number_case& c : number_cases()) {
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

// A short token stored in place holds what assign() holds, NUL bytes behind it included,
// whatever bytes follow the token in the buffer it lies in.
TEST(TextField, ShortTokenStoredInPlaceHoldsTheBytesOfAssign) {
  for (char behind : {'\xFF', 'x', '\0'}) {
    for (std::size_t length = 1; length <= text_field::kMaxBytes; ++length) {
      std::string buffer = repeat(gbk("中"), 10).substr(0, length) + std::string(text_field::kSize, behind);
      const std::string_view token(buffer.data(), length);
      text_field in_place("Zhangsanfengwuji");
      in_place.assign_short(buffer.data(), length);
      const text_field assigned(token);
      EXPECT_EQ(in_place.storage(), assigned.storage()) << length << " bytes";
      EXPECT_EQ(in_place.view(), token) << length << " bytes";
    }
  }
}

TEST(TextField, DefaultIsEmpty) {
  text_field field;
  EXPECT_EQ(field.view(), "");
  EXPECT_EQ(field, text_field(""));
}

}  // namespace
