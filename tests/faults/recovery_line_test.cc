// What a program says when it undoes an append that another one left cut short, or
// removes a journal that guards nothing: one line on standard error, in GBK as the reason
// lines, with the dialogue on standard output as ever and the records before the batch
// kept. The folder is laid out as a kill in the middle of a batch leaves it: the old
// records, a part of the batch, and the journal beside them.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/append_journal.h"
#include "support/child.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/text.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using support::gbk;
using support::read_file;
using support::write_file;

const std::string kOld = "1 c1 Old 8 0 9 0\n";
const std::string kPart = "2 2 Part 8 ";  // a record cut short

// What holds the journal's name when the program starts.
enum class left_journal {
  this_file,     // a journal of the append cut short
  another_file,  // a whole one, for a file no longer at the name
  empty,         // the journal's file made, the kill before its bytes
};

struct recovery_case {
  std::string name;
  std::string program;
  left_journal journal;
  std::string input;
  std::string output;  // UTF-8, as the program shows it in GBK
  std::string errors;  // UTF-8
  std::string after;   // student.txt afterwards
  friend void PrintTo(const recovery_case& c, std::ostream* os) { *os << c.name; }
};

std::vector<recovery_case> recovery_cases() {
  const std::string entry = "1\n7 3 Li 8 30 10 15 0\n0\n";
  const std::string entered = support::menu() + support::entry_prompts(1) + support::entered +
                              support::menu() + support::closing;
  const std::string looked = "3\n-1\n0\n";
  const std::string looked_output =
      support::menu() + support::ask_by_no + support::menu() + support::closing;
  const std::string cut =
      "已撤销中断的追加，截去 " + std::to_string(kPart.size()) + " 字节，此前的记录未改动\n";
  const std::string stale = "student.txt-journal: 已删除失效的追加日志，记录未改动\n";
  const std::string appended = kOld + "7 3 Li 8 30 10 15\n";
  return {
      {"ambrit30_cuts_back", "ambrit30", left_journal::this_file, entry, entered,
       "ambrit30: student.txt: " + cut, appended},
      {"kettrel20_cuts_back", "kettrel20", left_journal::this_file, entry, entered,
       "kettrel20: student.txt: " + cut, appended},
      {"kettrel10_cuts_back_loading", "kettrel10", left_journal::this_file, looked, looked_output,
       "kettrel10: student.txt: " + cut, kOld},
      {"ambrit30_removes_a_stale_journal", "ambrit30", left_journal::another_file, entry, entered,
       "ambrit30: " + stale, kOld + kPart + "\n7 3 Li 8 30 10 15\n"},
      {"kettrel10_removes_an_empty_journal", "kettrel10", left_journal::empty, looked,
       looked_output, "kettrel10: " + stale, kOld + kPart},
  };
}

class RecoveryLine : public testing::TestWithParam<recovery_case> {};

TEST_P(RecoveryLine, SaysWhatWasUndoneAndKeepsTheRecords) {
  const recovery_case& c = GetParam();
  support::scratch_directory scratch("recovery-line-");
  const fs::path work = scratch.path();
  const fs::path file = work / "student.txt";
  write_file(file, kOld + kPart);
  struct stat status;
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  const std::uint64_t inode = status.st_ino;
  const fs::path journal = work / "student.txt-journal";
  switch (c.journal) {
    case left_journal::this_file:
      write_file(journal, journal_encode(journal_entry_of(inode, kOld)));
      break;
    case left_journal::another_file:
      write_file(journal, journal_encode(journal_entry_of(inode + 1, kOld)));
      break;
    case left_journal::empty: write_file(journal, ""); break;
  }

  support::child program(support::run_in(support::built_program(c.program), work));
  program.send(gbk(c.input));
  EXPECT_EQ(program.finish(std::chrono::steady_clock::now() + std::chrono::seconds(60)), 0);
  EXPECT_TRUE(program.output() == gbk(c.output))
      << "standard output: " << support::readable(program.output());
  EXPECT_EQ(support::readable(program.errors()), c.errors);
  EXPECT_TRUE(program.errors() == gbk(c.errors)) << "the line is not these GBK bytes";
  EXPECT_EQ(read_file(file), c.after);
  EXPECT_EQ(support::strays(work), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Undone, RecoveryLine, testing::ValuesIn(recovery_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace faults
