// The console: asking for a group of answers with re-prompting, the end of input, text
// answers cut to their field, when output reaches the screen, clearing the screen, the
// conversion for a UTF-8 terminal, and the reason lines on standard error.
#include "console/console.h"
#include "console/failure_report.h"
#include "console/operations.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "console/failure_report.h"
#include "safe_file/file_system.h"
#include "streams/byte_stream.h"
#include "streams/fields.h"
#include "support/text.h"

namespace {

using support::gbk;
using support::repeat;

constexpr int32_t kUnsetNumber = -99;
constexpr std::string_view kUnsetText = "unset";

// The fields of one group, described by a pattern: 'n' a number, 't' a text.
class group_fields {
 public:
  explicit group_fields(std::string_view pattern) : pattern_(pattern) {
    numbers_.fill(kUnsetNumber);
    for (text_field& text : texts_) text.assign(kUnsetText);
  }

  // The group's question, its fields named in the call.
  bool ask(console& io, std::string_view prompt) {
    int32_t* n = numbers_.data();
    text_field* t = texts_.data();
    if (pattern_ == "n") return io.ask(prompt, n[0]);
    if (pattern_ == "t") return io.ask(prompt, t[0]);
    if (pattern_ == "nn") return io.ask(prompt, n[0], n[1]);
    if (pattern_ == "nt") return io.ask(prompt, n[0], t[1]);
    if (pattern_ == "tn") return io.ask(prompt, t[0], n[1]);
    if (pattern_ == "ntn") return io.ask(prompt, n[0], t[1], n[2]);
    if (pattern_ == "nnnn") return io.ask(prompt, n[0], n[1], n[2], n[3]);
    if (pattern_ == "nntnnnn") return io.ask(prompt, n[0], n[1], t[2], n[3], n[4], n[5], n[6]);
    ADD_FAILURE() << "no group " << pattern_;
    return false;
  }

  // The values, numbers in decimal and texts as their bytes.
  std::vector<std::string> values() const {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
      result.push_back(pattern_[i] == 'n' ? std::to_string(numbers_[i])
                                          : std::string(texts_[i].view()));
    }
    return result;
  }

  std::vector<std::string> unset() const {
    std::vector<std::string> result;
    for (char kind : pattern_) {
      result.push_back(kind == 'n' ? std::to_string(kUnsetNumber) : std::string(kUnsetText));
    }
    return result;
  }

 private:
  std::string pattern_;
  std::array<int32_t, 7> numbers_;
  std::array<text_field, 7> texts_;
};

constexpr std::string_view kPrompt = "Q?";

struct ask_case {
  const char* what;
  std::string pattern;
  std::string input;
  std::vector<std::string> values;
  int prompts;  // how often the prompt is shown
};

std::vector<ask_case> answered_cases() {
  const std::string li_si = gbk("李四");
  return {
      {"one number", "n", "7\n", {"7"}, 1},
      {"a signed number", "n", "-7\n", {"-7"}, 1},
      {"a time on one line", "nn", "8 30\n", {"8", "30"}, 1},
      {"a time over two lines", "nn", "8\n30\n", {"8", "30"}, 1},
      {"blank lines before the answer", "n", "\n\n  \n5\n", {"5"}, 1},
      {"a letter", "n", "x\n7\n", {"7"}, 2},
      {"a letter and the rest of its line", "n", "abc 5 6\n7\n", {"7"}, 2},
      {"not a number: 12abc", "n", "12abc\n7\n", {"7"}, 2},
      {"not a number: beyond 32 bits", "n", "99999999999\n7\n", {"7"}, 2},
      {"not a number: a sign alone", "n", "+\n-\n7\n", {"7"}, 3},
      {"the bad token ends its line", "nn", "abc\n8 30\n", {"8", "30"}, 2},
      {"a good first value is read again", "nn", "8 x 9\n10 15\n", {"10", "15"}, 2},
      {"the bad second value is on the next line", "nn", "8\nx 9\n10 15\n", {"10", "15"}, 2},
      {"bad twice", "nn", "x\n8 y\n10 15\n", {"10", "15"}, 3},
      {"a mixed group", "ntn", "7 " + li_si + " 3\n", {"7", li_si, "3"}, 1},
      {"a mixed group read again", "ntn", "7 Li x\n8 Wu 4\n", {"8", "Wu", "4"}, 2},
      {"a text takes any token", "t", "12abc\n", {"12abc"}, 1},
      {"a record of seven fields",
       "nntnnnn",
       "1 2 Li 3 4 5 6\n",
       {"1", "2", "Li", "3", "4", "5", "6"},
       1},
      {"a record read again whole",
       "nntnnnn",
       "1 2 Li 3 4 x 6 7\n9 8 Wu 7 6 5 4\n",
       {"9", "8", "Wu", "7", "6", "5", "4"},
       2},
      {"four times over lines", "nnnn", "8\n0\n9\n30\n", {"8", "0", "9", "30"}, 1},
      {"CR LF line ends", "nn", "x y\r\n8 30\r\n", {"8", "30"}, 2},
  };
}

