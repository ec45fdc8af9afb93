// The Linux programs beside the Windows programs of a Windows build tree, run under Wine,
// on one folder: the lock of either side makes the other wait, an append of either side
// killed half-way is undone by the next program of the other, and kettrel10.exe's saves
// racing appends of both sides lose no record. The tree is named by LAB_WINDOWS_BUILD
// (.ci/windows sets it); without it the tests are skipped.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_file.h"
#include "safe_file/file_system.h"
#include "support/batches.h"
#include "support/child.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using support::read_file;
using support::write_file;
using clock = std::chrono::steady_clock;

constexpr const char* kWine = "/usr/lib/wine/wine64";

// A generous limit against a hang, not a measure of speed.
clock::time_point hang_guard() { return clock::now() + 60s; }

// The batch of `count` records that program `tag` enters, as ambrit30 takes them.
support::batch tagged_batch(int tag, int count) {
  return support::batch(count, [tag](int i) {
    return std::to_string(tag * 1000000 + i) + " " + std::to_string(tag) + " n" +
           std::to_string(tag) + "_" + std::to_string(i) + " 8 30 10 15";
  });
}

// The student numbers in the file of the folder `dir`, as the programs load it.
std::multiset<int> numbers_in(const fs::path& dir) {
  std::multiset<int> numbers;
  for (const student10& record : studebt_open(dir)) numbers.insert(record.no);
  return numbers;
}

class MixedPlatforms : public testing::Test {
 protected:
  void SetUp() override {
    const char* build = std::getenv("LAB_WINDOWS_BUILD");
    if (!build || !*build) {
      GTEST_SKIP() << "LAB_WINDOWS_BUILD names no Windows build tree (.ci/windows sets it)";
    }
    tree_ = build;
    if (!fs::exists(kWine)) GTEST_SKIP() << kWine << " is not installed";
    for (const fs::path& needed :
         {exe("ambrit30"), exe("kettrel10"), probe(), tree_ / "wine_run.sh"}) {
      if (!fs::exists(needed)) GTEST_SKIP() << tree_ << " holds no " << needed.filename();
    }
    // The build tree's Wine prefix made and its server started, as its tests have them.
    support::child_setup start = support::run_in(tree_ / "wine_run.sh", dir_);
    start.arguments = {probe().string()};
    support::child starting(start);
    starting.finish(clock::now() + 300s);
  }

  fs::path exe(const std::string& program) const { return tree_ / (program + ".exe"); }
  fs::path probe() const { return tree_ / "tests" / "mixed" / "lock_probe.exe"; }
  fs::path file() const { return dir_ / "student.txt"; }

  // The program `program` ("ambrit30", "kettrel10", "lock_probe") of `side` in the folder,
  // the Windows one under Wine itself, so that a signal reaches the program.
  support::child_setup run(bool windows, const std::string& program,
                           std::vector<std::string> arguments = {}) const {
    if (!windows) {
      support::child_setup setup = support::run_in(support::built_program(program), dir_);
      setup.arguments = std::move(arguments);
      return setup;
    }
    support::child_setup setup = support::run_in(kWine, dir_);
    setup.arguments = {program == "lock_probe" ? probe().string() : exe(program).string()};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    support::set_variable(setup.environment, "WINEPREFIX=" + (tree_ / "wineprefix").string());
    support::set_variable(setup.environment, "WINEDEBUG=-all");
    support::set_variable(setup.environment, "WINEDLLOVERRIDES=mscoree,mshtml=");
    support::set_variable(setup.environment, "DISPLAY=");
    return setup;
  }

  support::scratch_directory scratch_{"mixed-"};
  fs::path dir_ = scratch_.path();
  fs::path tree_;
};

// Runs the program until its output holds `text`; false if it ended first or never did.
bool shows(support::child& program, const std::string& text) {
  const auto guard = hang_guard();
  while (program.output().find(text) == std::string::npos && clock::now() < guard) {
    if (!program.pump(clock::now() + 10ms) && program.output_ended()) break;
  }
  return program.output().find(text) != std::string::npos;
}

// Runs the program until `seen()` holds, then stops it (SIGSTOP): true when `seen()`
// still holds once it is stopped, else it goes on and is watched again. False when it
// ended first.
bool stopped_when(support::child& program, const std::function<bool()>& seen) {
  const auto guard = hang_guard();
  while (!program.has_ended() && clock::now() < guard) {
    program.pump(clock::now());
    if (!seen()) continue;
    program.send_signal(SIGSTOP);
    if (seen()) return true;
    program.send_signal(SIGCONT);
  }
  return false;
}

