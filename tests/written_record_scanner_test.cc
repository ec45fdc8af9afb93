// The loader's two readers of a record on the same bytes: the scanner takes exactly the
// records whose bytes are those that writing them gives (with a white-space byte behind
// them), and each with the fields and the length that reading token by token gives; the
// loader's reading of record after record, which joins the two, reads what the tokens
// alone read. Tricky records from a table, and records put together from pieces of every
// kind by a generator with a fixed seed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_format.h"
#include "support/record_readers.h"
#include "support/text.h"

namespace {

const std::string kNul(1, '\0');

// The two readers agree on the record at every start in `bytes`, and the loader reads
// record after record as the tokens do, however the input comes in.
void expect_agreement(const std::string& bytes) {
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    ASSERT_EQ(support::scanner_disagreement(std::string_view(bytes).substr(at)), std::nullopt)
        << "from byte " << at << " of " << support::readable(bytes);
  }
  for (std::size_t piece :
       {std::size_t{1}, std::size_t{13}, std::size_t{64}, std::size_t{1} << 16}) {
    ASSERT_EQ(support::loader_disagreement(bytes, piece), std::nullopt) << support::readable(bytes);
  }
}

TEST(WrittenRecordScanner, TakesTheRecordsAsWrittenAsTheTokensReadThem) {
  const std::string longest = "-2147483648 " + std::string(19, 'k') + " " + std::string(19, 'n') +
                              " -2147483648 -2147483648 -2147483648 " + "-2147483648";
  const std::string cases[] = {
      "7 c3 Li 8 30 10 15\n",
      "7 c3 Li 8 30 10 15 8 c3 Wu 9 0 9 5\n",
      "  \n\t7 c3 Li 8 30 10 15\n",          // white space before the record
      "7 c3 Li 8 30 10 15",                  // no byte behind the last field
      "7 c3 Li 8 30 10 15\t",                // any white space ends the record
      "7 c3 Li 8 30 10 15" + kNul,           // but no NUL byte
      "7  c3 Li 8 30 10 15\n",               // two spaces
      "7\tc3 Li 8 30 10 15\n",               // another separator
      "7  Li 8 30 10 15 8 c3 Wu 9 0 9 5\n",  // a field missing
      "7 c3 Li 8 30\n10 15\n",               // a line end inside the record
      "7 c3 Li 8 30 10\n",                   // a field short
      "+7 c3 Li 8 30 10 15\n",               // numbers not as written
      "07 c3 Li 8 30 10 15\n",
      "-0 c3 Li 8 30 10 15\n",
      "7 c3 Li 8 30 10 2147483648\n",  // out of range
      "7 c3 Li 8 30 10 -2147483649\n",
      "7 c3 Li 8 30 10 1x\n",
      "x c3 Li 8 30 10 15\n",
      "7 c3 " + std::string(19, 'k') + " 8 30 10 15\n",  // the longest text
      "7 c3 " + std::string(20, 'k') + " 8 30 10 15\n",  // one byte more
      "7 c3 L" + kNul + "i 8 30 10 15\n",                // a NUL byte in a text
      "7 " + kNul + "c3 Li 8 30 10 15\n",
      "7 c\x01\x1f"
      "3 \x7f\x80\xff 8 30 10 15\n",  // control and high bytes
      "7 c3 " + support::gbk("欧阳东方明月清风长") + " 8 30 10 15\n",
      longest + "\n",  // the longest record
      longest + " " + longest + "\n",
      std::string(70, ' ') + longest + "\n",  // across the windows
      "7 c3 Li 8 30 10 15 " + longest,        // the last cut short
      "",
      " ",
  };
  for (const std::string& bytes : cases) {
    expect_agreement(bytes);
    if (HasFatalFailure()) return;
  }
}

// Records put together at random from the pieces a record of the file may have, and many
// it may not: fields mostly as written, and now and then of the other kind or not as
// written; separators mostly those of the format; records one behind the other, the
// last sometimes cut short.
class record_generator {
 public:
  std::string bytes() {
    std::string text;
    if (one_in(8)) text += pick(separators_);
    const int records = 1 + static_cast<int>(next() % 5);
    for (int r = 0; r < records; ++r) {
      if (r > 0) text += one_in(6) ? pick(separators_) : std::string(1, record_end10(false));
      text += record();
    }
    if (!one_in(6)) text += kLineEnd;
    if (one_in(5)) text.resize(next() % (text.size() + 1));
    return text;
  }

 private:
  struct pieces {
    std::vector<std::string> written;
    std::vector<std::string> other;
  };

  std::string record() {
    std::string text;
    for (std::size_t field = 0; field < kRecordFields; ++field) {
      if (field > 0) text += one_in(12) ? pick(separators_) : std::string(1, kFieldSeparator);
      const bool is_text = field == 1 || field == 2;
      const pieces& kind = is_text != one_in(12) ? texts_ : numbers_;
      text += one_in(10) ? pick(kind.other) : pick(kind.written);
    }
    return text;
  }

  std::uint32_t next() { return static_cast<std::uint32_t>(random_()); }
  bool one_in(std::uint32_t n) { return next() % n == 0; }
  std::string pick(const std::vector<std::string>& from) { return from[next() % from.size()]; }

  std::mt19937 random_{20240501};
  const pieces numbers_ = {
      {"0", "7", "-1", "59", "2147483647", "-2147483648", "20236357", "100000000"},
      {"+5", "08", "-0", "00", "2147483648", "-2147483649", "99999999999", "1x", "-", "1" + kNul,
       ""},
  };
  const pieces texts_ = {
      {"c3", "L", "7", std::string(8, 'k'), std::string(16, 'k'), std::string(19, 'k'),
       support::gbk("张伟"), support::gbk("欧阳东方明月清风长") + "x", "\x80\xff", "\x7f\x10",
       "a\x01\x1f"
       "b"},
      {std::string(20, 'k'), std::string(20, '\xd6'), "Li" + kNul + "Wu", kNul + "Li", "L" + kNul,
       ""},
  };
  const std::vector<std::string> separators_ = {"  ",   "\t", "\n",   "\r\n", "\v",  "\f",
                                                "\x01", kNul, "\x1f", "",     " \n "};
};

TEST(WrittenRecordScanner, AgreesWithTheTokensOnGeneratedRecords) {
  record_generator generate;
  for (int i = 0; i < 3000 && !::testing::Test::HasFatalFailure(); ++i) {
    expect_agreement(generate.bytes());
  }
}

}  // namespace
