// The three programs on a real pseudo-terminal. On a terminal whose locale is UTF-8 the
// operator sees UTF-8 and types UTF-8, while "student.txt" holds GBK; on a terminal in
// the C locale, and on pipes, the GBK bytes pass unchanged. The screen is cleared before
// every served choice from 1 to 9 and nowhere else.
//
// Every text below is UTF-8 and is turned into what the program must show and read by
// the session's encodings: unchanged for a UTF-8 terminal, GBK (through iconv) otherwise.
#include <gtest/gtest.h>
#include <locale.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/period.h"
#include "support/screen.h"
#include "support/text.h"
#include "terminal_run.h"

namespace terminal_test {
namespace {

// The menu, the messages and the prompts, the periods of use with their lines on the
// screen and in "student.txt", and gbk(), as the dialogue tests know them too.
using namespace support;

// Home, clear the screen, clear the scroll-back.
constexpr std::string_view kClear = "\x1b[H\x1b[2J\x1b[3J";

const std::string kUtf8Locale = "C.UTF-8";
const std::string kCLocale = "C";

// Whether the C.UTF-8 locale is installed.
bool utf8_locale_available() {
  locale_t locale = newlocale(LC_ALL_MASK, kUtf8Locale.c_str(), locale_t{});
  if (locale == locale_t{}) return false;
  freelocale(locale);
  return true;
}

using encoding = std::string (*)(std::string_view);
std::string unchanged(std::string_view text) { return std::string(text); }

enum class version { v30, v20, v10 };

std::string program_of(version v) {
  switch (v) {
    case version::v30: return "ambrit30";
    case version::v20: return "kettrel20";
    case version::v10: return "kettrel10";
  }
  return {};
}

// "student.txt" after the records were written: a line each (3.0, 2.0), or all on one
// line (1.0).
std::string record_file(version v, const std::vector<rec>& records) {
  return gbk(v == version::v10 ? one_line_file(records) : lines_file(records));
}

// How a session is set up, as the scripts need to know it.
struct session_kind {
  std::string locale = kUtf8Locale;
  side input = side::terminal;
  side output = side::terminal;
  line_mode mode = line_mode::exact;

  bool utf8() const { return locale == kUtf8Locale; }
  // What the program shows, and what the operator's keyboard sends.
  encoding shown() const { return utf8() && output == side::terminal ? unchanged : gbk; }
  encoding typed() const { return utf8() && input == side::terminal ? unchanged : gbk; }
  bool clears() const { return output == side::terminal; }
};

// A dialogue as it is written down: what the program shows, what the operator types.
class script {
 public:
  explicit script(const session_kind& kind) : kind_(kind) {}

  script& show(std::string_view text) { return show_bytes(kind_.shown()(text)); }
  script& show_bytes(std::string_view bytes) {
    if (steps_.empty() || !steps_.back().typed.empty()) steps_.emplace_back();
    steps_.back().shown += bytes;
    return *this;
  }
  // One line typed: the text and the Enter key.
  script& type(std::string_view text) { return type_bytes(kind_.typed()(text) + "\n"); }
  script& type_bytes(std::string_view bytes) {
    if (steps_.empty()) steps_.emplace_back();
    steps_.back().typed += bytes;
    return *this;
  }

  // The menu and the choice typed at it.
  script& choose(int choice) { return show(menu()).type(std::to_string(choice)); }
  // The clear sequence, where the output is a terminal.
  script& cleared() { return kind_.clears() ? show_bytes(kClear) : *this; }
  script& leave() { return choose(0).show(closing); }

  // The dialogue of an entry of `records`, up to its message; the names are typed as
  // `typed_names` say when given.
  script& enter(const std::vector<rec>& records, const std::vector<std::string>& typed_names = {}) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      const rec& r = records[i];
      show(ask_no).type(std::to_string(r.no));
      show(ask_class).type(r.classno);
      show(ask_name).type(typed_names.empty() ? r.name : typed_names[i]);
      show(ask_on).type(std::to_string(r.on_hour) + " " + std::to_string(r.on_minute));
      show(ask_off).type(std::to_string(r.off_hour) + " " + std::to_string(r.off_minute));
      show(ask_more).type(i + 1 == records.size() ? "0" : "1");
    }
    return show(entered);
  }