TEST(ConsoleAsk, ReadsTheGroupWholeAndAsksAgainAfterABadToken) {
  for (const ask_case& c : answered_cases()) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
      memory_source in(c.input, piece);
      string_sink out;
      console io(in, out);
      group_fields fields(c.pattern);
      EXPECT_TRUE(fields.ask(io, kPrompt)) << c.what;
      io.flush();
      EXPECT_EQ(fields.values(), c.values) << c.what << ", pieces of " << piece;
      EXPECT_EQ(out.bytes(), repeat(kPrompt, static_cast<std::size_t>(c.prompts)))
          << c.what << ", pieces of " << piece;
      EXPECT_FALSE(io.ended()) << c.what;
    }
  }
}

std::vector<ask_case> ended_cases() {
  return {
      {"no input", "nn", "", {}, 0},
      {"white space only", "nn", " \n\t\n", {}, 0},
      {"half a group", "nn", "8", {}, 0},
      {"half a group and a line break", "nn", "8\n", {}, 0},
      {"a bad token last", "nn", "8 x", {}, 0},
      {"a bad line last", "nn", "8 x 9\n", {}, 0},
      {"six of seven", "nntnnnn", "1 2 Li 3 4 5\n", {}, 0},
      {"a bad token in a text group", "tn", "Li x\n", {}, 0},
  };
}

TEST(ConsoleAsk, EndOfInputLeavesTheFieldsUntouchedAndStaysEnded) {
  for (const ask_case& c : ended_cases()) {
    memory_source in(c.input, 3);
    string_sink out;
    console io(in, out);
    group_fields fields(c.pattern);
    EXPECT_FALSE(fields.ask(io, kPrompt)) << c.what;
    EXPECT_TRUE(io.ended()) << c.what;
    EXPECT_EQ(fields.values(), fields.unset()) << c.what;

    // Every later question goes unanswered too.
    group_fields later("n");
    EXPECT_FALSE(later.ask(io, kPrompt)) << c.what;
    EXPECT_TRUE(io.ended()) << c.what;
    EXPECT_EQ(later.values(), later.unset()) << c.what;
  }
}

