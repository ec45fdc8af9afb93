// The standard streams failing under a program that holds records. A standard output
// that goes nowhere (its reader gone, a full device, a closed descriptor) neither ends
// the program nor stops it from reading its input: every record entered is saved as
// usual, and the exit status is 1 for the output that was lost; so it is for an output
// that reaches the file-size limit. A hang-up, an interrupt or a request to terminate
// while the program waits for input acts as the end of the input: the records completed
// are saved and the closing message follows; then the status is 0 after a hang-up, and
// the program ends by the signal after the other two.
#include <signal.h>

#include <chrono>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/batches.h"
#include "support/child.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/text.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using support::gbk;
using support::read_file;
using support::scratch_directory;
using clock = std::chrono::steady_clock;

// The class is a number for 2.0 and 3.0, a text for 1.0.
std::string class_of(const std::string& program, int i) {
  return (program == "kettrel10" ? "c" : "") + std::to_string(i % 9);
}

// `count` records in the form `program` reads.
support::batch records_of(const std::string& program, int count) {
  return support::batch(count, [program](int i) {
    return std::to_string(100 + i) + " " + class_of(program, i) + " Name" + std::to_string(i) +
           " 8 30 10 15";
  });
}

// An entry of `count` records; the last one ends the batch when `ended`.
std::string entry_input(const std::string& program, int count, bool ended) {
  return records_of(program, count).entry(ended);
}

// "student.txt" after the program saved `count` records: one a line from 2.0 and 3.0,
// all on one line from 1.0.
std::string saved_file(const std::string& program, int count) {
  return records_of(program, count).saved_by(program);
}

// Takes what the program writes until it ends, at most until `until`; its status.
support::run_status run_to_end(support::child& program, clock::time_point until) {
  while (!program.output_ended() || !program.errors_ended()) {
    if (!program.pump(until) && clock::now() >= until) break;
  }
  return program.wait(until);
}

// One case of each kind for each program, named "<program>_<kind>".
template <class Case, class Kind>
std::vector<Case> program_cases(std::initializer_list<std::pair<const char*, Kind>> kinds) {
  std::vector<Case> cases;
  for (std::string program : {"ambrit30", "kettrel20", "kettrel10"}) {
    for (auto [name, kind] : kinds) cases.push_back({program + "_" + name, program, kind});
  }
  return cases;
}

enum class lost_by { reader_gone, full_device, closed };

struct lost_output_case {
  std::string name;
  std::string program;
  lost_by how;
  friend void PrintTo(const lost_output_case& c, std::ostream* os) { *os << c.name; }
};

class LostOutput : public testing::TestWithParam<lost_output_case> {};

// More output than a pipe holds, so that the program writes again and again after the
// output is gone.
constexpr int kBatch = 1500;

