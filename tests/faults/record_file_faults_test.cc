// The record file under hostile conditions: programs appending at once (also onto a disk
// that fills), interruptions in the middle of an append, the order of the sync and the
// entry message, read and close errors, a file-size limit, a file that does not end in a
// line break, the 1.0 program's load meeting an unreadable file, a malformed record or an
// append from another program, a FIFO or a device named "student.txt", and links planted
// in a shared sticky directory. Each case checks the exact bytes left in the file.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/batches.h"
#include "support/child.h"
#include "support/files.h"
#include "support/locks.h"
#include "support/screen.h"
#include "support/text.h"
#include "support/users.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using support::gbk;
using support::read_file;
using support::scratch_directory;
using support::write_file;

// A generous limit against a hang, not a measure of speed.
auto hang_guard() { return std::chrono::steady_clock::now() + 60s; }

// The batch of `count` records that program `tag` enters.
support::batch tagged_batch(int tag, int count) {
  return support::batch(count, [tag](int i) {
    return std::to_string(tag * 1000000 + i) + " " + std::to_string(tag) + " n" +
           std::to_string(tag) + "_" + std::to_string(i) + " 8 30 10 15";
  });
}

// The answers that enter `count` records of program `tag` with choice 1, then leave;
// with `batch`, the lines the file gets.
std::string batch_input(int tag, int count, std::string* batch = nullptr) {
  const support::batch records = tagged_batch(tag, count);
  if (batch) *batch += records.lines();
  return records.entry() + "0\n";
}

std::string failed_entry_output(int count) {
  return gbk(support::menu() + support::entry_prompts(count) + support::error);
}

support::child_setup with_shim(support::child_setup what, const std::string& mode) {
  support::set_variable(what.environment, std::string("LD_PRELOAD=") + LAB_FILE_CALLS_SHIM);
  support::set_variable(what.environment, "LAB_SHIM=" + mode);
  const char* asan = std::getenv("ASAN_OPTIONS");
  support::set_variable(what.environment,
                        "ASAN_OPTIONS=verify_asan_link_order=0:" + std::string(asan ? asan : ""));
  return what;
}

uid_t nobody() {
  const passwd* user = ::getpwnam("nobody");
  return user ? user->pw_uid : 65534;
}

// Whether `file` is made of whole batches, each one contiguous, of the programs in
// `batches`, each at most once; the tags found, in order.
bool whole_batches(std::string file, const std::map<int, std::string>& batches,
                   std::vector<int>& found) {
  while (!file.empty()) {
    bool matched = false;
    for (const auto& [tag, batch] : batches) {
      if (file.starts_with(batch)) {
        found.push_back(tag);
        file.erase(0, batch.size());
        matched = true;
        break;
      }
    }
    if (!matched) return false;
  }
  return true;
}

class RecordFileFaults : public testing::Test {
 protected:
  scratch_directory scratch_{"record-faults-"};
  fs::path dir_ = scratch_.path();
  fs::path file() const { return dir_ / "student.txt"; }
  support::child_setup run(const std::string& program) const {
    return support::run_in(support::built_program(program), dir_);
  }
};

// --- Appends ---

// The file `path`, created empty, locked as the programs lock it while this lives.
class held_lock {
 public:
  explicit held_lock(const fs::path& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) support::fail("cannot lock " + path.string());
  }
  ~held_lock() { ::close(fd_); }
  held_lock(const held_lock&) = delete;
  held_lock& operator=(const held_lock&) = delete;

 private:
  int fd_;
};