// A record's seven answers with one unfit token at each place in turn: none of the
// fields is set from that line, and the next line is read whole; and the input ending
// after each of the first six answers leaves all seven untouched.
TEST(ConsoleAsk, UnfitTokenOrEndAtEachPlaceOfARecord) {
  const std::vector<std::string> good = {"1", "2", "Li", "3", "4", "5", "6"};
  const std::vector<std::string> again = {"9", "8", "Wu", "7", "6", "5", "4"};
  const std::string again_line = "9 8 Wu 7 6 5 4\n";
  for (std::size_t place = 0; place < good.size(); ++place) {
    // A text refuses a token that begins with a NUL byte; a number refuses a letter.
    std::vector<std::string> tokens = good;
    tokens[place] = place == 2 ? std::string("\0x", 2) : "x";
    std::string line;
    for (const std::string& token : tokens) line += token + " ";
    line.back() = '\n';
    for (std::size_t piece : {std::size_t{1}, std::size_t{1} << 16}) {
      const std::string what =
          "unfit at " + std::to_string(place) + ", pieces of " + std::to_string(piece);
      const std::string input = line + again_line;
      memory_source in(input, piece);
      string_sink out;
      console io(in, out);
      group_fields fields("nntnnnn");
      EXPECT_TRUE(fields.ask(io, kPrompt)) << what;
      io.flush();
      EXPECT_EQ(fields.values(), again) << what;
      EXPECT_EQ(out.bytes(), repeat(kPrompt, 2)) << what;

      std::string cut;
      for (std::size_t i = 0; i < place; ++i) cut += good[i] + (i % 2 ? "\n" : " ");
      memory_source short_in(cut, piece);
      console ended_io(short_in, out);
      group_fields untouched("nntnnnn");
      EXPECT_FALSE(untouched.ask(ended_io, kPrompt)) << "ended after " << place << ", " << what;
      EXPECT_TRUE(ended_io.ended()) << what;
      EXPECT_EQ(untouched.values(), untouched.unset()) << "ended after " << place << ", " << what;
    }
  }
}

