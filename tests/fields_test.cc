// The token rules that fill a record: what counts as a number, and how a text token is
// cut to the 19 bytes of a text field without splitting a GBK character.
#include "streams/fields.h"

#include <cstddef>
#include <cstdint>
#include <limits>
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

// scan_number() as the token reader takes it: over a token and the bytes behind it, it
// ends at the token's end, followed by white space, exactly when the token is a number;
// in the written form only when the token is also the number as the writers put it.
TEST(ScanNumber, EndsWithTheTokenExactlyWhenItIsANumberOfThatForm) {
  for (const number_case& c : number_cases()) {
    const bool written = c.expected && std::to_string(*c.expected) == c.token;
    for (const char* behind : {" ", "\n1", "\r\n"}) {
      const std::string held = c.token + behind;
      for (number_form form : {number_form::any, number_form::written}) {
        const bool wanted = form == number_form::any ? c.expected.has_value() : written;
        int32_t value = -12345;
        const char* past = scan_number(held.data(), held.data() + held.size(), value, form);
        const bool ends_with_token = past == held.data() + c.token.size();
        EXPECT_EQ(ends_with_token, wanted)
            << "\"" << c.token << "\", written " << (form == number_form::written);
        if (ends_with_token && c.expected) {
          EXPECT_EQ(value, *c.expected) << "\"" << c.token << "\"";
        }
        if (past == nullptr) {
          EXPECT_EQ(value, -12345) << "\"" << c.token << "\"";
        }
      }
    }
  }
}

// The bytes at hand in the token reader's buffer, `bytes`, and where a number it takes
// from them ends (0: none, as for a token that may go on in the next read).
struct scan_case {
  std::string bytes;
  std::size_t any;
  std::size_t written;
  int32_t value;
};

TEST(ScanNumber, TakesANumberThatEndsAtWhiteSpaceInsideTheBytes) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const scan_case cases[] = {
      {"0 ", 1, 1, 0},
      {"7\n", 1, 1, 7},
      {"-7\t", 2, 2, -7},
      {"+7\r", 2, 0, 7},
      {"-0\v", 2, 0, 0},
      {"+0\f", 2, 0, 0},
      {"12 34 ", 2, 2, 12},
      {"99999999 ", 8, 8, 99999999},
      {"100000000 ", 9, 9, 100000000},
      {"1000000000 ", 10, 10, 1000000000},
      {"2147483647 ", 10, 10, kMax},
      {"+2147483647 ", 11, 0, kMax},
      {"-2147483648 ", 11, 11, kMin},
      {"-2147483647 ", 11, 11, kMin + 1},
      {"00 ", 2, 0, 0},
      {"007 ", 3, 0, 7},
      {"-007 ", 4, 0, -7},
      {"2147483648 ", 0, 0, 0},
      {"-2147483649 ", 0, 0, 0},
      {"4294967296 ", 0, 0, 0},
      {"9999999999 ", 0, 0, 0},
      {"12345678901 ", 0, 0, 0},
      {"18446744073709551617 ", 0, 0, 0},
      {"+ ", 0, 0, 0},
      {"- ", 0, 0, 0},
      {"+-5 ", 0, 0, 0},
      {"5- ", 0, 0, 0},
      {"12abc ", 0, 0, 0},
      {"1.5 ", 0, 0, 0},
      {std::string("12\0 ", 4), 0, 0, 0},
      {"\xA3\xB1 ", 0, 0, 0},
      // A token that runs to the end of the bytes at hand may go on in the next read.
      {"12", 0, 0, 0},
      {"-5", 0, 0, 0},
  };
  for (const scan_case& c : cases) {
    for (number_form form : {number_form::any, number_form::written}) {
      const std::size_t taken = form == number_form::any ? c.any : c.written;
      const char* end = c.bytes.data() + c.bytes.size();
      int32_t value = -12345;
      const char* past = scan_number(c.bytes.data(), end, value, form);
      const bool took = past != nullptr && past != end && white_space(*past);
      const std::string what =
          "\"" + c.bytes + "\", written " + std::to_string(form == number_form::written);
      if (taken == 0) {
        EXPECT_FALSE(took) << what;
      } else {
        ASSERT_TRUE(took) << what;
        EXPECT_EQ(past - c.bytes.data(), static_cast<std::ptrdiff_t>(taken)) << what;
        EXPECT_EQ(value, c.value) << what;
      }
    }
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
      {"a lead byte at position 18 is cut before it", repeat("a", 18) + zhong, repeat("a", 18)},
      {"one ASCII byte and nine characters fill 19 bytes", "a" + nine, "a" + nine},
      // The byte at 18 is a trail byte in the 0x81-0xFE range: only counting from the
      // start tells it from a lead byte.
      {"a trail byte at position 18 keeps its character", "a" + repeat(zhong, 10), "a" + nine},
      {"trail bytes below 0x80 count with their lead byte", repeat("\x81\x40", 9) + "xyz",
       repeat("\x81\x40", 9) + "x"},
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
      std::string buffer =
          repeat(gbk("中"), 10).substr(0, length) + std::string(text_field::kSize, behind);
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