  const std::vector<step>& steps() const { return steps_; }

 private:
  session_kind kind_;
  std::vector<step> steps_;
};

struct terminal_case {
  std::string name;
  version program;
  session_kind kind;
  std::vector<step> steps;
  std::optional<std::string> file_after;
  run_status status = 0;
  // "student.txt" is a folder, which no program writes; standard error is on the
  // terminal too, after the output.
  bool record_folder = false;
  std::string errors = {};  // standard error on its pipe, UTF-8 for its GBK bytes
};

const rec kZhang{1, "2", "张三", 8, 0, 9, 30};

// Every choice in turn, with the clear sequence exactly before the served choices from 1
// to 9 and neither before an ignored choice nor before the closing message.
terminal_case every_choice(version v, const std::string& locale) {
  session_kind kind;
  kind.locale = locale;
  script s(kind);
  const rec corrected = kZhang.at(8, 5, 9, 35);
  s.choose(10).choose(-1);
  s.choose(1).cleared().enter({kZhang});
  s.choose(2).cleared().show(ask_settle).type("1");
  s.show(settled("90", "9.000000"));
  s.choose(3).cleared().show(ask_by_no).type("1").show(kZhang.query());
  s.choose(4).cleared().show(ask_by_class).type("2").show(kZhang.query());
  s.choose(5).cleared().show(ask_by_name).type("张三").show(kZhang.query());
  switch (v) {
    case version::v30:
      s.choose(6).cleared().show(ask_change).type("1");
      s.show(ask_times).type("8 5 9 35").show(changed(8, 5, 9, 35));
      s.choose(7).cleared().type("3 4 李四 10 0 11 0");
      s.choose(8).cleared().show(ask_delete).type("3").show(corrected.listing()).show(deleted);
      s.choose(9).cleared().show(corrected.listing());
      break;
    case version::v20:
      s.choose(6);  // idle: the menu again at once
      s.choose(7).cleared().type("3 4 李四 10 0 11 0");
      s.choose(8).cleared().show(ask_delete).type("3").show(deleted);
      s.choose(9);  // idle
      break;
    case version::v10:
      // Each of these starts from the file, so the change, the addition and the deletion
      // are gone by the next choice.
      s.choose(6).cleared().show(ask_change).type("1");
      s.show(ask_times).type("8 5 9 35").show(changed(8, 5, 9, 35));
      s.choose(7).cleared().type("3 4 李四 10 0 11 0");
      s.choose(8).cleared().show(ask_delete).type("1");
      s.choose(9).cleared().show(kZhang.query());
      break;
  }
  s.leave();
  std::string where = locale == kUtf8Locale ? "utf8_terminal" : "c_locale_terminal";
  return {program_of(v) + "_every_choice_on_" + where, v, kind, s.steps(),
          record_file(v, {kZhang})};
}

// A name typed in Chinese is stored as GBK and found again by the name look-up.
terminal_case name_round_trip(version v, const std::string& label, const session_kind& kind) {
  script s(kind);
  s.choose(1).cleared().enter({kZhang});
  s.choose(5).cleared().show(ask_by_name).type("张三").show(kZhang.query());
  s.leave();
  return {program_of(v) + "_name_round_trip_" + label, v, kind, s.steps(),
          record_file(v, {kZhang})};
}