// Four programs append large batches at once; every batch is in the file once, whole
// and in one piece. With `held`, the test holds the file's lock until all four have
// opened the file and wait for their turn, so that each saw it before any batch landed.
void expect_concurrent_batches(const fs::path& dir, int records, bool may_fill, bool held = false) {
  std::map<int, std::string> batches;
  std::vector<std::unique_ptr<support::child>> programs;
  std::vector<std::size_t> shown(4);
  const std::size_t prompts = gbk(support::menu() + support::entry_prompts(records)).size();
  const std::string last_answers = "0\n0\n";
  for (int tag = 1; tag <= 4; ++tag) {
    std::string input = batch_input(tag, records, &batches[tag]);
    input.resize(input.size() - last_answers.size());
    auto program = std::make_unique<support::child>(
        support::run_in(support::built_program(tag % 2 ? "ambrit30" : "kettrel20"), dir));
    program->on_output([&shown, tag](std::string_view bytes) { shown[tag - 1] += bytes.size(); });
    program->send(std::move(input));
    programs.push_back(std::move(program));
  }
  // All four wait for the last answer of their batch; then all four write at once.
  for (int tag = 1; tag <= 4; ++tag) {
    while (shown[tag - 1] < prompts && programs[tag - 1]->pump(hang_guard())) {
    }
  }
  std::optional<held_lock> lock;
  if (held) lock.emplace(dir / "student.txt");
  for (auto& program : programs) program->send(last_answers);
  for (auto& program : programs) {
    while (!program->input_written() && program->pump(hang_guard())) {
    }
  }
  if (lock) {
    auto all_wait = [&programs] {
      return std::all_of(programs.begin(), programs.end(),
                         [](const auto& program) { return program->waits_for_lock(); });
    };
    const auto guard = hang_guard();
    while (!all_wait() && std::chrono::steady_clock::now() < guard) {
      for (auto& program : programs) program->pump(std::chrono::steady_clock::now());
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(all_wait()) << "the programs do not all wait for the lock:\n"
                            << support::lock_lines(dir / "student.txt");
    lock.reset();
  }
  std::map<int, support::run_status> status;
  for (int tag = 1; tag <= 4; ++tag) status[tag] = programs[tag - 1]->finish(hang_guard());
  std::vector<int> found;
  ASSERT_TRUE(whole_batches(read_file(dir / "student.txt"), batches, found))
      << "the file holds a torn or interleaved batch";
  for (int tag = 1; tag <= 4; ++tag) {
    bool in_file = std::find(found.begin(), found.end(), tag) != found.end();
    EXPECT_EQ(status[tag], in_file ? 0 : 1) << "program " << tag;
    if (!may_fill) {
      EXPECT_TRUE(in_file) << "program " << tag;
    }
  }
}

TEST_F(RecordFileFaults, ConcurrentAppendersWriteWholeContiguousBatches) {
  expect_concurrent_batches(dir_, 100000, false);
}

// On a disk that fills, a batch that does not fit is cut off again without touching
// the batches others wrote before or after it, although every program opened the file
// before the first batch landed.
TEST_F(RecordFileFaults, ConcurrentAppendersOnAFillingDiskKeepEachOthersBatches) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  fs::path disk = dir_ / "disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=6m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs";
  struct unmount {
    fs::path at;
    ~unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmounted{disk};
  // Each batch is about 2.3 MB: two fit, not four.
  expect_concurrent_batches(disk, 80000, true, true);
  EXPECT_LT(read_file(disk / "student.txt").size(), 6u << 20);
}

// SIGINT, SIGTERM, SIGHUP or SIGQUIT at many moments around the append, some of them
// while the batch is being written: the file holds the whole batch or none of it, and
// ends in a line break.
TEST_F(RecordFileFaults, SignalDuringAnAppendLeavesTheBatchWholeOrAbsent) {
  constexpr int kRecords = 200000;
  std::string batch;
  const std::string input = batch_input(7, kRecords, &batch);
  const std::string before = "1 1 Old 8 0 9 0\n";
  const std::size_t prompts = gbk(support::menu() + support::entry_prompts(kRecords)).size();
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  int whole = 0, absent = 0, mid_write = 0;
  // The program waits for the last answer of its batch; the signal comes at a moment
  // after it, while the batch is being written or around that.
  const std::string last_answers = "0\n0\n";
  const std::string held = input.substr(0, input.size() - last_answers.size());
  // The first 24 moments are counted from the last answer; the others from the journal's
  // appearance, so that some signals land while the batch is being written however slow
  // the machine is.
  constexpr int kFromAnswer = 24, kFromJournal = 8;
  const fs::path journal = dir_ / "student.txt-journal";
  for (int moment = 0; moment < kFromAnswer + kFromJournal; ++moment) {
    write_file(file(), before);
    support::child program(run("ambrit30"));
    program.send(held);
    std::size_t shown = 0;
    program.on_output([&shown](std::string_view bytes) { shown += bytes.size(); });
    while (shown < prompts && program.pump(hang_guard())) {
    }
    program.send(last_answers);
    while (!program.input_written() && program.pump(hang_guard())) {
    }
    if (moment < kFromAnswer) {
      std::this_thread::sleep_for(std::chrono::microseconds(moment * 100));
    } else {
      const auto guard = hang_guard();
      while (!fs::exists(journal) && !program.has_ended() &&
             std::chrono::steady_clock::now() < guard) {
        program.pump(std::chrono::steady_clock::now());
      }
      std::this_thread::sleep_for(std::chrono::microseconds((moment - kFromAnswer) * 50));
    }
    program.send_signal(signals[moment % 4]);
    // The journal is there from before the batch's first byte until it is synced: the
    // signal came while the batch was being written.
    if (fs::exists(journal)) ++mid_write;
    program.finish(hang_guard());
    EXPECT_EQ(support::strays(dir_), std::vector<std::string>{}) << "moment " << moment;
    std::string after = read_file(file());
    if (after == before + batch) {
      ++whole;
    } else {
      EXPECT_TRUE(after == before)
          << "moment " << moment << ": " << after.size() << " bytes, "
          << (after.ends_with('\n') ? "" : "not ") << "ending in a line break";
      ++absent;
    }
  }
  RecordProperty("whole", whole);
  RecordProperty("absent", absent);
  RecordProperty("mid_write", mid_write);
  EXPECT_GT(mid_write, 0) << "no signal landed while the batch was being written";
}

// The entry message is printed only after the batch is written and synced.
TEST_F(RecordFileFaults, EntryMessageFollowsTheSyncOfTheBatch) {
  for (bool created : {true, false}) {
    if (!created) write_file(file(), "1 1 Old 8 0 9 0\n");
    fs::path log = scratch_.path().parent_path() / (scratch_.path().filename().string() + ".log");
    support::child_setup what = with_shim(run("ambrit30"), "trace");
    support::set_variable(what.environment, "LAB_SHIM_LOG=" + log.string());
    support::child program(what);
    program.send(batch_input(2, 3));
    EXPECT_EQ(program.finish(hang_guard()), 0);
    std::string calls = read_file(log);
    fs::remove(log);
    std::size_t message = calls.find('M');
    ASSERT_NE(message, std::string::npos) << calls;
    std::size_t last_write = calls.rfind('W', message);
    ASSERT_NE(last_write, std::string::npos) << calls;
    EXPECT_NE(calls.find('S', last_write), std::string::npos) << calls;
    EXPECT_LT(calls.find('S', last_write), message) << calls;
    EXPECT_EQ(calls.find('W', message), std::string::npos) << calls;
    fs::remove(file());
  }
}

// A batch onto a file whose last line has no line break starts on a line of its own.
TEST_F(RecordFileFaults, AppendAfterALastLineWithoutLineBreakStartsANewLine) {
  for (const std::string program : {"ambrit30", "kettrel20"}) {
    write_file(file(), "1 0 old 1 1 1 1");
    std::string batch;
    support::child appender(run(program));
    appender.send(batch_input(3, 2, &batch));
    EXPECT_EQ(appender.finish(hang_guard()), 0);
    EXPECT_EQ(read_file(file()), "1 0 old 1 1 1 1\n" + batch) << program;
  }
}

// An append as a user who may not read the file, or may not write its folder. A file it
// may write but not read cannot show its last byte: the batch starts on a line of its own
// all the same, an empty line where the file did end in a line break. In a folder it may
// not write, no journal can be made: the append goes on without one, whole, as before.
// The program runs as nobody where the suite runs as root.
TEST_F(RecordFileFaults, AppendWithoutTheRightToReadTheFileOrToWriteItsFolder) {
  struct barred_case {
    const char* what;
    std::string old;
    bool folder;       // else the file is made write-only
    std::string kept;  // what is before the batch afterwards
  };
  const barred_case cases[] = {
      {"a write-only file ending without a line break", "1 0 old 1 1 1 1", false,
       "1 0 old 1 1 1 1\n"},
      {"a write-only file ending in a line break", "1 0 old 1 1 1 1\n", false,
       "1 0 old 1 1 1 1\n\n"},
      {"a folder that may not be written", "1 0 old 1 1 1 1\n", true, "1 0 old 1 1 1 1\n"},
  };
  for (const barred_case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(file(), c.old);
    const std::string user = support::ordinary_user();
    support::give_to(dir_, user);
    const fs::path barred = c.folder ? dir_ : file();
    fs::permissions(barred, fs::perms(c.folder ? 0555 : 0200), fs::perm_options::replace);
    support::child_setup what = run("ambrit30");
    what.user = user;
    std::string batch;
    support::child appender(what);
    appender.send(batch_input(3, 2, &batch));
    EXPECT_EQ(appender.finish(hang_guard()), 0);
    fs::permissions(barred, fs::perms(0700), fs::perm_options::replace);
    EXPECT_EQ(read_file(file()), c.kept + batch);
    EXPECT_EQ(support::strays(dir_), std::vector<std::string>{});
  }
}

// An append that created the file and then failed takes away only its own bytes: another
// program that took the lock between the creator's open and its lock keeps its batch,
// which it was told was saved. The creator is held back before its lock until the other
// is done, and then meets a file-size limit.
TEST_F(RecordFileFaults, FailedCreatorKeepsTheBatchOfAnotherWhoLockedFirst) {
  const fs::path go = scratch_.path().parent_path() / (scratch_.path().filename().string() + ".go");
  support::child_setup what = with_shim(run("ambrit30"), "hold_create");
  support::set_variable(what.environment, "LAB_SHIM_GO=" + go.string());
  what.file_size_limit = 4096;
  support::child creator(what);
  creator.send(batch_input(4, 300));
  const auto guard = hang_guard();
  while (!fs::exists(file()) && std::chrono::steady_clock::now() < guard) {
    creator.pump(std::chrono::steady_clock::now() + 1ms);
  }
  ASSERT_TRUE(fs::exists(file())) << "the creator made no file";
  std::string batch;
  support::child other(run("ambrit30"));
  other.send(batch_input(5, 3, &batch));
  EXPECT_EQ(other.finish(hang_guard()), 0);
  EXPECT_EQ(read_file(file()), batch);
  write_file(go, "");
  EXPECT_EQ(creator.finish(hang_guard()), 1);
  fs::remove(go);
  EXPECT_EQ(creator.output(), failed_entry_output(300));
  EXPECT_EQ(read_file(file()), batch);
  EXPECT_EQ(support::strays(dir_), std::vector<std::string>{});
}

// An interruption while the program waits for another's lock ends the wait: nothing of
// the batch is written, the program says "error!" and fails, without waiting for the lock:
// by the signal itself after SIGINT and SIGTERM, with status 1 after a hang-up. kettrel10
// ends so too, waiting to load or to write.
TEST_F(RecordFileFaults, InterruptionWhileWaitingForTheLockEndsTheAppend) {
  const std::string before = "1 1 Old 8 0 9 0\n";
  struct wait_case {
    std::string program;
    int signal;
    std::string input;
    std::string output;
    support::run_status ends() const {
      return signal == SIGHUP ? support::run_status(1) : support::run_status::signalled(signal);
    }
  };
  const wait_case cases[] = {
      {"ambrit30", SIGINT, batch_input(6, 2), failed_entry_output(2)},
      {"ambrit30", SIGTERM, batch_input(6, 2), failed_entry_output(2)},
      {"ambrit30", SIGHUP, batch_input(6, 2), failed_entry_output(2)},
      {"kettrel20", SIGTERM, batch_input(6, 2), failed_entry_output(2)},
      {"kettrel10", SIGTERM, "9\n0\n", gbk(support::menu() + support::error)},
      {"kettrel10", SIGINT, "1\n9 c9 New 8 0 9 0 0\n0\n",
       gbk(support::menu() + support::entry_prompts(1) + support::error)},
  };
  for (const wait_case& c : cases) {
    SCOPED_TRACE(c.program + ", " + strsignal(c.signal));
    const int signal = c.signal;
    write_file(file(), before);
    std::optional<held_lock> lock;
    lock.emplace(file());
    support::child program(run(c.program));
    program.send(c.input);
    const auto guard = hang_guard();
    while (!program.waits_for_lock() && std::chrono::steady_clock::now() < guard) {
      program.pump(std::chrono::steady_clock::now() + 1ms);
    }
    ASSERT_TRUE(program.waits_for_lock()) << "the program does not wait for the lock:\n"
                                          << support::lock_lines(file());
    program.send_signal(signal);
    // Ended while the lock is still held: the wait was cut short.
    const support::run_status status = program.finish(hang_guard());
    lock.reset();
    EXPECT_EQ(status, c.ends());
    EXPECT_EQ(program.output(), c.output);
    EXPECT_EQ(read_file(file()), before);
    EXPECT_EQ(support::strays(dir_), std::vector<std::string>{});
  }
}

// A load waits for the lock of an append under way, here held by the test while it has
// written half of a batch: kettrel10 lists the whole batch, never a part.
TEST_F(RecordFileFaults, LoadWaitsForAnAppendUnderWay) {
  const std::string batch = tagged_batch(7, 1000).lines();
  const std::string before = "1 c1 Old 8 0 9 0\n";
  write_file(file(), before);
  std::optional<held_lock> lock;
  lock.emplace(file());
  {
    std::ofstream half(file(), std::ios::binary | std::ios::app);
    half << batch.substr(0, batch.size() / 2 + 7);  // ends inside a record
  }
  support::child k10(run("kettrel10"));
  k10.send("9\n0\n");
  const auto guard = hang_guard();
  while (!k10.waits_for_lock() && std::chrono::steady_clock::now() < guard) {
    k10.pump(std::chrono::steady_clock::now() + 1ms);
  }
  ASSERT_TRUE(k10.waits_for_lock()) << "kettrel10 does not wait for the lock:\n"
                                    << support::lock_lines(file());
  {
    std::ofstream rest(file(), std::ios::binary | std::ios::app);
    rest << batch.substr(batch.size() / 2 + 7);
  }
  lock.reset();
  EXPECT_EQ(k10.finish(hang_guard()), 0);
  std::string listing = "学号：1班级：c1姓名：Old上机时间：8:0下机时间：9:0\n";
  std::string written = "1 c1 Old 8 0 9 0";
  for (int i = 1; i <= 1000; ++i) {
    const std::string no = std::to_string(7 * 1000000 + i);
    const std::string name = "n7_" + std::to_string(i);
    listing += "学号：" + no + "班级：7姓名：" + name + "上机时间：8:30下机时间：10:15\n";
    written += " " + no + " 7 " + name + " 8 30 10 15";
  }
  EXPECT_TRUE(k10.output() == gbk(support::menu() + listing + support::menu() + support::closing))
      << k10.output().size() << " bytes of output";
  EXPECT_TRUE(read_file(file()) == written + "\n") << "kettrel10 wrote back a part";
}

// A close that fails, or a write beyond the file-size limit (with SIGXFSZ at its
// default), is a failed append: "error!", status 1, the file as it was.
TEST_F(RecordFileFaults, FailedCloseOrFileSizeLimitUndoesTheAppend) {
  const std::string before = "1 1 Old 8 0 9 0\n";
  for (bool by_close : {true, false}) {
    write_file(file(), before);
    support::child_setup what = run("ambrit30");
    if (by_close) {
      what = with_shim(what, "close_error");
    } else {
      what.file_size_limit = 4096;
      what.file_size_signal = true;
    }
    support::child program(what);
    program.send(batch_input(4, 300));
    EXPECT_EQ(program.finish(hang_guard()), 1) << (by_close ? "close" : "limit");
    EXPECT_EQ(program.output(), failed_entry_output(300));
    EXPECT_EQ(read_file(file()), before);
    EXPECT_EQ(support::strays(dir_), std::vector<std::string>{});
  }
}

// Whichever close of the file fails, the append is whole and reported, or undone and
// "error!": never "error!" over a batch left in the file.
TEST_F(RecordFileFaults, AnyOneFailedCloseLeavesTheBatchWholeAndReportedOrUndone) {
  const std::string before = "1 1 Old 8 0 9 0\n";
  const std::string saved_output = gbk(support::menu() + support::entry_prompts(3) +
                                       support::entered + support::menu() + support::closing);
  for (int failing = 1; failing <= 4; ++failing) {
    SCOPED_TRACE("close " + std::to_string(failing) + " fails");
    write_file(file(), before);
    std::string batch;
    support::child program(with_shim(run("ambrit30"), "close_error_" + std::to_string(failing)));
    program.send(batch_input(4, 3, &batch));
    const support::run_status status = program.finish(hang_guard());
    if (read_file(file()) == before + batch) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(program.output(), saved_output);
    } else {
      EXPECT_EQ(read_file(file()), before);
      EXPECT_EQ(status, 1);
      EXPECT_EQ(program.output(), failed_entry_output(3));
    }
    EXPECT_EQ(support::strays(dir_), std::vector<std::string>{});
  }
}

