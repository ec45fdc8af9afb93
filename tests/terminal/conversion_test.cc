// The conversion between the system's GBK and a UTF-8 terminal, on its own: the output
// converter keeps a character that a write cut in two and completes it with the next
// write; a typed token becomes GBK or is refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/conversion.h"
#include "streams/byte_stream.h"
#include "streams/token_reader.h"
#include "support/text.h"

namespace terminal_test {
namespace {

using support::gbk;

const std::string kText =
    "学号：12 姓名：张三\t上机时间：8:5\n本次上机时间为90分钟，消费金额为9.000000元\n";

std::string through_converter(const std::vector<std::string>& writes) {
  string_sink screen;
  {
    auto converter = make_utf8_sink(screen);
    for (const std::string& bytes : writes) EXPECT_TRUE(converter->write(bytes));
  }
  return screen.bytes();
}

TEST(Utf8Output, ConvertsACharacterCutBetweenTwoWrites) {
  const std::string bytes = gbk(kText);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    EXPECT_EQ(through_converter({bytes.substr(0, cut), bytes.substr(cut)}), kText)
        << "cut at " << cut;
  }
}

TEST(Utf8Output, ConvertsByteByByteWrites) {
  std::vector<std::string> writes;
  for (char byte : gbk(kText)) writes.emplace_back(1, byte);
  EXPECT_EQ(through_converter(writes), kText);
}

TEST(Utf8Output, ShowsBytesThatAreNotGbkAsQuestionMarks) {
  struct example {
    std::vector<std::string> writes;
    std::string shown;
  };
  const std::vector<example> examples{
      {{"a\xFF"
        "b"},
       "a?b"},
      {{"\xB3\n"}, "?\n"},                   // a lead byte without its trail byte
      {{"\xB3", "\n", gbk("张")}, "?\n张"},  // the same across writes
      {{"\xA1\x40"
        "x"},
       "?@x"},                       // a pair GBK does not assign
      {{gbk("张"), "\xB3"}, "张?"},  // cut short at the very end
  };
  for (const example& e : examples) {
    EXPECT_EQ(through_converter(e.writes), e.shown);
  }
}

TEST(Utf8Input, ConvertsTokensGbkHoldsAndRefusesTheRest) {
  struct example {
    std::string typed;
    std::optional<std::string> gbk_bytes;
  };
  const std::vector<example> examples{
      {"abc123", "abc123"},
      {"张三", gbk("张三")},
      {"一二三四五六七八九十", gbk("一二三四五六七八九十")},  // whole: the field cuts later
      {"１２·", gbk("１２·")},
      {"😀", std::nullopt},  // no GBK form
      {"张😀三", std::nullopt},
      {"\xE5\xBC", std::nullopt},      // a UTF-8 character cut short
      {"a\x80", std::nullopt},         // a stray continuation byte
      {"\xC0\xAF", std::nullopt},      // an overlong form of '/'
      {"\xED\xA0\x80", std::nullopt},  // a surrogate
      {gbk("王五"), std::nullopt},     // GBK bytes typed on a UTF-8 terminal
  };
  for (const example& e : examples) {
    EXPECT_EQ(utf8_to_gbk(e.typed), e.gbk_bytes) << e.typed;
  }
}

// The reader keeps the first token_reader::kMaxToken bytes of a longer token; a
// character cut by that limit is dropped, anywhere else a cut character is refused.
TEST(Utf8Input, DropsACharacterCutWhereTheReaderCutTheToken) {
  std::string characters;
  while (characters.size() + 3 <= token_reader::kMaxToken) characters += "张";
  const std::string head =
      characters + std::string("张").substr(0, token_reader::kMaxToken - characters.size());
  ASSERT_EQ(head.size(), token_reader::kMaxToken);
  EXPECT_EQ(utf8_to_gbk(head), gbk(characters));

  const std::string shorter = head.substr(0, head.size() - 3);  // still ends inside a character
  EXPECT_EQ(utf8_to_gbk(shorter), std::nullopt);

  const std::string with_emoji = "😀ab" + head.substr(6);
  ASSERT_EQ(with_emoji.size(), token_reader::kMaxToken);
  EXPECT_EQ(utf8_to_gbk(with_emoji), std::nullopt);
}

}  // namespace
}  // namespace terminal_test
