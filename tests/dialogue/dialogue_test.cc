// Runs every scripted session against the built program and compares the exact bytes of
// standard output, the exit status, "student.txt" and the working directory.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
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

// The texts of the cases may carry bytes that are not UTF-8, such as "\xFE", as they are.
file_state in_gbk(const file_state& state) { return {state.what, gbk_with_raw_bytes(state.bytes)}; }

std::string describe(const file_state& state) {
  switch (state.what) {
    case file_state::kind::absent: return "no student.txt";
    case file_state::kind::directory: return "student.txt is a directory";
    case file_state::kind::full_device: return "student.txt is a link to /dev/full";
    case file_state::kind::null_device: return "student.txt is a link to /dev/null";
    case file_state::kind::other: return "student.txt is something else";
    case file_state::kind::read_only_file:
    case file_state::kind::read_only_directory: return "student.txt is read-only";
    case file_state::kind::read_only_folder: return "the folder is read-only";
    case file_state::kind::held_open_file: return "student.txt is held open";
    case file_state::kind::regular: break;
  }
  return "student.txt holds " + std::to_string(state.bytes.size()) + " bytes:\n" +
         readable(state.bytes);
}

// Dialogue output as lines a person can compare: GBK shown as UTF-8, tabs as \t, every
// whole menu as one line "<menu>", and where the line ends with a line break a "$".
std::vector<std::string> screen_lines(const std::string& bytes) {
  std::string text = readable(bytes);
  const std::string whole_menu = menu();
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, whole_menu.size(), whole_menu) == 0) {
      lines.push_back("<menu>");
      at += whole_menu.size();
      continue;
    }
    std::size_t end = text.find('\n', at);
    std::size_t next_menu = text.find(whole_menu, at);
    std::string line;
    if (next_menu != std::string::npos && (end == std::string::npos || next_menu <= end)) {
      line = text.substr(at, next_menu - at);
      at = next_menu;
    } else if (end == std::string::npos) {
      line = text.substr(at);
      at = text.size();
    } else {
      line = text.substr(at, end - at) + "$";
      at = end + 1;
    }
    std::string shown;
    for (char c : line) shown += c == '\t' ? std::string("\\t") : std::string(1, c);
    lines.push_back(shown);
  }
  return lines;
}

std::string show_difference(const std::string& expected, const std::string& actual) {
  std::vector<std::string> want = screen_lines(expected);
  std::vector<std::string> got = screen_lines(actual);
  std::size_t first = 0;
  while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
  std::size_t byte = 0;
  while (byte < expected.size() && byte < actual.size() && expected[byte] == actual[byte]) ++byte;
  std::ostringstream out;
  out << "output differs from byte " << byte << " on (expected " << expected.size()
      << " bytes, got " << actual.size() << "); line " << first << " on:\n";
  auto show = [&](const char* title, const std::vector<std::string>& lines) {
    out << title << "\n";
    std::size_t from = first >= 3 ? first - 3 : 0;
    for (std::size_t i = from; i < lines.size() && i < first + 12; ++i) {
      out << (i < first ? "    " : " >> ") << lines[i] << "\n";
    }
    if (lines.size() > first + 12)
      out << "    ... " << lines.size() - first - 12 << " lines more\n";
    if (first >= lines.size()) out << " >> (end of output)\n";
  };
  show("expected:", want);
  show("actual:", got);
  return out.str();
}

}  // namespace

// A failing case is named by its name, not shown as bytes.
void PrintTo(const dialogue_case& c, std::ostream* os) { *os << c.name; }

namespace {

// What the case asks the platform for beyond plain files and directories.
std::optional<support::facility> needs(const dialogue_case& c) {
  if (c.file_size_limit >= 0) return support::facility::file_size_limit;
  switch (c.before.what) {
    case file_state::kind::full_device:
    case file_state::kind::null_device: return support::facility::device_links;
    case file_state::kind::read_only_file: return support::facility::read_only_file;
    case file_state::kind::read_only_directory:
    case file_state::kind::read_only_folder: return support::facility::read_only_directory;
    case file_state::kind::held_open_file: return support::facility::held_open_file;
    default: return std::nullopt;
  }
}

// Runs the session of `c` and compares everything it shows and leaves behind.
void expect_session(const dialogue_case& c) {
  const std::string path = built_program(c.program).string();
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path << " is not built";
  if (const std::optional<support::facility> need = needs(c)) {
    const std::string missing = support::missing_here(*need);
    if (!missing.empty()) GTEST_SKIP() << missing;
  }

  const std::string expected_output = gbk_with_raw_bytes(c.output);
  run_request request;
  request.program = path;
  request.before = in_gbk(c.before);
  request.input = gbk_with_raw_bytes(c.input);
  request.hold_input = c.status == kWaiting;
  request.hold_until = expected_output.size();
  request.file_size_limit = c.file_size_limit;
  const run_result result = run_program(request);

  std::string trace = "input:\n" + c.input;
  if (!result.errors.empty()) trace += "\nstandard error:\n" + readable(result.errors);
  SCOPED_TRACE(trace);
  if (result.output != expected_output) {
    ADD_FAILURE() << show_difference(expected_output, result.output);
  }
  EXPECT_EQ(result.status, c.status) << "expected " << c.status << ", got " << result.status;
  const file_state expected_file = in_gbk(c.after);
  EXPECT_TRUE(result.file == expected_file)
      << "expected " << describe(expected_file) << "\ngot " << describe(result.file);
  if (c.errors) {
    // The working directory stands for kFolder in the reason lines.
    std::string errors = *c.errors;
    for (std::size_t at; (at = errors.find(kFolder)) != std::string::npos;) {
      errors.replace(at, kFolder.size(), result.folder.string());
    }
    EXPECT_EQ(readable(result.errors), errors);
    EXPECT_TRUE(result.errors == gbk_with_raw_bytes(errors)) << "not these GBK bytes";
  }
  EXPECT_EQ(result.commands, "") << "the program ran commands to clear the screen";
  EXPECT_TRUE(result.strays.empty()) << "left in the working directory: " << [&] {
    std::string names;
    for (const std::string& name : result.strays) names += name + " ";
    return names;
  }();
}

class Dialogue : public testing::TestWithParam<dialogue_case> {};

TEST_P(Dialogue, Session) { expect_session(GetParam()); }

std::string case_name(const testing::TestParamInfo<dialogue_case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Ambrit30, Dialogue, testing::ValuesIn(ambrit30_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Kettrel20, Dialogue, testing::ValuesIn(kettrel20_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Kettrel10, Dialogue, testing::ValuesIn(kettrel10_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(ReasonLines, Dialogue, testing::ValuesIn(reason_cases()), case_name);

// Every test process registers the cases above, so a case whose texts take long to
// build has a test of its own that builds them when it runs.
TEST(LargeFileDialogue, Kettrel10FileOf200000RecordsReloaded) {
  expect_session(kettrel10_large_file_case());
}

}  // namespace
}  // namespace dialogue