// --- The 1.0 cycle ---

// `count` records as 1.0 writes them.
std::string records10(int count) {
  return support::batch(
             count,
             [](int i) { return std::to_string(i) + " c1 n" + std::to_string(i) + " 8 0 9 0"; })
      .one_line();
}

// A read error during the load leaves the content unknown: leaving does not write.
TEST_F(RecordFileFaults, ReadErrorDuringTheLoadRefusesTheWriteBack) {
  const std::string before = records10(100000);
  write_file(file(), before);
  support::child program(with_shim(run("kettrel10"), "read_error"));
  program.send("2\n-1\n0\n");
  EXPECT_EQ(program.finish(hang_guard()), 1);
  EXPECT_TRUE(program.output().ends_with(gbk(support::error))) << program.output().size();
  EXPECT_EQ(read_file(file()), before);
}

// A file this user may not read is not an empty one: leaving fails and keeps it. The
// program runs as nobody, so the case holds also when the suite runs as root.
TEST_F(RecordFileFaults, UnreadableFileRefusesTheWriteBack) {
  const std::string before = records10(2);
  write_file(file(), before);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir_.c_str(), nobody(), static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chown(file().c_str(), nobody(), static_cast<gid_t>(-1)), 0);
  }
  fs::permissions(file(), fs::perms(0200), fs::perm_options::replace);
  support::child_setup what = run("kettrel10");
  if (::geteuid() == 0) what.user = "nobody";
  support::child program(what);
  program.send("9\n0\n");
  EXPECT_EQ(program.finish(hang_guard()), 1);
  EXPECT_EQ(program.output(), gbk(support::menu(2) + support::error));
  fs::permissions(file(), fs::perms(0600), fs::perm_options::replace);
  EXPECT_EQ(read_file(file()), before);
}

