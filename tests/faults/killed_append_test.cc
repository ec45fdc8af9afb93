// ambrit30 killed with SIGKILL while it appends a batch of 200,000 records: whatever the
// moment (writing the journal, the batch, syncing, removing the journal), the next
// programs find the old records whole and the batch whole or not at all. After each kill
// ambrit30 appends one record and kettrel10 lists the file and leaves, which writes it back
// in its own form: every record is in it, whole, in order.
//
// Unkilled runs show how long the append takes, from the moment the last answer is
// written to the program's end; the kills are spread over that time and half as long
// again.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child.h"
#include "support/files.h"
#include "support/period.h"
#include "support/screen.h"
#include "support/text.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using support::gbk;
using support::read_file;
using support::rec;
using support::scratch_directory;
using support::write_file;
using clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr int kRecords = 200'000;
constexpr int kKills = 30;
constexpr int kKillsFromJournal = 6;

auto hang_guard() { return clock::now() + 60s; }

std::vector<rec> batch_of(int tag, int count) {
  std::vector<rec> records;
  for (int i = 1; i <= count; ++i) {
    records.push_back({tag * 1'000'000 + i, std::to_string(tag), "n" + std::to_string(i), i % 24,
                       i % 60, (i + 1) % 24, (i + 7) % 60});
  }
  return records;
}

// Choice 1 with `records`, answering 1 after each but the last; the answers after the
// last record ("0" to stop, "0" to leave) are `kLastAnswers`, sent on their own.
const std::string kLastAnswers = "0\n0\n";
std::string entry_input(const std::vector<rec>& records) {
  std::string input = "1\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    input += records[i].typed() + (i + 1 == records.size() ? "\n" : " 1\n");
  }
  return input;
}

std::vector<rec> joined(std::vector<rec> first, const std::vector<rec>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(KilledAppend, LeavesTheBatchWholeOrAbsentForEveryNextProgram) {
  const std::vector<rec> old_records = batch_of(1, 3);
  const std::vector<rec> batch = batch_of(2, kRecords);
  const std::vector<rec> one = batch_of(3, 1);
  const std::string before = support::lines_file(old_records);
  const std::string with_batch = before + support::lines_file(batch);
  const std::string input = entry_input(batch);
  const std::size_t prompts = gbk(support::menu() + support::entry_prompts(kRecords)).size();

  // ambrit30 in `dir` with its whole batch typed but the last answers; the moment those
  // are written.
  auto start = [&](const fs::path& dir, std::unique_ptr<support::child>& program) {
    program =
        std::make_unique<support::child>(support::run_in(support::built_program("ambrit30"), dir));
    std::size_t shown = 0;
    program->on_output([&shown](std::string_view bytes) { shown += bytes.size(); });
    program->send(input);
    while (shown < prompts && program->pump(hang_guard())) {
    }
    program->on_output([](std::string_view) {});
    program->send(kLastAnswers);
    while (!program->input_written() && program->pump(hang_guard())) {
    }
    return clock::now();
  };

  clock::duration append_length = clock::duration::max();
  for (int run = 0; run < 3; ++run) {
    scratch_directory scratch("killed-append-");
    write_file(scratch.path() / "student.txt", before);
    std::unique_ptr<support::child> program;
    const clock::time_point answered = start(scratch.path(), program);
    ASSERT_EQ(program->finish(hang_guard()), 0);
    append_length = std::min(append_length, clock::now() - answered);
    ASSERT_TRUE(read_file(scratch.path() / "student.txt") == with_batch) << "the unkilled append";
    EXPECT_EQ(support::strays(scratch.path()), std::vector<std::string>{});
  }

  // The first kKills kills are spread from the last answer on; the others come after the
  // journal appears, so that some land while the append is under way however slow the
  // machine is.
  int whole = 0, absent = 0, mid_append = 0;
  for (int kill = 0; kill < kKills + kKillsFromJournal; ++kill) {
    const bool from_journal = kill >= kKills;
    const clock::duration delay = from_journal
                                      ? append_length * (kill - kKills) / (2 * kKillsFromJournal)
                                      : append_length * 3 * kill / (2 * (kKills - 1));
    const std::string moment =
        std::to_string(std::chrono::duration_cast<microseconds>(delay).count()) + " us";
    SCOPED_TRACE("killed " + moment +
                 (from_journal ? " after the journal appeared" : " after the last answer"));
    scratch_directory scratch("killed-append-");
    const fs::path file = scratch.path() / "student.txt";
    write_file(file, before);
    std::unique_ptr<support::child> program;
    clock::time_point from = start(scratch.path(), program);
    if (from_journal) {
      const auto guard = hang_guard();
      while (!fs::exists(scratch.path() / "student.txt-journal") && !program->has_ended() &&
             clock::now() < guard) {
        program->pump(clock::now());
      }
      from = clock::now();
    }
    std::this_thread::sleep_until(from + delay);
    program->end();
    // A journal left behind: the kill came while the append was under way.
    const std::vector<std::string> left = support::strays(scratch.path());
    if (!left.empty()) ++mid_append;
    const std::size_t killed_at = read_file(file).size();

    // The next program to take the file finishes what the killed one left.
    support::child appender(support::run_in(support::built_program("ambrit30"), scratch.path()));
    appender.send(entry_input(one) + kLastAnswers);
    EXPECT_EQ(appender.finish(hang_guard()), 0);
    const std::string appended = read_file(file);
    const bool batch_kept = appended == with_batch + support::lines_file(one);
    if (batch_kept) {
      ++whole;
    } else if (appended == before + support::lines_file(one)) {
      ++absent;
    } else {
      std::string journal;
      for (const std::string& name : left)
        journal += name + ": " + read_file(scratch.path() / name);
      ADD_FAILURE() << "student.txt holds " << appended.size() << " bytes: the batch in part ("
                    << before.size() << " before it, " << with_batch.size() << " with it, "
                    << killed_at << " after the kill; left beside it: " << journal
                    << "; the next program said: " << appender.errors() << ")";
      continue;
    }
    EXPECT_EQ(support::strays(scratch.path()), std::vector<std::string>{});

    support::child lister(support::run_in(support::built_program("kettrel10"), scratch.path()));
    lister.on_output([](std::string_view) {});
    lister.send("9\n0\n");
    EXPECT_EQ(lister.finish(hang_guard()), 0);
    const std::vector<rec> all =
        batch_kept ? joined(joined(old_records, batch), one) : joined(old_records, one);
    EXPECT_TRUE(read_file(file) == support::one_line_file(all))
        << "kettrel10 lost or tore a record";
  }
  std::printf(
      "killed append: %d kills, %d left the batch whole, %d without it, %d with a journal; "
      "the append took %lld us\n",
      kKills + kKillsFromJournal, whole, absent, mid_append,
      static_cast<long long>(std::chrono::duration_cast<microseconds>(append_length).count()));
  RecordProperty("whole", whole);
  RecordProperty("absent", absent);
  RecordProperty("mid_append", mid_append);
  EXPECT_GT(mid_append, 0) << "no kill landed while the append was under way";
}

}  // namespace
}  // namespace faults