// The 19 bytes of a name are counted in GBK, after the conversion: ten Chinese
// characters typed keep nine, and the cut never splits a character.
terminal_case long_names(version v) {
  session_kind kind;
  script s(kind);
  const std::vector<rec> kept{
      {1, "1", "一二三四五六七八九", 0, 0, 0, 1},
      {2, "1", "a一二三四五六七八九", 0, 0, 0, 2},  // 19 bytes: whole
      {3, "1", "ab一二三四五六七八", 0, 0, 0, 3},   // 20 bytes typed: cut at 18
      {4, "1", "一二三四五六七八九", 0, 0, 0, 4},   // 18 bytes: whole
  };
  const std::vector<std::string> typed{"一二三四五六七八九十", "a一二三四五六七八九",
                                       "ab一二三四五六七八九", "一二三四五六七八九"};
  s.choose(1).cleared().enter(kept, typed);
  // A looked-up name is cut the same way, so the overlong name finds the kept one.
  s.choose(5).cleared().show(ask_by_name).type("一二三四五六七八九十");
  s.show(kept[0].query() + kept[3].query());
  s.choose(5).cleared().show(ask_by_name).type("ab一二三四五六七八九十");
  s.show(kept[2].query());
  s.leave();
  return {program_of(v) + "_long_names_cut_in_gbk", v, kind, s.steps(), record_file(v, kept)};
}

// A token GBK cannot hold is refused like a non-number: the rest of the line is dropped
// and the prompt shown again. Bytes that are not UTF-8 at all are refused too.
terminal_case refused_names(version v) {
  session_kind kind;
  script s(kind);
  const rec wang{5, "6", "王五", 8, 0, 8, 45};
  s.choose(1).cleared();
  s.show(ask_no).type("5").show(ask_class).type("6");
  s.show(ask_name).type("😀");
  s.show(ask_name).type("王😀五");
  s.show(ask_name).type("😀 王五");
  s.show(ask_name).type_bytes(gbk("王五") + "\n");
  s.show(ask_name).type("王五");
  s.show(ask_on).type("8 0").show(ask_off).type("8 45");
  s.show(ask_more).type("0").show(entered);
  s.choose(5).cleared().show(ask_by_name).type("😀");
  s.show(ask_by_name).type("王五").show(wang.query());
  s.leave();
  return {program_of(v) + "_refuses_names_gbk_cannot_hold", v, kind, s.steps(),
          record_file(v, {wang})};
}

// In the C locale a terminal gets no conversion: the UTF-8 bytes of a name, even of an
// emoji, are stored and shown unchanged among the GBK texts.
terminal_case c_locale_bytes_unchanged(version v) {
  session_kind kind;
  kind.locale = kCLocale;
  script s(kind);
  auto line = [](std::string_view no, std::string_view name) {
    return gbk("学号：" + std::string(no) + "班级：8姓名：") + std::string(name) +
           gbk("上机时间：8:0下机时间：9:0\n");
  };
  s.choose(1).cleared();
  for (std::string_view name : {"7张三", "9😀"}) {
    s.show(ask_no).type(name.substr(0, 1)).show(ask_class).type("8");
    s.show(ask_name).type_bytes(std::string(name.substr(1)) + "\n");
    s.show(ask_on).type("8 0").show(ask_off).type("9 0");
    s.show(ask_more).type(name[0] == '7' ? "1" : "0");
  }
  s.show(entered);
  s.choose(5).cleared().show(ask_by_name).type_bytes("😀\n").show_bytes(line("9", "😀"));
  s.leave();
  std::string file =
      v == version::v10 ? "7 8 张三 8 0 9 0 9 8 😀 8 0 9 0\n" : "7 8 张三 8 0 9 0\n9 8 😀 8 0 9 0\n";
  return {program_of(v) + "_c_locale_terminal_passes_bytes", v, kind, s.steps(), file};
}

// A key that ends the input, typed inside an entry at the class of the second record:
// the completed record is kept and written, then the program leaves as at choice 0.
// After Ctrl-C the output goes on from a line of its own, and standard error says that
// the record begun was not saved.
struct ending_key {
  const char* name;
  const char* typed;
  run_status status;  // how the program ends after leaving
};
// Ctrl-D at the start of a line.
const ending_key kEndOfInput{"end_of_input", "\x04", 0};
// Ctrl-C, after which the program ends by SIGINT.
const ending_key kInterrupt{"ctrl_c", "\x03", run_status::signalled(SIGINT)};