// A file this user may not write, which holds the records as the program writes them:
// leaving after only looking at them writes nothing and so succeeds, and leaving after a
// change fails and keeps the file. The program runs as nobody, so the case holds also
// when the suite runs as root.
TEST_F(RecordFileFaults, ReadOnlyFileAsWrittenIsLeftAloneUnlessChanged) {
  struct leave_case {
    std::string answers;
    int status;
  };
  const leave_case cases[] = {
      {"9\n0\n", 0},
      {"3\n1\n2\n0\n", 0},
      {"8\n1\n0\n", 1},
      {"8\n99\n0\n", 1},  // a deletion is written even when it found nothing
      {"7\n3 c3 New 8 0 9 0\n0\n", 1},
      {"6\n1\n0 0 1 0\n0\n", 1},
      {"7\n3 c3 New 8 0 9 0\n9\n0\n", 0},  // the listing reloads the file
  };
  const std::string before = records10(2);
  for (const leave_case& c : cases) {
    write_file(file(), before);
    fs::permissions(file(), fs::perms(0444), fs::perm_options::replace);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(dir_.c_str(), nobody(), static_cast<gid_t>(-1)), 0);
      ASSERT_EQ(::chown(file().c_str(), nobody(), static_cast<gid_t>(-1)), 0);
    }
    support::child_setup what = run("kettrel10");
    if (::geteuid() == 0) what.user = "nobody";
    support::child program(what);
    program.send(c.answers);
    EXPECT_EQ(program.finish(hang_guard()), c.status) << c.answers;
    EXPECT_TRUE(program.output().ends_with(gbk(c.status ? support::error : support::closing)))
        << c.answers;
    EXPECT_EQ(read_file(file()), before) << c.answers;
    fs::permissions(file(), fs::perms(0644), fs::perm_options::replace);
  }
}