TEST_P(LostOutput, SavesEveryRecordAndEndsWithStatus1) {
  const lost_output_case& c = GetParam();
  scratch_directory scratch("lost-output-");
  support::child_setup setup = support::run_in(support::built_program(c.program), scratch.path());
  if (c.how == lost_by::full_device) setup.output = support::stream::file("/dev/full");
  if (c.how == lost_by::closed) setup.output = support::stream::closed();
  const auto until = clock::now() + std::chrono::seconds(60);
  support::child program(setup);
  if (c.how == lost_by::reader_gone) {
    // As `program < answers | head -c 10`: the reader takes the menu's first bytes and
    // goes away before the answers are read.
    while (program.output().size() < 10 && program.pump(until)) {
    }
    ASSERT_GE(program.output().size(), 10u) << "the menu was not written";
    program.close_output();
  }
  program.send(entry_input(c.program, kBatch, true) + "9\n0\n");
  EXPECT_EQ(program.finish(until), 1) << program.errors();
  EXPECT_TRUE(read_file(scratch.path() / "student.txt") == saved_file(c.program, kBatch))
      << "student.txt holds " << read_file(scratch.path() / "student.txt").size() << " bytes";
  EXPECT_EQ(support::strays(scratch.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Programs, LostOutput,
                         testing::ValuesIn(program_cases<lost_output_case, lost_by>({
                             {"reader_gone", lost_by::reader_gone},
                             {"full_device", lost_by::full_device},
                             {"closed", lost_by::closed},
                         })),
                         [](const auto& info) { return info.param.name; });

// A dialogue whose standard output is a file that reaches the file-size limit: the
// writes beyond it fail as on a full disk, the batch typed is saved and the status is 1.
TEST(LimitedOutput, SavesTheBatchAndEndsWithStatus1) {
  for (std::string program : {"ambrit30", "kettrel20", "kettrel10"}) {
    SCOPED_TRACE(program);
    scratch_directory scratch("limited-output-");
    const fs::path dialogue =
        scratch.path().parent_path() / (scratch.path().filename().string() + ".out");
    support::child_setup setup = support::run_in(support::built_program(program), scratch.path());
    setup.output = support::stream::file(dialogue);
    // The limit is reached in the middle of the entry's prompts; the signal of a write
    // beyond it is left at its default, which would end the program.
    constexpr long kLimit = 4096;
    setup.file_size_limit = kLimit;
    setup.file_size_signal = true;
    // The prompts of a hundred records pass the limit; the records themselves do not.
    constexpr int kRecords = 100;
    support::child run(setup);
    run.send(entry_input(program, kRecords, true) + "9\n0\n");
    EXPECT_EQ(run.finish(clock::now() + std::chrono::seconds(60)), 1) << run.errors();
    const std::string shown = read_file(dialogue);
    fs::remove(dialogue);
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(kLimit));
    EXPECT_TRUE(gbk(support::menu() + support::entry_prompts(kRecords)).starts_with(shown));
    EXPECT_EQ(read_file(scratch.path() / "student.txt"), saved_file(program, kRecords));
    EXPECT_EQ(support::strays(scratch.path()), std::vector<std::string>{});
  }
}

// Where the program waits when the signal comes, after which answers it.
enum class waiting_at { menu, record_half_typed, go_on_question, menu_after_an_addition };

// The signals that end the input, and how the program then ends.
struct ending_signal {
  const char* name;
  int number;
  support::run_status status;
};
const ending_signal kHangUp{"hang_up", SIGHUP, 0};
const ending_signal kInterrupt{"interrupt", SIGINT, support::run_status::signalled(SIGINT)};
const ending_signal kTerminate{"terminate", SIGTERM, support::run_status::signalled(SIGTERM)};

struct input_end_case {
  std::string name;
  std::string program;
  ending_signal signal;
  waiting_at where;
  friend void PrintTo(const input_end_case& c, std::ostream* os) { *os << c.name; }
};

class SignalEndsTheInput : public testing::TestWithParam<input_end_case> {};

TEST_P(SignalEndsTheInput, SavesTheCompletedRecordsAndEndsAsTheSignalAsks) {
  const input_end_case& c = GetParam();
  std::string input, dialogue = support::menu();
  std::string saved;
  switch (c.where) {
    case waiting_at::menu: break;
    case waiting_at::record_half_typed:
      // One record whole, the next one up to its name: the program asks for the time.
      input = entry_input(c.program, 1, false) + "102 " + class_of(c.program, 2) + " Wu ";
      dialogue += support::entry_prompts(1) + support::ask_no + support::ask_class +
                  support::ask_name + support::ask_on + support::entered;
      saved = saved_file(c.program, 1);
      break;
    case waiting_at::go_on_question:
      input = entry_input(c.program, 2, false);
      input.resize(input.size() - 2);  // the last answer, "1\n", not yet typed
      dialogue += support::entry_prompts(2) + support::entered;
      saved = saved_file(c.program, 2);
      break;
    case waiting_at::menu_after_an_addition:
      // A batch of one, then one record added (choice 7): only 1.0 writes it, on leaving.
      input = entry_input(c.program, 1, true) + "7\n" + records_of(c.program, 2).record(2) + "\n";
      dialogue += support::entry_prompts(1) + support::entered + support::menu(2);
      saved = saved_file(c.program, c.program == "kettrel10" ? 2 : 1);
      break;
  }
  dialogue += support::closing;

  scratch_directory scratch("signal-");
  support::child program(support::run_in(support::built_program(c.program), scratch.path()));
  program.send(input);
  const auto until = clock::now() + std::chrono::seconds(60);
  auto waiting = support::child::input_wait::no;
  while (clock::now() < until &&
         (waiting = program.waits_for_input()) == support::child::input_wait::no) {
    program.pump(clock::now() + std::chrono::milliseconds(5));
  }
  if (waiting == support::child::input_wait::unknown) GTEST_SKIP() << "cannot tell when it waits";
  ASSERT_EQ(waiting, support::child::input_wait::yes) << "it never waited for input";
  if (c.signal.number == SIGHUP) {
    program.hang_up();
  } else {
    program.send_signal(c.signal.number);
  }
  // The input stays open: only the signal can end the program.
  EXPECT_EQ(run_to_end(program, until), c.signal.status) << program.errors();
  EXPECT_TRUE(program.output() == gbk(dialogue)) << support::readable(program.output());
  if (saved.empty()) {
    EXPECT_FALSE(fs::exists(scratch.path() / "student.txt"));
  } else {
    EXPECT_EQ(read_file(scratch.path() / "student.txt"), saved);
  }
  EXPECT_EQ(support::strays(scratch.path()), std::vector<std::string>{});
}

std::vector<input_end_case> input_end_cases() {
  std::vector<input_end_case> cases;
  const std::pair<const char*, waiting_at> places[] = {
      {"at_the_menu", waiting_at::menu},
      {"in_a_record", waiting_at::record_half_typed},
      {"at_go_on", waiting_at::go_on_question},
      {"at_the_menu_after_an_addition", waiting_at::menu_after_an_addition},
  };
  for (std::string program : {"ambrit30", "kettrel20", "kettrel10"}) {
    for (const ending_signal& signal : {kHangUp, kInterrupt, kTerminate}) {
      for (auto [name, where] : places) {
        cases.push_back({program + "_" + signal.name + "_" + name, program, signal, where});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, SignalEndsTheInput, testing::ValuesIn(input_end_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace faults
