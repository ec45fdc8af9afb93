// kettrel10 killed with SIGKILL while it writes a list of 200,000 records back over
// "student.txt": whatever the moment, the file afterwards holds the whole old content or
// the whole new content, never a mixture or a part.
//
// Unkilled runs show when the save begins (the temporary file appears) and how long it
// lasts (until the rename). Then the program is killed again and again: a few
// times while it loads, and most times at moments spread over the save, each counted from
// the appearance of the temporary file.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/batches.h"
#include "support/child.h"
#include "support/files.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using support::read_file;
using support::scratch_directory;
using support::strays;
using support::write_file;
using clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr int kRecords = 200'000;
constexpr int kKillsWhileLoading = 6;
constexpr int kKillsWhileSaving = 34;

// Choice 7 adds a record behind the loaded ones; choice 0 writes them all back.
const std::string kAdded = "999999 c9 Added 1 2 3 4";
const std::string kInput = "7\n" + kAdded + "\n0\n";

// The loaded records and, behind them, the added one.
support::batch records_and_added() {
  return support::batch(kRecords + 1, [](int i) {
    if (i > kRecords) return kAdded;
    return std::to_string(i) + " c" + std::to_string(i % 7) + " Name" + std::to_string(i) + " " +
           std::to_string(i % 24) + " " + std::to_string(i % 60) + " " +
           std::to_string((i + 1) % 24) + " " + std::to_string((i + 7) % 60);
  });
}

// The old file, in the 3.0 form (one record per line), which 1.0 loads too.
std::string old_content() { return records_and_added().first(kRecords).lines(); }

// The file 1.0 writes: every record on one line, one space between, one line break.
std::string new_content() { return records_and_added().one_line(); }

bool temporary_name(std::string_view name) { return name.starts_with("student.txt."); }

// Watches a directory for the temporary file of a save.
class save_watch {
 public:
  explicit save_watch(const fs::path& dir) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_FROM);
  }
  ~save_watch() {
    if (fd_ >= 0) ::close(fd_);
  }
  save_watch(const save_watch&) = delete;
  save_watch& operator=(const save_watch&) = delete;
  bool ok() const { return fd_ >= 0; }

  // Waits until the temporary file is created (mask IN_CREATE) or renamed away
  // (IN_MOVED_FROM), or `program` ends first; the moment of the event, if it came.
  std::optional<clock::time_point> wait(uint32_t mask, const support::child& program) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      pollfd fds{fd_, POLLIN, 0};
      if (::poll(&fds, 1, 20) > 0) {
        ssize_t got = ::read(fd_, buffer, sizeof buffer);
        clock::time_point now = clock::now();
        for (ssize_t at = 0; at < got;) {
          auto* event = reinterpret_cast<inotify_event*>(buffer + at);
          if ((event->mask & mask) && event->len > 0 && temporary_name(event->name)) return now;
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        continue;
      }
      if (program.has_ended()) return std::nullopt;
    }
  }

 private:
  int fd_;
};

struct tally {
  int old_whole = 0;
  int new_whole = 0;
  int torn = 0;
  int killed_mid_save = 0;  // the temporary file was there, the rename had not happened
  int finished_first = 0;   // the program had ended before the kill
};

TEST(KilledSave, LeavesTheOldOrTheNewContentWhole) {
  const std::string old_bytes = old_content();
  const std::string new_bytes = new_content();
  scratch_directory input_dir("killed-save-input-");
  const fs::path input_file = input_dir.path() / "input";
  write_file(input_file, kInput);
  // kettrel10 in `dir`, its input from the file, its output to nowhere.
  auto save_in = [&](const fs::path& dir) {
    support::child_setup setup = support::run_in(support::built_program("kettrel10"), dir);
    setup.input = support::stream::file(input_file);
    setup.output = setup.errors = support::stream::null();
    return setup;
  };

  // Unkilled runs: the new content, and when the save begins and how long it lasts (the
  // shortest of a few runs, so that the kills below are not spread beyond the save).
  clock::duration to_save = clock::duration::max(), save_length = clock::duration::max();
  for (int run = 0; run < 3; ++run) {
    scratch_directory scratch("killed-save-");
    write_file(scratch.path() / "student.txt", old_bytes);
    save_watch watch(scratch.path());
    ASSERT_TRUE(watch.ok()) << "no inotify";
    clock::time_point started = clock::now();
    support::child program(save_in(scratch.path()));
    auto created = watch.wait(IN_CREATE, program);
    auto renamed = watch.wait(IN_MOVED_FROM, program);
    ASSERT_EQ(program.wait(), 0);
    ASSERT_TRUE(created && renamed) << "the save wrote no temporary file";
    to_save = std::min(to_save, *created - started);
    save_length = std::min(save_length, *renamed - *created);
    ASSERT_TRUE(read_file(scratch.path() / "student.txt") == new_bytes)
        << "the unkilled save did not write the expected content";
    EXPECT_EQ(strays(scratch.path()), std::vector<std::string>{});
  }

  tally seen;
  auto kill_at = [&](bool from_save_start, clock::duration delay) {
    scratch_directory scratch("killed-save-");
    write_file(scratch.path() / "student.txt", old_bytes);
    save_watch watch(scratch.path());
    support::child program(save_in(scratch.path()));
    if (from_save_start) watch.wait(IN_CREATE, program);
    std::this_thread::sleep_for(delay);
    if (program.end()) ++seen.finished_first;
    std::string after = read_file(scratch.path() / "student.txt");
    bool temporary_left = false;
    for (const std::string& name : strays(scratch.path())) temporary_left |= temporary_name(name);
    if (after == old_bytes) {
      ++seen.old_whole;
      if (temporary_left) ++seen.killed_mid_save;
    } else if (after == new_bytes) {
      ++seen.new_whole;
    } else {
      ++seen.torn;
      ADD_FAILURE() << "killed " << std::chrono::duration_cast<microseconds>(delay).count()
                    << " us after " << (from_save_start ? "the save began" : "the start")
                    << ": student.txt holds " << after.size() << " bytes, neither content";
    }
  };
  for (int i = 0; i < kKillsWhileLoading; ++i) {
    kill_at(false, to_save * i / kKillsWhileLoading);
  }
  // Spread over the save and half as long again, so that some kills come after the
  // rename even when this run's save is slower than the first one's.
  for (int i = 0; i < kKillsWhileSaving; ++i) {
    kill_at(true, save_length * 3 * i / (2 * (kKillsWhileSaving - 1)));
  }

  std::printf(
      "killed save: %d kills, %d left the old content (%d of them mid-save), "
      "%d the new content, %d neither; %d ended before the kill; "
      "loading took %lld us, the save %lld us\n",
      kKillsWhileLoading + kKillsWhileSaving, seen.old_whole, seen.killed_mid_save, seen.new_whole,
      seen.torn, seen.finished_first,
      static_cast<long long>(std::chrono::duration_cast<microseconds>(to_save).count()),
      static_cast<long long>(std::chrono::duration_cast<microseconds>(save_length).count()));
  RecordProperty("kills", kKillsWhileLoading + kKillsWhileSaving);
  RecordProperty("old_content", seen.old_whole);
  RecordProperty("new_content", seen.new_whole);
  RecordProperty("mid_save", seen.killed_mid_save);
  EXPECT_EQ(seen.torn, 0);
  EXPECT_GT(seen.killed_mid_save, 0) << "no kill landed while the save was under way";
}

}  // namespace
}  // namespace faults