// A record that cannot be read stops the load; leaving keeps it and all behind it, and
// the next load stops at the same place.
TEST_F(RecordFileFaults, MalformedRecordKeepsTheRestThroughTwoCycles) {
  const std::string rest = "2 c2 Bad x 0 9 0\n3 c3 Later 8 0 9 0\n";
  write_file(file(), "1 c1 First 8 0 9 0\n" + rest);
  for (int cycle = 0; cycle < 2; ++cycle) {
    support::child program(run("kettrel10"));
    program.send("7\n4 c4 Added 8 0 9 0\n0\n");
    EXPECT_EQ(program.finish(hang_guard()), 0);
    std::string added = cycle == 0 ? "1 c1 First 8 0 9 0 4 c4 Added 8 0 9 0"
                                   : "1 c1 First 8 0 9 0 4 c4 Added 8 0 9 0 4 c4 Added 8 0 9 0";
    EXPECT_EQ(read_file(file()), added + "\n" + rest) << "cycle " << cycle;
  }
}

// An append by ambrit30 between kettrel10's load and its leaving is not written over.
// A session that only looked has nothing to save: it leaves as always. One that changed
// the list is refused, as the file is no longer the one it loaded.
TEST_F(RecordFileFaults, AppendBetweenLoadAndLeavingIsNotWrittenOver) {
  struct leave_case {
    std::string before_append;  // answers up to the menu after them
    int status;
    std::string last_words;
  };
  const leave_case cases[] = {
      {"9\n", 0, support::closing},
      {"3\n1\n", 0, support::closing},
      {"7\n3 c3 New 8 0 9 0\n", 1, support::error},
  };
  for (const leave_case& c : cases) {
    SCOPED_TRACE(c.before_append);
    write_file(file(), records10(2));
    support::child k10(run("kettrel10"));
    k10.send(c.before_append);
    const std::string loaded = gbk(support::menu());
    while (k10.output().size() < loaded.size() + 1 && k10.pump(hang_guard())) {
    }
    // The operation's output and the second menu.
    while (k10.output().find(gbk(support::menu()), loaded.size()) == std::string::npos &&
           k10.pump(hang_guard())) {
    }
    support::child appender(run("ambrit30"));
    std::string batch;
    appender.send(batch_input(5, 1, &batch));
    EXPECT_EQ(appender.finish(hang_guard()), 0);
    const std::string appended = read_file(file());
    EXPECT_EQ(appended, records10(2) + batch);
    k10.send("0\n");
    EXPECT_EQ(k10.finish(hang_guard()), c.status);
    EXPECT_TRUE(k10.output().ends_with(gbk(c.last_words)));
    EXPECT_EQ(read_file(file()), appended);
    EXPECT_EQ(support::strays(dir_), std::vector<std::string>{});
  }
}