TEST(ConsoleAsk, AnswersAfterTheGroupStayForTheNextQuestion) {
  memory_source in("1 2 3\nLi 4\n", 2);
  string_sink out;
  console io(in, out);
  group_fields time("nn");
  group_fields one("n");
  group_fields named("tn");
  ASSERT_TRUE(time.ask(io, "A"));
  ASSERT_TRUE(one.ask(io, "B"));
  ASSERT_TRUE(named.ask(io, "C"));
  io.flush();
  EXPECT_EQ(time.values(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(one.values(), std::vector<std::string>{"3"});
  EXPECT_EQ(named.values(), (std::vector<std::string>{"Li", "4"}));
  EXPECT_EQ(out.bytes(), "ABC");
}

TEST(ConsoleAsk, TextAnswerKeeps19BytesAndDropsTheRestOfTheToken) {
  const std::string zhong = gbk("中");
  struct text_case {
    const char* what;
    std::string token;
    std::string kept;
  };
  const text_case cases[] = {
      {"19 bytes", "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS"},
      {"25 bytes", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRS"},
      {"nine characters", repeat(zhong, 9), repeat(zhong, 9)},
      {"ten characters", repeat(zhong, 10), repeat(zhong, 9)},
      {"a character across the 19th byte", repeat("a", 18) + zhong, repeat("a", 18)},
      {"5000 bytes", repeat("n", 5000), repeat("n", 19)},
  };
  for (const text_case& c : cases) {
    std::string input = c.token + " 42\n";
    memory_source in(input, 3);
    string_sink out;
    console io(in, out);
    group_fields name("t");
    group_fields number("n");
    ASSERT_TRUE(name.ask(io, kPrompt)) << c.what;
    ASSERT_TRUE(number.ask(io, kPrompt)) << c.what;
    EXPECT_EQ(name.values(), std::vector<std::string>{c.kept}) << c.what;
    EXPECT_EQ(number.values(), std::vector<std::string>{"42"}) << c.what;
  }
}

// --- When output reaches the sink ---

// A sink that keeps every write apart.
class recording_sink final : public byte_sink {
 public:
  bool write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    all.append(bytes);
    return true;
  }
  std::vector<std::string> writes;
  std::string all;
};

// A source that hands out the input in pieces and notes, at every read, what the sink
// held and how much input it had handed out before.
class observed_source final : public byte_source {
 public:
  observed_source(std::string_view input, std::size_t piece, const recording_sink& sink)
      : input_(input), piece_(piece), sink_(sink) {}
  std::size_t read(char* buffer, std::size_t size) override {
    seen.push_back({handed_, sink_.all});
    std::size_t count = std::min({size, piece_, input_.size() - handed_});
    input_.copy(buffer, count, handed_);
    handed_ += count;
    return count;
  }
  struct observation {
    std::size_t handed;  // bytes of input handed out before this read
    std::string output;  // what the sink held at this read
  };
  std::vector<observation> seen;

 private:
  std::string_view input_;
  std::size_t piece_;
  std::size_t handed_ = 0;
  const recording_sink& sink_;
};

TEST(ConsoleOutput, EveryPromptIsOutBeforeItsAnswerIsAwaited) {
  constexpr int kQuestions = 20;
  std::string input;
  std::vector<std::string> prompts;
  for (int i = 0; i < kQuestions; ++i) {
    input += std::to_string(i * 7) + "\n";
    prompts.push_back("P" + std::to_string(i) + "?");
  }
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
    recording_sink out;
    observed_source in(input, piece, out);
    console io(in, out);
    for (int i = 0; i < kQuestions; ++i) {
      int32_t value = kUnsetNumber;
      ASSERT_TRUE(io.ask(prompts[i], value));
      EXPECT_EQ(value, i * 7);
    }
    int32_t value = kUnsetNumber;
    EXPECT_FALSE(io.ask("end?", value));

    // At a read, the answers whose line break has been handed out are complete, so the
    // question after them is the one waiting: its prompt and all before it are out.
    for (const observed_source::observation& seen : in.seen) {
      std::size_t answered =
          static_cast<std::size_t>(std::count(input.begin(), input.begin() + seen.handed, '\n'));
      std::string expected;
      for (std::size_t i = 0; i <= answered && i < prompts.size(); ++i) expected += prompts[i];
      if (answered == prompts.size()) expected += "end?";
      EXPECT_EQ(seen.output, expected)
          << "pieces of " << piece << ", read after " << seen.handed << " bytes";
    }
    EXPECT_LE(out.writes.size(), in.seen.size()) << "a write only before a read";
  }
}

TEST(ConsoleOutput, PromptsAnsweredFromInputAtHandAreWrittenTogether) {
  constexpr int kQuestions = 100;
  const std::string input = repeat("7 ", kQuestions) + "\n";
  std::string all_prompts;
  for (int i = 0; i < kQuestions; ++i) all_prompts += "P" + std::to_string(i) + "?";
  for (std::size_t piece : {std::size_t{8}, std::size_t{1} << 16}) {
    recording_sink out;
    observed_source in(input, piece, out);
    console io(in, out);
    for (int i = 0; i < kQuestions; ++i) {
      int32_t value = kUnsetNumber;
      ASSERT_TRUE(io.ask("P" + std::to_string(i) + "?", value));
      EXPECT_EQ(value, 7);
    }
    io.print("bye\n");
    io.flush();
    EXPECT_EQ(out.all, all_prompts + "bye\n") << "pieces of " << piece;
    // One write at most per read, and one when flushed: four answers come with every
    // read of 8 bytes, so their prompts share a write.
    EXPECT_LE(out.writes.size(), in.seen.size() + 1) << "pieces of " << piece;
    EXPECT_LT(out.writes.size(), static_cast<std::size_t>(kQuestions) / 2) << "pieces of " << piece;
    if (piece > input.size()) {
      // All answers come with the first read: the first prompt goes out before it, the
      // rest only when flushed.
      ASSERT_EQ(out.writes.size(), 2u);
      EXPECT_EQ(out.writes[0], "P0?");
    }
  }
}

TEST(ConsoleOutput, DestroyingTheConsoleFlushes) {
  string_sink out;
  {
    memory_source in("");
    console io(in, out);
    io.print("closing\n");
    EXPECT_EQ(out.bytes(), "");
  }
  EXPECT_EQ(out.bytes(), "closing\n");
}

TEST(ConsoleOutput, ClearScreenOnlyOnATerminal) {
  const std::string clear = "\x1b[H\x1b[2J\x1b[3J";
  for (bool terminal : {false, true}) {
    for (bool utf8 : {false, true}) {
      memory_source in("");
      string_sink out;
      console_options options;
      options.terminal_output = terminal;
      options.utf8_output = utf8;
      console io(in, out, options);
      io.print("a");
      io.clear_screen();
      io.print("b");
      io.flush();
      EXPECT_EQ(out.bytes(), terminal ? "a" + clear + "b" : "ab")
          << "terminal " << terminal << ", utf8 " << utf8;
    }
  }
}

// --- A UTF-8 terminal ---

TEST(ConsoleUtf8, OutputArrivesAsUtf8) {
  const std::string text = "学号：7班级：3姓名：李四上机时间：8:30\n";
  memory_source in("");
  string_sink out;
  console_options options;
  options.utf8_output = true;
  console io(in, out, options);
  io.print(gbk(text));
  io.flush();
  EXPECT_EQ(out.bytes(), text);
}

TEST(ConsoleUtf8, CharacterSplitBetweenTwoFlushesArrivesWhole) {
  const std::string text = "a学号：b李四\n";
  const std::string bytes = gbk(text);
  for (std::size_t split = 0; split <= bytes.size(); ++split) {
    memory_source in("");
    string_sink out;
    console_options options;
    options.utf8_output = true;
    console io(in, out, options);
    io.print(bytes.substr(0, split));
    io.flush();
    io.print(bytes.substr(split));
    io.flush();
    EXPECT_EQ(out.bytes(), text) << "split after " << split << " bytes";
  }
}

TEST(ConsoleUtf8, CharacterSplitBeforeAReadArrivesWhole) {
  // The first flush happens before the read of the answer, in the middle of 学.
  const std::string zhong = gbk("学");
  memory_source in("7\n");
  string_sink out;
  console_options options;
  options.utf8_output = true;
  console io(in, out, options);
  int32_t value = kUnsetNumber;
  ASSERT_TRUE(io.ask("Q" + zhong.substr(0, 1), value));
  io.print(zhong.substr(1) + "!");
  io.flush();
  EXPECT_EQ(value, 7);
  EXPECT_EQ(out.bytes(), "Q学!");
}

TEST(ConsoleUtf8, ByteThatIsNotGbkShowsAsAQuestionMark) {
  memory_source in("");
  string_sink out;
  console_options options;
  options.utf8_output = true;
  console io(in, out, options);
  io.print(
      "a\xFF"
      "b" +
      gbk("李"));
  io.flush();
  EXPECT_EQ(out.bytes(), "a?b李");
}

struct utf8_input_case {
  const char* what;
  std::string pattern;
  std::string input;                // UTF-8, as typed
  std::vector<std::string> values;  // GBK
  int prompts;
};

std::vector<utf8_input_case> utf8_input_cases() {
  return {
      {"a name", "t", "李四\n", {gbk("李四")}, 1},
      {"ASCII stays", "t", "Li\n", {"Li"}, 1},
      {"a number and a name", "nt", "7 王五\n", {"7", gbk("王五")}, 1},
      {"nine characters fit", "t", "欧阳东方明月清风长\n", {gbk("欧阳东方明月清风长")}, 1},
      {"ten characters keep nine", "t", "欧阳东方明月清风长啸\n", {gbk("欧阳东方明月清风长")}, 1},
      {"an emoji is refused", "t", "\xF0\x9F\x98\x80\n王五\n", {gbk("王五")}, 2},
      {"an emoji in a name is refused", "t", "李\xF0\x9F\x98\x80四 x\n王五\n", {gbk("王五")}, 2},
      {"an emoji refuses the whole group",
       "nt",
       "7 \xF0\x9F\x98\x80\n8 王五\n",
       {"8", gbk("王五")},
       2},
      {"bytes that are not UTF-8 are refused", "t", "\xFF\xFE\nLi\n", {"Li"}, 2},
      {"a character cut short is refused", "t", "\xE6\x9D\nLi\n", {"Li"}, 2},
  };
}

TEST(ConsoleUtf8, TypedTextBecomesGbkAndTextGbkCannotHoldIsRefused) {
  for (const utf8_input_case& c : utf8_input_cases()) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{1} << 16}) {
      memory_source in(c.input, piece);
      string_sink out;
      console_options options;
      options.utf8_input = true;
      console io(in, out, options);
      group_fields fields(c.pattern);
      EXPECT_TRUE(fields.ask(io, kPrompt)) << c.what;
      io.flush();
      EXPECT_EQ(fields.values(), c.values) << c.what << ", pieces of " << piece;
      EXPECT_EQ(out.bytes(), repeat(kPrompt, static_cast<std::size_t>(c.prompts))) << c.what;
    }
  }
}