terminal_case ended_in_entry(version v, const ending_key& key) {
  session_kind kind;
  script s(kind);
  s.choose(1).cleared();
  s.show(ask_no).type("1").show(ask_class).type("2").show(ask_name).type("张三");
  s.show(ask_on).type("8 0").show(ask_off).type("9 30");
  s.show(ask_more).type("1").show(ask_no).type("8").show(ask_class).type_bytes(key.typed);
  const bool interrupted = key.status != run_status(0);
  if (interrupted) s.show("\n");
  s.show(entered).show(closing);
  return {program_of(v) + "_" + key.name + "_in_entry",
          v,
          kind,
          s.steps(),
          record_file(v, {kZhang}),
          key.status,
          false,
          interrupted ? program_of(v) + ": 输入的这条记录未保存\n" : ""};
}

// An entry into a folder named "student.txt": "error!" and the reason line after it, the
// same for every program on every platform (kettrel10 goes back to the menu, and leaving
// fails the same way).
terminal_case entry_into_a_folder(version v, const session_kind& kind, bool lone_console = false) {
  script s(kind);
  const std::string reason = program_of(v) + ": student.txt: 不是普通文件\n";
  s.choose(1).cleared();
  s.show(ask_no).type("7").show(ask_class).type(v == version::v10 ? "c3" : "3");
  s.show(ask_name).type("Li").show(ask_on).type("8 30").show(ask_off).type("10 15");
  s.show(ask_more).type("0").show(error).show(reason);
  if (v == version::v10) s.choose(0).show(error).show(reason);
  // Alone on its console, a program asks for Enter before its window would close.
  if (lone_console) s.show("按回车键关闭窗口。").type("");
  return {program_of(v) + "_entry_into_a_folder", v, kind, s.steps(), std::nullopt, 1, true};
}

// A name far longer than the reader keeps of a token, typed on a terminal that passes the
// bytes on as they come: the reader's cut falls inside a character (4096 = 3 * 1365 + 1),
// yet the kept head converts and the name keeps nine characters.
terminal_case very_long_name(version v) {
  session_kind kind;
  kind.mode = line_mode::unbuffered;
  script s(kind);
  std::string typed;
  for (int i = 0; i < 1500; ++i) typed += "张";
  const rec kept{1, "2", "张张张张张张张张张", 8, 0, 9, 30};
  s.choose(1).cleared().enter({kept}, {typed});
  s.choose(5).cleared().show(ask_by_name).type(typed).show(kept.query());
  s.leave();
  return {program_of(v) + "_very_long_name_on_unbuffered_terminal", v, kind, s.steps(),
          record_file(v, {kept})};
}

std::vector<terminal_case> all_cases() {
  std::vector<terminal_case> cases;
  for (version v : {version::v30, version::v20, version::v10}) {
    cases.push_back(every_choice(v, kUtf8Locale));
    cases.push_back(every_choice(v, kCLocale));
    cases.push_back(long_names(v));
    cases.push_back(refused_names(v));
    cases.push_back(c_locale_bytes_unchanged(v));
    cases.push_back(ended_in_entry(v, kEndOfInput));
    cases.push_back(ended_in_entry(v, kInterrupt));
    cases.push_back(very_long_name(v));

    // Conversion follows each stream: only a terminal in a UTF-8 locale converts, and
    // only a terminal is cleared.
    session_kind piped_input;
    piped_input.input = side::pipe;
    cases.push_back(name_round_trip(v, "input_piped_output_on_terminal", piped_input));
    session_kind piped_output;
    piped_output.output = side::pipe;
    cases.push_back(name_round_trip(v, "input_on_terminal_output_piped", piped_output));
    session_kind piped;
    piped.input = piped.output = side::pipe;
    cases.push_back(name_round_trip(v, "both_piped_in_utf8_locale", piped));
    // As a person's terminal shows it: the answers echoed, line breaks as "\r\n".
    session_kind cooked;
    cooked.mode = line_mode::cooked;
    cases.push_back(name_round_trip(v, "on_cooked_terminal", cooked));
  }
  return cases;
}

void PrintTo(const terminal_case& c, std::ostream* os) { *os << c.name; }