// An edit of the same size whose modification time is put back, as touch -d or a tool
// that keeps times leaves it, is a change all the same: the edited list is refused.
TEST_F(RecordFileFaults, SameSizeEditWithItsTimePutBackRefusesTheWriteBack) {
  write_file(file(), records10(2));
  support::child k10(run("kettrel10"));
  k10.send("7\n3 c3 New 8 0 9 0\n");
  const std::string loaded = gbk(support::menu());
  while (k10.output().size() < loaded.size() + 1 && k10.pump(hang_guard())) {
  }
  while (k10.output().find(gbk(support::menu()), loaded.size()) == std::string::npos &&
         k10.pump(hang_guard())) {
  }
  struct stat seen;
  ASSERT_EQ(::stat(file().c_str(), &seen), 0);
  std::string edited = records10(2);
  edited.replace(edited.find("n2"), 2, "m2");
  {
    std::fstream in_place(file(), std::ios::binary | std::ios::in | std::ios::out);
    in_place << edited;
  }
  const timespec times[2] = {seen.st_atim, seen.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file().c_str(), times, 0), 0);
  struct stat after;
  ASSERT_EQ(::stat(file().c_str(), &after), 0);
  ASSERT_EQ(after.st_size, seen.st_size);
  ASSERT_EQ(after.st_mtim.tv_nsec, seen.st_mtim.tv_nsec);
  k10.send("0\n");
  EXPECT_EQ(k10.finish(hang_guard()), 1);
  EXPECT_TRUE(k10.output().ends_with(gbk(support::error)));
  EXPECT_EQ(read_file(file()), edited);
}