// A typed name far longer than a token kept whole, seen by a UTF-8 terminal.
void expect_long_name_cut(std::size_t characters) {
  std::string input = repeat("李", characters) + " 5\n";
  memory_source in(input);
  string_sink out;
  console_options options;
  options.utf8_input = true;
  console io(in, out, options);
  text_field name;
  int32_t number = kUnsetNumber;
  EXPECT_TRUE(io.ask(kPrompt, name, number)) << characters << " characters";
  io.flush();
  EXPECT_EQ(name.view(), repeat(gbk("李"), 9)) << characters << " characters";
  EXPECT_EQ(number, 5) << characters << " characters";
  EXPECT_EQ(out.bytes(), kPrompt) << characters << " characters";
}

TEST(ConsoleUtf8, LongTypedNameKeepsItsFirstNineCharacters) {
  // 1365 characters are 4095 bytes of UTF-8: the token is kept whole before it is cut.
  for (std::size_t characters : {10u, 20u, 1365u}) expect_long_name_cut(characters);
}

// The console keeps only the first 4096 bytes of a token; when that head ends inside a
// UTF-8 character, the name is still cut to its first nine characters, not refused.
TEST(ConsoleUtf8, TypedNameWhoseKeptHeadEndsInsideACharacterIsCut) {
  for (std::size_t characters : {1366u, 2000u}) expect_long_name_cut(characters);
}

