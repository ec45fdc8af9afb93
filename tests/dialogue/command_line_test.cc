// The command line of the built programs: "--help" prints the usage and "--version" the
// version, each with status 0, before any menu and without touching "student.txt"; any
// other option is refused on standard error with status 2; operands are ignored, and the
// dialogue is the one of a program started without any. Output through a pipe, compared
// byte for byte as GBK.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogue_case.h"
#include "program_run.h"
#include "screen.h"
#include "support/child.h"
#include "support/text.h"

namespace dialogue {
namespace {

struct command_line_case {
  std::string name;
  std::string program;
  std::vector<std::string> arguments;
  file_state before;   // "student.txt" at the start, and at the end unless `after` says
  std::string input;   // standard input, closed after it
  std::string output;  // the whole of standard output
  std::optional<file_state> after = std::nullopt;
  int status = 0;
  std::string errors = {};  // the whole of standard error
};

// The refusal of `option`.
std::string refusal(const std::string& program, const std::string& option) {
  return program + ": 无法识别的选项“" + option + "”\n用法：" + program + " [--help | --version]\n";
}

void PrintTo(const command_line_case& c, std::ostream* os) { *os << c.name; }

std::vector<command_line_case> command_line_cases() {
  const rec li{7, "3", "李", 8, 30, 10, 15};
  const rec wu{8, "c3", "吴", 9, 0, 9, 5};
  // Answers that would enter a record and leave, had the menu run.
  const std::string entering = "1\n" + li.typed() + " 0\n0\n";
  std::vector<command_line_case> cases;
  for (const std::string& p : {ambrit30, kettrel20, kettrel10}) {
    cases.push_back({p + "_help", p, {"--help"}, no_file(), entering, usage(p)});
    cases.push_back({p + "_version", p, {"--version"}, no_file(), entering, version(p)});
  }
  const std::vector<command_line_case> more = {
      // The file stays as it was, though leaving kettrel10 would write it back.
      {"help_leaves_the_file_alone",
       kettrel10,
       {"--help"},
       file(one_line_file({wu})),
       "9\n0\n",
       usage(kettrel10)},
      {"version_leaves_the_file_alone",
       ambrit30,
       {"--version"},
       file(lines_file({li})),
       entering,
       version(ambrit30)},
      // The first of the two decides, wherever it stands.
      {"version_before_help", ambrit30, {"--version", "--help"}, no_file(), "", version(ambrit30)},
      {"help_after_operands",
       kettrel20,
       {"student.txt", "9", "--help", "--version"},
       no_file(),
       "",
       usage(kettrel20)},
      // An option before them decides as well.
      {"unknown_option_before_help",
       kettrel10,
       {"-x", "--help"},
       file(one_line_file({wu})),
       "9\n0\n",
       "",
       std::nullopt,
       2,
       refusal(kettrel10, "-x")},
      // Operands are no request: the menu loop runs as without arguments.
      {"operands_are_ignored", ambrit30, {"help", "-"}, no_file(), "0\n", menu() + closing},
      {"arguments_ignored_in_an_entry",
       kettrel20,
       {"student.txt", "9"},
       no_file(),
       entering,
       menu() + entry_dialogue(1) + menu() + closing,
       file(lines_file({li}))},
      {"arguments_ignored_in_a_listing",
       kettrel10,
       {"--", "--verbose"},
       file(one_line_file({wu})),
       "9\n0\n",
       menu() + wu.query() + menu() + closing,
       file(one_line_file({wu}))},
      {"empty_argument_is_ignored", kettrel10, {""}, no_file(), "0\n", menu() + closing},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  // A mistyped option is refused, and no menu runs: each look-alike, by each program.
  const std::vector<std::string> programs = {ambrit30, kettrel20, kettrel10};
  // Windows hands a program its arguments in the ANSI code page, which need not hold
  // Chinese: there the Chinese one is left out.
  const std::vector<std::pair<const char*, const char*>> look_alikes = {
      {"h", "-h"},           {"v", "-v"}, {"helpx", "--helpx"}, {"Version", "--Version"},
      {"bogus", "--bogus"},
#ifndef _WIN32
      {"chinese", "--帮助"},
#endif
  };
  std::size_t next = 0;
  for (auto [name, option] : look_alikes) {
    const std::string& p = programs[next++ % programs.size()];
    cases.push_back({p + "_refuses_" + name,
                     p,
                     {option},
                     file(lines_file({li})),
                     entering,
                     "",
                     std::nullopt,
                     2,
                     refusal(p, option)});
  }
  return cases;
}

class CommandLine : public testing::TestWithParam<command_line_case> {};

TEST_P(CommandLine, Run) {
  const command_line_case& c = GetParam();
  const std::string path = support::built_program(c.program).string();
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path << " is not built";

  run_request request;
  request.program = path;
  request.arguments = c.arguments;
  request.before = {c.before.what, gbk(c.before.bytes)};
  request.input = gbk(c.input);
  const run_result result = run_program(request);

  const std::string expected = gbk(c.output);
  EXPECT_TRUE(result.output == expected) << "expected:\n"
                                         << c.output << "got:\n"
                                         << readable(result.output) << "\nstandard error:\n"
                                         << readable(result.errors);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(readable(result.errors), c.errors);
  EXPECT_TRUE(result.errors == gbk(c.errors)) << "not these GBK bytes";
  const file_state& after = c.after ? *c.after : c.before;
  EXPECT_TRUE(result.file == file_state({after.what, gbk(after.bytes)}))
      << "student.txt holds:\n"
      << readable(result.file.bytes);
  EXPECT_TRUE(result.strays.empty()) << "the program left files in its directory";
  EXPECT_EQ(result.commands, "") << "the program ran commands";
}

INSTANTIATE_TEST_SUITE_P(all, CommandLine, testing::ValuesIn(command_line_cases()),
                         [](const testing::TestParamInfo<command_line_case>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace dialogue