// --- Hostile files ---

// A FIFO named "student.txt" blocks no program: every write fails at once.
TEST_F(RecordFileFaults, FifoBlocksNoProgram) {
  ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
  for (const std::string program : {"ambrit30", "kettrel20"}) {
    support::child appender(run(program));
    appender.send(batch_input(6, 2));
    EXPECT_EQ(appender.finish(hang_guard()), 1) << program;
    EXPECT_EQ(appender.output(), failed_entry_output(2)) << program;
  }
  support::child k10(run("kettrel10"));
  k10.send("9\n0\n");
  EXPECT_EQ(k10.finish(hang_guard()), 1);
  EXPECT_EQ(k10.output(), gbk(support::menu(2) + support::error));
  EXPECT_TRUE(fs::is_fifo(file()));
}

// A link to /dev/zero is not read for ever: the device holds no records.
TEST_F(RecordFileFaults, LinkToDevZeroEndsPromptly) {
  fs::create_symlink("/dev/zero", file());
  support::child k10(run("kettrel10"));
  k10.send("9\n0\n");
  EXPECT_EQ(k10.finish(hang_guard()), 0);
  EXPECT_EQ(k10.output(), gbk(support::menu(2) + support::closing));
  EXPECT_EQ(fs::read_symlink(file()), "/dev/zero");
}