// --- Reason lines ---

// The output and the reasons in one sink, as on a terminal: the line follows what the
// dialogue showed before it, though that was still in the output's buffer.
TEST(ConsoleReasons, LineFollowsTheOutputSoFar) {
  memory_source in("");
  string_sink screen;
  console io(in, screen, {}, {&screen, "kettrel10"});
  io.print("error!\n");
  io.report("student.txt", fs_error{fs_errc::changed, fs_call::info, "./student.txt", 0});
  io.print("more");
  io.flush();
  EXPECT_EQ(screen.bytes(),
            "error!\n" + gbk("kettrel10: student.txt: 文件在读取后已被其他程序修改\n") + "more");
}

TEST(ConsoleReasons, AreConvertedForAUtf8TerminalOnTheirOwn) {
  memory_source in("");
  string_sink out;
  string_sink errors;
  console_options options;
  options.utf8_errors = true;
  console io(in, out, options, {&errors, "ambrit30"});
  io.print(gbk("李"));
  io.report_out_of_memory();
  EXPECT_EQ(out.bytes(), gbk("李"));
  EXPECT_EQ(errors.bytes(), "ambrit30: 内存不足\n");
}

// What a reason line names, from the path in the error: the file, a file named after it
// (the journal, the temporary file by its pattern), the folder in full where no file
// could be made in it; and the cause in the programs' own words where they know it.
TEST(ConsoleReasons, NameWhatFailedAndTheCause) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::absolute("lab-records").lexically_normal();
  const std::string folder_name = folder.string();
  struct reason_case {
    const char* name;
    fs_error error;
    std::string line;  // UTF-8, after "ambrit30: "
  };
  const reason_case cases[] = {
      {"file",
       {fs_errc::no_space, fs_call::write, folder / "student.txt", 28},
       "student.txt: 磁盘已满"},
      {"journal",
       {fs_errc::too_large, fs_call::write, folder / "student.txt-journal", 27},
       "student.txt-journal: 超出文件大小限制"},
      {"temporary",
       {fs_errc::no_space, fs_call::write, folder / "student.txt.a1B2c3", 28},
       "student.txt.XXXXXX: 磁盘已满"},
      {"link_target",
       {fs_errc::no_space, fs_call::write, "/dev/full", 28},
       "student.txt: 磁盘已满"},
      {"folder_refuses_a_temporary",
       {fs_errc::access_denied, fs_call::create_temporary, folder / "student.txt", 13},
       "目录 " + folder_name + ": 没有权限"},
      {"folder_synced",
       {fs_errc::other, fs_call::sync_folder, folder, 0},
       "目录 " + folder_name + ": 目录写入磁盘失败"},
      {"read_only_file",
       {fs_errc::access_denied, fs_call::may_write, "student.txt", 13},
       "student.txt: 没有权限"},
      {"held_open",
       {fs_errc::busy, fs_call::open, "student.txt", 32},
       "student.txt: 被其他程序占用"},
      {"changed",
       {fs_errc::changed, fs_call::info, "student.txt", 0},
       "student.txt: 文件在读取后已被其他程序修改"},
  };
  for (const reason_case& c : cases) {
    EXPECT_EQ(failure_line("ambrit30", "student.txt", c.error), gbk("ambrit30: " + c.line + "\n"))
        << c.name;
  }
}