// Where the output first differs from the expected one, with a little of both from there.
std::string first_difference(const std::string& got, const std::string& want) {
  auto escaped = [](std::string_view bytes) {
    std::string text;
    for (unsigned char c : bytes) {
      if (c >= 0x20 && c < 0x7F) {
        text += static_cast<char>(c);
      } else {
        constexpr char kHex[] = "0123456789ABCDEF";
        text += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
      }
    }
    return text;
  };
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  std::size_t from = at < 24 ? 0 : at - 24;
  return "the output (" + std::to_string(got.size()) + " bytes) differs from the expected (" +
         std::to_string(want.size()) + " bytes) at byte " + std::to_string(at) + "; from byte " +
         std::to_string(from) + ":\n  got  \"" + escaped(std::string_view(got).substr(from, 72)) +
         "\"\n  want \"" + escaped(std::string_view(want).substr(from, 72)) + "\"";
}

class TerminalDialogue : public testing::TestWithParam<terminal_case> {};

TEST_P(TerminalDialogue, ShowsStoresAndEndsExactly) {
  const terminal_case& c = GetParam();
  if (c.kind.utf8() && !utf8_locale_available()) {
    GTEST_SKIP() << "the C.UTF-8 locale is not installed";
  }
  run_setup setup;
  setup.program = built_program(program_of(c.program));
  setup.locale = c.kind.locale;
  setup.input = c.kind.input;
  setup.output = c.kind.output;
  setup.mode = c.kind.mode;
  run_outcome got = run_on_terminal(setup, c.steps);
  EXPECT_EQ(got.stalled, "");
  const std::string want = transcript(c.steps, c.kind.mode);
  EXPECT_TRUE(got.output == want) << first_difference(got.output, want);
  EXPECT_EQ(got.status, c.status);
  EXPECT_EQ(got.record_file, c.file_after);
  EXPECT_TRUE(got.errors == gbk(c.errors)) << readable(got.errors);
}

INSTANTIATE_TEST_SUITE_P(Programs, TerminalDialogue, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<terminal_case>& info) {
                           return info.param.name;
                         });

// The Windows programs under Wine on the pseudo-terminal, which Wine makes a console of
// (its output code page 437, UTF-8 through WriteConsoleW and ReadConsoleW in the UTF-8
// locale): every choice in turn shows the menu in Chinese, a name typed in Chinese is
// stored as GBK and found by the name look-up, and only the served choices clear the
// screen. The Windows build tree is named by LAB_WINDOWS_BUILD; its wine_run.sh starts a
// program under Wine in that tree's prefix.
constexpr const char* kWine = "/usr/lib/wine/wine64";

class WineConsole : public testing::TestWithParam<version> {
 protected:
  void SetUp() override {
    const char* build = std::getenv("LAB_WINDOWS_BUILD");
    if (build == nullptr || *build == '\0') {
      GTEST_SKIP() << "LAB_WINDOWS_BUILD names no Windows build tree (.ci/windows sets it)";
    }
    const std::filesystem::path tree(build);
    program_ = tree / (program_of(GetParam()) + ".exe");
    wine_run_ = tree / "wine_run.sh";
    if (!std::filesystem::exists(kWine)) GTEST_SKIP() << kWine << " is not installed";
    if (!std::filesystem::exists(program_) || !std::filesystem::exists(wine_run_)) {
      GTEST_SKIP() << tree << " holds no " << program_.filename() << " and wine_run.sh";
    }
    if (!utf8_locale_available()) GTEST_SKIP() << "the C.UTF-8 locale is not installed";
  }

  // Runs case `c` on the console; the text shown, the status and the file as `c` has them.
  void expect_on_console(const terminal_case& c) {
    run_setup setup;
    setup.program = program_;
    setup.locale = kUtf8Locale;
    setup.mode = line_mode::keys;
    if (c.record_folder) {
      setup.record_folder = true;
      setup.errors = side::terminal;
    }
    const run_outcome got = run_on_wine_console(setup, wine_run_, c.steps);
    EXPECT_EQ(got.stalled, "");
    std::string want;
    for (const step& s : c.steps) want += console_text(s.shown) + console_text(s.typed);
    const std::string shown = console_text(got.output);
    EXPECT_TRUE(shown == want) << first_difference(shown, want);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.record_file, c.file_after);
  }

 private:
  std::filesystem::path program_, wine_run_;
};

