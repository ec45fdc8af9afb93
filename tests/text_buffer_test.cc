// The output buffer: numbers exactly as printf's "%d" and "%f" show them, output of any
// size reaching the sink whole and in order, and a failed write being reported.
#include "streams/text_buffer.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "streams/byte_stream.h"
#include "support/text.h"

namespace {

using support::repeat;

std::string printf_fixed(double value) {
  int length = std::snprintf(nullptr, 0, "%f", value);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, "%f", value);
  return text;
}

std::string printf_integer(int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  return text;
}

TEST(TextBuffer, IntegersAsPrintfShowsThem) {
  const int64_t values[] = {0,
                            1,
                            -1,
                            9,
                            10,
                            -10,
                            105,
                            1439,
                            std::numeric_limits<int32_t>::max(),
                            std::numeric_limits<int32_t>::min(),
                            int64_t{std::numeric_limits<int32_t>::max()} * 60 + 59,
                            std::numeric_limits<int64_t>::max(),
                            std::numeric_limits<int64_t>::min()};
  for (int64_t value : values) {
    string_sink sink;
    text_buffer out(sink);
    out.put_integer(value);
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(sink.bytes(), printf_integer(value));
  }
  for (int32_t value :
       {0, -5, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    string_sink sink;
    text_buffer out(sink);
    out.put(value);
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(sink.bytes(), printf_integer(value));
  }
}

// Up to eight digits are written from a table of digit pairs, in halves of four; longer
// numbers and negative ones go another way. Every count of digits is tried at both of its
// ends, on each way in: a whole number, a record's field, and the formatter itself.
TEST(TextBuffer, IntegersAtEveryCountOfDigitsAsPrintfShowsThem) {
  std::vector<int64_t> values = {0,
                                 std::numeric_limits<int32_t>::min(),
                                 std::numeric_limits<int32_t>::min() + 1,
                                 std::numeric_limits<int32_t>::max() - 1,
                                 std::numeric_limits<int32_t>::max(),
                                 std::numeric_limits<int64_t>::min(),
                                 std::numeric_limits<int64_t>::max()};
  for (int64_t power = 1;; power *= 10) {
    for (int64_t value : {power - 1, power, power + 1}) {
      values.push_back(value);
      values.push_back(-value);
    }
    if (power > std::numeric_limits<int64_t>::max() / 10) break;
  }
  for (int64_t value : values) {
    const std::string expected = printf_integer(value);
    char at[text_buffer::kLongestInteger];
    EXPECT_EQ(std::string(at, text_buffer::write_integer(at, value)), expected);

    string_sink sink;
    text_buffer out(sink);
    out.put_integer(value);
    if (value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max()) {
      const auto field = static_cast<int32_t>(value);
      out.put(' ');
      out.put(field);
      out.put(' ');
      out.commit(text_buffer::write_field(out.reserve(text_buffer::kLongestInteger), field));
      ASSERT_TRUE(out.flush());
      EXPECT_EQ(sink.bytes(), expected + " " + expected + " " + expected);
    } else {
      ASSERT_TRUE(out.flush());
      EXPECT_EQ(sink.bytes(), expected);
    }
  }
}

TEST(TextBuffer, FixedAsPrintfShowsTheWidenedFloat) {
  const float tariff = 0.1f;
  const double values[] = {
      0.0,
      -0.0,
      0.1f,
      1439 * tariff,  // 143.900009: the single-precision product shows its error
      105 * tariff,
      75 * tariff,
      -30 * tariff,
      1 * tariff,
      -1 * tariff,
      7 * tariff,
      123456789 * tariff,
      static_cast<float>(int64_t{2147483647} * 60 + 59) * tariff,
      -static_cast<float>(int64_t{4294967295} * 60 + 59) * tariff,
      0.0000004,   // rounds to 0.000000
      0.0000006,   // rounds to 0.000001
      -0.0000004,  // printf keeps the sign: -0.000000
      0.9999996,
      2.5,
      1e15,
      FLT_MAX,
      -FLT_MAX,
      FLT_MIN,
      DBL_MAX,
      -DBL_MAX,  // the longest "%f" text of any double
      DBL_MIN,
  };
  for (double value : values) {
    string_sink sink;
    text_buffer out(sink);
    out.put_fixed(value);
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(sink.bytes(), printf_fixed(value)) << "value " << value;
  }
}

TEST(TextBuffer, KnownPricesPrintAsTheTariffTable) {
  struct price_case {
    int64_t minutes;
    const char* text;
  };
  const price_case cases[] = {
      {105, "10.500000"}, {75, "7.500000"},   {1439, "143.900009"},
      {0, "0.000000"},    {-30, "-3.000000"},
  };
  for (const price_case& c : cases) {
    string_sink sink;
    text_buffer out(sink);
    out.put_fixed(static_cast<float>(c.minutes) * 0.1f);
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(sink.bytes(), c.text) << c.minutes << " minutes";
  }
}

// Everything put, in order, whatever the sizes, even for the smallest buffer.
TEST(TextBuffer, OutputLargerThanTheCapacityArrivesWholeAndInOrder) {
  for (std::size_t capacity : {std::size_t{0}, std::size_t{512}, std::size_t{4096}}) {
    string_sink sink;
    text_buffer out(sink, capacity);
    std::string expected;
    auto put = [&](std::string_view bytes) {
      out.put(bytes);
      expected.append(bytes);
    };
    put(repeat("a", 300));
    put(repeat("b", 300));   // does not fit behind the first
    put(repeat("c", 5000));  // larger than the whole buffer
    for (int i = 0; i < 2000; ++i) {
      out.put(static_cast<char>('0' + i % 10));
      expected.push_back(static_cast<char>('0' + i % 10));
    }
    for (int i = 0; i < 500; ++i) {
      out.put_integer(std::numeric_limits<int64_t>::min() + i);
      expected += printf_integer(std::numeric_limits<int64_t>::min() + i);
      out.put_fixed(-DBL_MAX);
      expected += printf_fixed(-DBL_MAX);
      put(" ");
    }
    put(repeat("d", 511));
    put(repeat("e", 512));
    put(repeat("f", 513));
    put("");
    EXPECT_TRUE(out.flush());
    EXPECT_EQ(sink.bytes().size(), expected.size()) << "capacity " << capacity;
    EXPECT_EQ(sink.bytes(), expected) << "capacity " << capacity;
  }
}

TEST(TextBuffer, NothingReachesTheSinkBeforeAFlushWhileItFits) {
  string_sink sink;
  text_buffer out(sink, 4096);
  out.put("prompt");
  out.put_integer(12);
  out.put_fixed(1.5);
  EXPECT_EQ(sink.bytes(), "");
  EXPECT_TRUE(out.flush());
  EXPECT_EQ(sink.bytes(), "prompt121.500000");
  EXPECT_TRUE(out.flush());  // nothing more to write
  EXPECT_EQ(sink.bytes(), "prompt121.500000");
}

// A sink whose writes fail from the `fail_at`th write on (counting from 0), or only
// that one when `once`.
class failing_sink final : public byte_sink {
 public:
  failing_sink(int fail_at, bool once) : fail_at_(fail_at), once_(once) {}
  bool write(std::string_view bytes) override {
    int index = writes++;
    bool fails = once_ ? index == fail_at_ : index >= fail_at_;
    if (!fails) bytes_.append(bytes);
    return !fails;
  }
  int writes = 0;
  const std::string& bytes() const { return bytes_; }

 private:
  int fail_at_;
  bool once_;
  std::string bytes_;
};

TEST(TextBuffer, FailedWriteMakesFlushReportFalseFromThenOn) {
  failing_sink sink(0, true);
  text_buffer out(sink);
  out.put("lost");
  EXPECT_TRUE(out.ok());  // nothing written yet
  EXPECT_FALSE(out.flush());
  EXPECT_FALSE(out.ok());
  out.put("later");
  EXPECT_FALSE(out.flush());  // the later write succeeds, the earlier loss stays reported
  EXPECT_EQ(sink.bytes(), "later");
}

TEST(TextBuffer, FailedWriteOfOversizeOutputIsReported) {
  failing_sink sink(0, false);
  text_buffer out(sink, 512);
  out.put(repeat("x", 2000));  // too large for the buffer: written at once
  EXPECT_FALSE(out.flush());
  EXPECT_GE(sink.writes, 1);
}

TEST(TextBuffer, FailureWhileMakingRoomIsReported) {
  failing_sink sink(0, true);
  text_buffer out(sink, 512);
  out.put(repeat("x", 500));
  out.put(repeat("y", 100));  // makes room by writing the x's, which fails
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(sink.bytes(), repeat("y", 100));
}

}  // namespace
