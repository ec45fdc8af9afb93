// Settlement: the minutes of a period of use and their price at 0.1 yuan a minute, in
// single precision as the bill line shows it, and the bill lines for one student.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/operations.h"
#include "console/settlement.h"
#include "records/record_list.h"
#include "records/student.h"
#include "streams/byte_stream.h"
#include "support/text.h"

namespace {

using support::gbk;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The price as "%f" shows it.
std::string shown(float price) {
  // Room for any finite float: the largest takes 39 digits, a point and six decimals, so 48
  // characters with the sign and the closing null.
  char text[64];
  // Widening to double is exact, so the text keeps the float's own rounding: 1439 minutes show as
  // 143.900009, not 143.900000.
  std::snprintf(text, sizeof text, "%f", static_cast<double>(price));
  return text;
}

struct period_case {
  int32_t on_hour, on_minute, off_hour, off_minute;
  // Needs 64 bits: 35791395 hours are 2147483700 minutes, 53 more than an int32_t holds.
  int64_t minutes;
  const char* price;
};

// Minutes are the end less the start, each as hour * 60 + minute: 615 - 510 = 105 in the first
// row. Out-of-range times and negative results are kept as they are, so 25:70 to 0:00 gives -1570.
// The billing tests pick rows by index, so add new ones at the end.
const period_case kPeriods[] = {
    {8, 30, 10, 15, 105, "10.500000"},
    {9, 50, 11, 5, 75, "7.500000"},
    {0, 0, 23, 59, 1439, "143.900009"},
    {12, 0, 12, 0, 0, "0.000000"},
    {10, 0, 9, 30, -30, "-3.000000"},
    {8, 5, 8, 6, 1, "0.100000"},
    {25, 70, 0, 0, -1570, "-157.000000"},
    // Hours near the 32-bit limit: the minutes are the true figure, not a wrapped one.
    {0, 0, 35791395, 0, 2147483700, "214748368.000000"},
    {0, 0, kMax, 59, 128849018879, "12884901888.000000"},
    {kMax, 59, kMin, 0, -257698037759, "-25769803776.000000"},
    {0, kMin, 0, kMax, 4294967295, "429496736.000000"},
};

template <class Record>
Record period(const period_case& c) {
  // Fills in the four times only; a test that bills the record sets its number itself.
  Record record;
  record.on_hour = c.on_hour;
  record.on_minute = c.on_minute;
  record.off_hour = c.off_hour;
  record.off_minute = c.off_minute;
  return record;
}

TEST(Settlement, MinutesAndPriceOfAPeriod) {
  for (const period_case& c : kPeriods) {
    EXPECT_EQ(minutes_used(period<student>(c)), c.minutes)
        << c.on_hour << ":" << c.on_minute << " to " << c.off_hour << ":" << c.off_minute;
    EXPECT_EQ(minutes_used(period<student10>(c)), c.minutes);
    // Priced from the table's minutes, so a wrong count above does not fail this check too.
    EXPECT_EQ(shown(price_of(c.minutes)), c.price) << c.minutes << " minutes";
  }
}

std::string bill_line(int64_t minutes, const char* price) {
  return gbk("本次上机时间为" + std::to_string(minutes) + "分钟，消费金额为" + price +
             "元(注：上机0.1元/分钟)\n");
}

TEST(Settlement, EndMoneyBillsEveryRecordOfTheNumberInListOrder) {
  record_list<student> list;
  // Number 7 stands on both sides of 8, and its minutes (105, 128849018879, -30) are in no sorted
  // order, so only a full walk in list order gives the expected bill.
  const std::vector<std::pair<int32_t, period_case>> records = {
      {7, kPeriods[0]}, {8, kPeriods[2]}, {7, kPeriods[8]}, {7, kPeriods[4]}};
  for (const auto& [no, times] : records) {
    student record = period<student>(times);
    record.no = no;
    list.append(record);
  }
  struct asked_case {
    std::string input;
    std::string output;
  };
  const std::string prompt = gbk("请输入学号：\n");
  // A number without records gets the prompt alone, and input that is no number is prompted for
  // again.
  const asked_case cases[] = {
      {"7\n", prompt + bill_line(105, "10.500000") + bill_line(128849018879, "12884901888.000000") +
                  bill_line(-30, "-3.000000")},
      {"8\n", prompt + bill_line(1439, "143.900009")},
      {"9\n", prompt},
      {"x\n8\n", prompt + prompt + bill_line(1439, "143.900009")},
  };
  for (const asked_case& c : cases) {
    memory_source in(c.input);
    string_sink out;
    {
      // The inner block destroys the console before the output is compared, so anything written on
      // destruction counts as well.
      console io(in, out);
      end_money(io, list);
    }
    EXPECT_EQ(out.bytes(), c.output) << "input " << c.input;
  }
}

TEST(Settlement, EndMoneyOfAOneRecordTextClassList) {
  record_list<student10> list;
  student10 record = period<student10>(kPeriods[1]);
  record.no = 3;
  record.classno.assign("c3");
  list.append(record);
  memory_source in("3\n");
  string_sink out;
  {
    console io(in, out);
    end_money(io, list);
  }
  EXPECT_EQ(out.bytes(), gbk("请输入学号：\n") + bill_line(75, "7.500000"));
}

}  // namespace