// Starts ambrit30 of one side with the answers that enter `records` and leave, and stops
// it in its append, while the journal is there and a part of the batch is in the file
// (the batch not saved yet). Tried a few times: a batch may be saved before the test sees
// its journal. Nothing when it never was.
std::unique_ptr<support::child> stopped_in_append(const std::function<support::child_setup()>& run,
                                                  const fs::path& dir, const std::string& before,
                                                  const support::batch& records) {
  const fs::path file = dir / "student.txt";
  const fs::path journal = dir / "student.txt-journal";
  for (int attempt = 0; attempt < 5; ++attempt) {
    write_file(file, before);
    auto appender = std::make_unique<support::child>(run());
    appender->send(records.entry() + "0\n");
    if (stopped_when(*appender, [&] {
          std::error_code none;
          return fs::exists(journal) && fs::file_size(file, none) > before.size();
        })) {
      return appender;
    }
    appender->finish(hang_guard());
  }
  return nullptr;
}

// A Linux program's lock makes the Windows probe find the file busy, and the probe takes
// the lock once it goes: the lock of an append (ambrit30 stopped in its append) and the
// shared lock of a load (this process's, through the calls the programs make).
TEST_F(MixedPlatforms, ALinuxLockMakesTheWindowsProgramWait) {
  const std::string before = "1 1 Old 8 0 9 0\n";
  const support::batch batch = tagged_batch(2, 100000);
  for (const bool appending : {true, false}) {
    SCOPED_TRACE(appending ? "an append's lock" : "a load's lock");
    std::unique_ptr<support::child> appender;
    std::unique_ptr<fs_file> load;
    if (appending) {
      appender = stopped_in_append([&] { return run(false, "ambrit30"); }, dir_, before, batch);
      ASSERT_TRUE(appender) << "ambrit30 was never seen in its append";
    } else {
      write_file(file(), before);
      fs_result<std::unique_ptr<fs_file>> opened = system_files().open(file(), open_mode::read);
      ASSERT_TRUE(opened && (*opened)->lock(lock_kind::shared, lock_wait::wait));
      load = std::move(*opened);
    }
    support::child trying(run(true, "lock_probe", {"student.txt", "try"}));
    EXPECT_EQ(trying.finish(hang_guard()), 0);
    EXPECT_TRUE(trying.output().starts_with("busy")) << "the Windows program would not wait";
    support::child waiting(run(true, "lock_probe", {"student.txt", "hold"}));
    ASSERT_TRUE(shows(waiting, "waiting"));
    if (appender) {
      appender->send_signal(SIGCONT);
      EXPECT_EQ(appender->finish(hang_guard()), 0);
      EXPECT_EQ(read_file(file()), before + batch.lines());
    }
    load.reset();
    EXPECT_TRUE(shows(waiting, "locked")) << "the Windows program never took the lock";
    EXPECT_EQ(waiting.finish(hang_guard()), 0);
  }
}

// The Windows probe holds the lock: a Linux append and a Linux load wait for it (the
// kernel lists them waiting), then do their work once it goes.
TEST_F(MixedPlatforms, AWindowsLockMakesTheLinuxProgramsWait) {
  const std::string before = "1 1 Old 8 0 9 0\n";
  const support::batch one = tagged_batch(2, 1);
  struct wait_case {
    std::string program;
    std::string input;
    std::string after;
  };
  const wait_case cases[] = {
      {"ambrit30", one.entry() + "0\n", before + one.lines()},
      {"kettrel10", "9\n0\n", before},
  };
  for (const wait_case& c : cases) {
    SCOPED_TRACE(c.program);
    write_file(file(), before);
    support::child holder(run(true, "lock_probe", {"student.txt", "hold"}));
    ASSERT_TRUE(shows(holder, "locked"));
    support::child program(run(false, c.program));
    program.send(c.input);
    const auto guard = hang_guard();
    while (!program.waits_for_lock() && !program.has_ended() && clock::now() < guard) {
      program.pump(clock::now() + 1ms);
    }
    EXPECT_TRUE(program.waits_for_lock()) << "the Linux program does not wait for the lock";
    EXPECT_EQ(read_file(file()), before);
    holder.close_input();
    EXPECT_EQ(holder.finish(hang_guard()), 0);
    EXPECT_EQ(program.finish(hang_guard()), 0);
    EXPECT_EQ(read_file(file()), c.after);
  }
}

// ambrit30 of one side is killed in its append (the batch not saved); ambrit30 of the
// other side then appends one record, and kettrel10 of the first side lists the file:
// the old record and that one are there, nothing of the killed batch.
TEST_F(MixedPlatforms, AKilledAppendOfEitherSideIsUndoneByTheOther) {
  const std::string before = "1 1 Old 1 1 1 1\n";
  const support::batch next = tagged_batch(4, 1);
  for (const bool windows_killed : {true, false}) {
    SCOPED_TRACE(windows_killed ? "ambrit30.exe killed, then Linux ambrit30"
                                : "Linux ambrit30 killed, then ambrit30.exe");
    std::unique_ptr<support::child> killed = stopped_in_append(
        [&] { return run(windows_killed, "ambrit30"); }, dir_, before, tagged_batch(3, 100000));
    ASSERT_TRUE(killed) << "ambrit30 was never seen in its append";
    killed->send_signal(SIGKILL);
    killed->finish(hang_guard());

    support::child appending(run(!windows_killed, "ambrit30"));
    appending.send(next.entry() + "0\n");
    EXPECT_EQ(appending.finish(hang_guard()), 0);
    EXPECT_EQ(read_file(file()), before + next.lines());
    support::child listing(run(windows_killed, "kettrel10"));
    listing.send("9\n0\n");
    EXPECT_EQ(listing.finish(hang_guard()), 0);
    EXPECT_EQ(numbers_in(dir_), (std::multiset<int>{1, 4000001}));
    EXPECT_FALSE(fs::exists(dir_ / "student.txt-journal"));
  }
}