// A standard output whose write failed, with the system's error the sink kept.
class failing_sink final : public byte_sink {
 public:
  bool write(std::string_view) override { return false; }
  int error_code() const override { return 28; }
};

TEST(ConsoleReasons, FailedOutputIsToldWithTheSystemsWords) {
  memory_source in("");
  failing_sink out;
  string_sink errors;
  console io(in, out, {}, {&errors, "kettrel20"});
  io.report_output_failure();
  EXPECT_EQ(errors.bytes(), "") << "nothing failed yet";
  io.print("menu");
  io.flush();
  io.report_output_failure();
  const std::string words = fs_error_message(fs_error{fs_errc::other, fs_call::write, {}, 28});
  EXPECT_EQ(errors.bytes(), gbk("kettrel20: 标准输出: 写入失败：") + words + "\n");
  EXPECT_FALSE(words.empty());
}

// A replacement that could not leave the records in the file says which file holds them.
TEST(FailureLine, NamesTheFileThatKeepsTheRecords) {
  const fs_error error{fs_errc::kept_aside, fs_call::rename, "d/student.txt.AbC123", 0};
  EXPECT_EQ(failure_line("kettrel10", "student.txt", error),
            gbk("kettrel10: student.txt: 替换失败，记录保存在student.txt.AbC123\n"));
}

// An interruption that ends the input in an entry: on a terminal the output goes on from
// a line of its own, and a record begun is said to be lost; the input's own end, and a
// pipe, change nothing.
TEST(ConsoleInterruption, BeginsALineAndTellsOfTheRecordBegun) {
  struct outcome {
    std::string shown, errors;
    std::size_t records;
  };
  auto enter = [](std::string_view typed, bool interrupted, bool terminal) {
    memory_source in(typed);
    string_sink out;
    string_sink errors;
    console_options options;
    options.terminal_output = terminal;
    options.interrupted = interrupted ? +[] { return true; } : +[] { return false; };
    console io(in, out, options, {&errors, "kettrel10"});
    entered_batch<student10> batch = create_student<student10>(io);
    io.flush();
    return outcome{out.bytes(), errors.bytes(), batch.records.size()};
  };
  const std::string lost = gbk("kettrel10: 输入的这条记录未保存\n");
  struct interruption_case {
    const char* name;
    const char* typed;
    bool interrupted;
    bool terminal;
    const char* shown_after;  // after what the input's own end shows
    std::string errors;
    std::size_t records;
  };
  const interruption_case cases[] = {
      {"record_begun", "7 c3", true, true, "\n", lost, 0},
      {"record_begun_piped", "7 c3", true, false, "", lost, 0},
      {"record_not_begun", "7 c3 Li 8 0 9 0 1", true, true, "\n", "", 1},
      {"input_ended_in_a_record", "7 c3", false, true, "", "", 0},
  };
  for (const interruption_case& c : cases) {
    SCOPED_TRACE(c.name);
    const outcome ended = enter(c.typed, false, c.terminal);
    const outcome got = enter(c.typed, c.interrupted, c.terminal);
    EXPECT_EQ(got.shown, ended.shown + c.shown_after);
    EXPECT_EQ(got.errors, c.errors);
    EXPECT_EQ(got.records, c.records);
  }
}

}  // namespace