// In a world-writable sticky directory a link is followed only when it belongs to the
// user or to the directory's owner; a link of another user is refused by every writer.
TEST_F(RecordFileFaults, PlantedLinkInAStickyDirectoryIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms(01777), fs::perm_options::replace);
  fs::path victim = dir_ / "victim";
  const std::string kept = "precious\n";
  for (bool planted : {true, false}) {
    write_file(victim, kept);
    fs::remove(shared / "student.txt");
    fs::create_symlink(victim, shared / "student.txt");
    if (planted) {
      ASSERT_EQ(::lchown((shared / "student.txt").c_str(), nobody(), static_cast<gid_t>(-1)), 0);
    }
    std::string batch;
    support::child appender(support::run_in(support::built_program("ambrit30"), shared));
    appender.send(batch_input(8, 1, &batch));
    EXPECT_EQ(appender.finish(hang_guard()), planted ? 1 : 0);
    EXPECT_EQ(read_file(victim), planted ? kept : kept + batch);
    support::child k10(support::run_in(support::built_program("kettrel10"), shared));
    k10.send("1\n9 c9 New 8 0 9 0 0\n0\n");
    EXPECT_EQ(k10.finish(hang_guard()), planted ? 1 : 0);
    EXPECT_EQ(read_file(victim), planted ? kept : "9 c9 New 8 0 9 0\n");
    EXPECT_TRUE(fs::is_symlink(shared / "student.txt"));
  }
}

// A dangling link's missing file is created by appending and replacing alike; a loop
// fails both alike. Either way "student.txt" stays the link it was.
TEST_F(RecordFileFaults, DanglingLinksAndLoopsAreTheSameToEveryWriter) {
  struct writer {
    std::string program;
    std::string answers;
    std::string saved;  // what it writes into the file
  };
  std::string batch;
  const std::string batch_answers = batch_input(9, 1, &batch);
  const writer writers[] = {
      {"ambrit30", batch_answers, batch},                                 // appends
      {"kettrel10", "1\n9 c9 New 8 0 9 0 0\n0\n", "9 c9 New 8 0 9 0\n"},  // replaces
  };
  struct link_case {
    const char* what;
    const char* target;  // what the link "student.txt" leads to
    bool saved;          // whether the writer saves, through the link, into "target.txt"
  };
  const link_case cases[] = {
      {"a dangling link", "target.txt", true},
      {"a link to itself", "student.txt", false},
  };
  for (const writer& w : writers) {
    for (const link_case& c : cases) {
      SCOPED_TRACE(w.program + " on " + c.what);
      scratch_.clear();
      fs::create_symlink(c.target, file());
      support::child program(run(w.program));
      program.send(w.answers);
      EXPECT_EQ(program.finish(hang_guard()), c.saved ? 0 : 1);
      EXPECT_TRUE(fs::is_symlink(file()));
      if (c.saved) {
        EXPECT_EQ(read_file(dir_ / "target.txt"), w.saved);
      }
    }
  }
}

}  // namespace
}  // namespace faults