// kettrel10.exe lists the file, adds a record and leaves, round after round, watched all
// the while: should the file be missing for a moment, the save is killed there. The file
// is never missing, and holds every record it held and every add.
TEST_F(MixedPlatforms, Kettrel10ExeSaveNeverLeavesTheFileMissing) {
  constexpr int kOld = 500;
  constexpr int kRounds = 10;
  write_file(file(), tagged_batch(1, kOld).lines());
  std::multiset<int> expected;
  for (int i = 1; i <= kOld; ++i) expected.insert(1000000 + i);
  int missing = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const int added = 9000000 + round;
    support::child saver(run(true, "kettrel10"));
    saver.send("9\n7\n" + std::to_string(added) + " c9 K 8 0 9 0 0\n0\n");
    if (stopped_when(saver, [&] { return !fs::exists(file()); })) {
      ++missing;
      saver.send_signal(SIGKILL);
      saver.finish(hang_guard());
      break;
    }
    EXPECT_EQ(saver.finish(hang_guard()), 0);
    expected.insert(added);
  }
  EXPECT_EQ(missing, 0) << "kettrel10.exe was killed while there was no student.txt";
  EXPECT_EQ(numbers_in(dir_), expected);
}

// Whether the folder holds a replacement's new file, not yet renamed.
bool replacing(const fs::path& dir) {
  for (const std::string& name : support::strays(dir)) {
    if (name.starts_with("student.txt.") && !name.ends_with("-old")) return true;
  }
  return false;
}

// kettrel10.exe lists the file, adds a record (which saves the list) and leaves, round
// after round; in some rounds it is stopped while its new file is written, and an ambrit30
// of each side appends one record meanwhile (the Linux one seen waiting for the lock, or
// done), then it goes on. Every record the file held, every append reported saved and
// every add of a run that ended well are in the file once, and nothing else is left in
// the folder.
TEST_F(MixedPlatforms, Kettrel10ExeSavesRacingAppendsOfBothSidesLoseNothing) {
  constexpr int kOld = 500;
  constexpr int kCaught = 3;  // rounds that stop the save
  constexpr int kMostRounds = 60;
  write_file(file(), tagged_batch(1, kOld).lines());
  std::multiset<int> expected;
  for (int i = 1; i <= kOld; ++i) expected.insert(1000000 + i);
  std::multiset<int> maybe;  // of a run that said error!
  const auto count = [&](support::child& program, int number) {
    (program.finish(hang_guard()) == 0 ? expected : maybe).insert(number);
  };
  int caught = 0;
  for (int round = 1; round <= kMostRounds && caught < kCaught; ++round) {
    const int added = 9000000 + round;
    support::child saver(run(true, "kettrel10"));
    saver.send("9\n7\n" + std::to_string(added) + " c9 K 8 0 9 0 0\n0\n");
    const bool stopped = stopped_when(saver, [&] { return replacing(dir_); });
    std::vector<std::pair<std::unique_ptr<support::child>, int>> appenders;
    for (const bool windows : {true, false}) {
      const int number = (windows ? 2000000 : 3000000) + round;
      appenders.emplace_back(std::make_unique<support::child>(run(windows, "ambrit30")), number);
      appenders.back().first->send(
          support::batch(1, [&](int) { return std::to_string(number) + " 2 a 8 0 9 0"; }).entry() +
          "0\n");
    }
    if (stopped) {
      ++caught;
      support::child& linux_appender = *appenders.back().first;
      const auto guard = hang_guard();
      while (!linux_appender.waits_for_lock() && !linux_appender.has_ended() &&
             clock::now() < guard) {
        linux_appender.pump(clock::now() + 1ms);
      }
      saver.send_signal(SIGCONT);
    }
    count(saver, added);
    for (auto& [appender, number] : appenders) count(*appender, number);
  }
  // However slow the machine, one stopped save is enough to show the race.
  EXPECT_GE(caught, 1) << "kettrel10.exe was never seen while it saved";
  std::multiset<int> found = numbers_in(dir_);
  for (int number : maybe) {
    if (auto at = found.find(number); at != found.end()) found.erase(at);
  }
  std::vector<int> missing, extra;
  std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(),
                      std::back_inserter(missing));
  std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(),
                      std::back_inserter(extra));
  std::string told;
  for (int number : missing) told += " -" + std::to_string(number);
  for (int number : extra) told += " +" + std::to_string(number);
  EXPECT_EQ(found, expected) << "missing (-) and unexpected (+) records:" << told;
  EXPECT_EQ(support::strays(dir_), std::vector<std::string>{});
}

}  // namespace
