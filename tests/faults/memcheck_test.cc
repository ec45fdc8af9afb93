// Each program under valgrind's memcheck through one long dialogue that takes every
// choice: no invalid read or write, no use of an unset value, and nothing definitely or
// indirectly lost at the end. Skipped without valgrind and in the sanitizer build, whose
// programs valgrind cannot run.
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/child.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/text.h"

namespace faults {
namespace {

using support::gbk;

constexpr int kRecords = 2000;
constexpr int kMemcheckError = 99;

// Entry of kRecords records; four of them carry each student number. The class is a
// number, or a text for 1.0.
std::string entry(bool text_class) {
  std::string input = "1\n";
  for (int i = 1; i <= kRecords; ++i) {
    input += std::to_string(i % 500) + (text_class ? " c" : " ") + std::to_string(i % 9) + " Name" +
             std::to_string(i) + " 8 " + std::to_string(i % 60) + " 10 15 " +
             (i == kRecords ? "0" : "1") + "\n";
  }
  return input;
}

// Every choice once or more, with answers that are not numbers and overlong names among
// them; the last choice leaves.
std::string every_choice(bool text_class) {
  std::string cls = text_class ? "c3" : "3";
  std::string overlong = gbk("一二三四五六七八九十") + "abcdefghij";
  return entry(text_class) + "2\n7\n3\n8\n4\n" + cls + "\n5\nName9\n5\n" + overlong +
         "\n6\nabc\n7\n1 2 3 4\n1 2 x\n1 2 3 4\n5 6 7 8\n9 10 11 12\n7\n777 " + cls + " " +
         overlong +
         " 1 2 3 4\n8\n7\n8\n-5\n9\n"
         "12abc\n99999999999\n10\n-1\n" +
         entry(text_class) + "9\n3\n777\n0\n";
}

class Memcheck : public testing::TestWithParam<std::string> {};

TEST_P(Memcheck, FindsNoErrorAndNoLeak) {
  if (LAB_SANITIZED) GTEST_SKIP() << "valgrind cannot run sanitizer builds";
  std::string valgrind = LAB_VALGRIND;
  if (valgrind.empty() || valgrind.ends_with("NOTFOUND") || ::access(valgrind.c_str(), X_OK) != 0) {
    GTEST_SKIP() << "valgrind is not installed";
  }
  const std::string& program = GetParam();
  support::scratch_directory scratch("memcheck-");
  support::child_setup setup = support::run_in(valgrind, scratch.path());
  setup.arguments = {"--quiet",
                     "--error-exitcode=" + std::to_string(kMemcheckError),
                     "--leak-check=full",
                     "--show-leak-kinds=definite,indirect",
                     "--errors-for-leak-kinds=definite,indirect",
                     "--track-origins=yes",
                     support::built_program(program).string()};
  support::child run(setup);
  run.send(every_choice(program == "kettrel10"));
  EXPECT_EQ(run.finish(std::chrono::steady_clock::now() + std::chrono::minutes(10)), 0)
      << run.errors();
  EXPECT_TRUE(run.output().ends_with(gbk(support::closing)));
}

INSTANTIATE_TEST_SUITE_P(Programs, Memcheck, testing::Values("ambrit30", "kettrel20", "kettrel10"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace faults
