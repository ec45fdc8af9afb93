// Answers and record-file fields longer than the token reader keeps whole (4096 bytes):
// whether such a token is a number, and which, is decided by the whole token, however
// many leading zeros come before its digits.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "records/record_file.h"
#include "streams/byte_stream.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/text.h"
#include "versions/versions.h"

namespace faults {
namespace {

using support::gbk;
using support::menu;
using support::scratch_directory;

std::string zeros(std::size_t count) { return std::string(count, '0'); }

struct menu_answer_case {
  std::string name;
  std::string input;
  bool settles;  // the answer was taken as choice 2, which asks for a number
  friend void PrintTo(const menu_answer_case& c, std::ostream* os) { *os << c.name; }
};

class OverlongMenuAnswer : public testing::TestWithParam<menu_answer_case> {};

TEST_P(OverlongMenuAnswer, IsJudgedWhole) {
  const menu_answer_case& c = GetParam();
  scratch_directory dir("overlong-token-");
  memory_source in(c.input, 1000);
  string_sink out;
  int status;
  {
    console io(in, out);
    status = ambrit30_main(io, dir.path());
  }
  EXPECT_EQ(status, 0);
  // Choice 2 asks for a number, which 7 answers; anything else shows the menu again.
  std::string between = c.settles ? support::ask_settle : "";
  EXPECT_TRUE(out.bytes() == gbk(menu() + between + menu() + support::closing))
      << "output of " << out.bytes().size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OverlongMenuAnswer,
    testing::Values(
        menu_answer_case{"zeros_then_letters", zeros(4096) + "abc\n0\n", false},
        menu_answer_case{"zeros_then_a_digit_then_letters", zeros(4095) + "2abc\n0\n", false},
        menu_answer_case{"zeros_then_too_many_digits", zeros(5000) + "99999999999\n0\n", false},
        menu_answer_case{"letters_far_behind", "2" + std::string(5000, 'x') + "\n0\n", false},
        menu_answer_case{"zeros_then_a_digit", zeros(5000) + "2\n7\n0\n", true},
        menu_answer_case{"sign_and_many_zeros", "+" + zeros(100000) + "2\n7\n0\n", true}),
    [](const auto& info) { return info.param.name; });

TEST(OverlongFileField, IsJudgedWhole) {
  struct file_case {
    std::string file;
    std::vector<int32_t> nos;
  };
  for (const file_case& c : std::vector<file_case>{
           {zeros(5000) + "7 c1 A 1 2 3 4\n", {7}},
           {"-" + zeros(9000) + "8 c1 A 1 2 3 4\n", {-8}},
           {"1 c1 A 1 2 3 4 " + zeros(4500) + "x c2 B 1 2 3 4\n", {1}},
       }) {
    scratch_directory dir("overlong-token-");
    support::write_file(dir.path() / "student.txt", c.file);
    std::vector<int32_t> nos;
    for (const student10& record : studebt_open(dir.path())) nos.push_back(record.no);
    EXPECT_EQ(nos, c.nos) << "a file of " << c.file.size() << " bytes";
  }
}

}  // namespace
}  // namespace faults