TEST_P(WineConsole, ShowsStoresFindsAndClearsAsOnATerminal) {
  expect_on_console(every_choice(GetParam(), kUtf8Locale));
}

// Ctrl-C inside an entry: the completed record is kept, and the program ends as Windows
// ends a program on Ctrl-C, with STATUS_CONTROL_C_EXIT (0xC000013A), of which Wine
// passes on the low byte.
TEST_P(WineConsole, CtrlCInAnEntryKeepsTheCompletedRecord) {
  terminal_case c = ended_in_entry(GetParam(), kInterrupt);
  c.status = 0x3A;
  expect_on_console(c);
}

// "error!" and its reason line on the console, converted as the dialogue is, in the words
// of every platform: Windows refuses to open a folder as a file that may not be written.
// The program is alone on the console Wine makes of the terminal, as one started by a
// double click is on its window: it asks for Enter, and ends once it is typed.
TEST_P(WineConsole, ReasonLineFollowsTheError) {
  expect_on_console(entry_into_a_folder(GetParam(), session_kind{}, true));
}

INSTANTIATE_TEST_SUITE_P(Programs, WineConsole,
                         testing::Values(version::v30, version::v20, version::v10),
                         [](const testing::TestParamInfo<version>& info) {
                           return program_of(info.param);
                         });

// A test run on a terminal in each locale: UTF-8 (where it is installed), and C.
class InEachLocale : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    kind_.locale = GetParam();
    if (kind_.utf8() && !utf8_locale_available()) {
      GTEST_SKIP() << "the C.UTF-8 locale is not installed";
    }
  }
  session_kind kind_;
};

std::string locale_name(const testing::TestParamInfo<std::string>& info) {
  return info.param == kUtf8Locale ? "utf8" : "c";
}

// The reason line that follows "error!" shows on a terminal after the dialogue, in the
// terminal's encoding as the dialogue is: UTF-8 where the locale is UTF-8, GBK in the C
// locale.
class TerminalReasonLine : public InEachLocale {};

TEST_P(TerminalReasonLine, FollowsTheErrorInTheTerminalsEncoding) {
  session_kind kind = kind_;
  kind.mode = line_mode::cooked;
  // The appender opens the folder and the system refuses; kettrel10 opens it for reading
  // and finds a folder itself: one line all the same.
  for (version v : {version::v30, version::v10}) {
    const terminal_case c = entry_into_a_folder(v, kind);
    SCOPED_TRACE(c.name);
    run_setup setup;
    setup.program = built_program(program_of(v));
    setup.locale = kind.locale;
    setup.mode = kind.mode;
    setup.errors = side::terminal;
    setup.record_folder = c.record_folder;
    run_outcome got = run_on_terminal(setup, c.steps);
    EXPECT_EQ(got.stalled, "");
    const std::string want = transcript(c.steps, kind.mode);
    EXPECT_TRUE(got.output == want) << first_difference(got.output, want);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.record_file, c.file_after);
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, TerminalReasonLine, testing::Values(kUtf8Locale, kCLocale),
                         locale_name);

// The usage of each program, asked for with "--help" on a terminal, is shown as the
// dialogue is: in UTF-8 where the locale is UTF-8, as GBK in the C locale.
class TerminalUsage : public InEachLocale {};

TEST_P(TerminalUsage, IsShownInTheTerminalsEncoding) {
  const session_kind& kind = kind_;
  for (version v : {version::v30, version::v20, version::v10}) {
    SCOPED_TRACE(program_of(v));
    run_setup setup;
    setup.program = built_program(program_of(v));
    setup.arguments = {"--help"};
    setup.locale = kind.locale;
    const std::string want = kind.shown()(usage(program_of(v)));
    run_outcome got = run_on_terminal(setup, {{want, ""}});
    EXPECT_EQ(got.stalled, "");
    EXPECT_TRUE(got.output == want) << first_difference(got.output, want);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.record_file, std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, TerminalUsage, testing::Values(kUtf8Locale, kCLocale),
                         locale_name);

}  // namespace
}  // namespace terminal_test
