// The record file's writers over a file system in memory that fails each of their calls in
// turn, and cuts the power at each: one table of operations, call positions and faults.
// Afterwards (after a restart, where the power went; and again after a power cut once the
// writer has returned) the file holds its old content or its new content whole, what a
// writer reported saved is there, and nothing else is left in the folder.
#include "records/record_file.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record_file_fixture.h"
#include "records/record_list.h"
#include "records/student.h"
#include "safe_file/file_system.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"

namespace {

namespace fs = std::filesystem;
using record_file_fixture::list_of;
using record_file_fixture::make;
using record_file_fixture::make10;
using support::fault;
using support::faulty_file_system;
using support::memory_file_system;
using support::power_loss;

const fs::path kDir = "d";
const fs::path kFile = kDir / kRecordFileName;

const std::string kOld30 = "1 1 Old 1 1 1 1\n";
const std::string kBatch30 = "2 2 New 2 2 2 2\n3 3 Two 3 3 3 3\n";
const std::string kOld10 = "1 c1 Old 1 1 1 1 2 c2 Two 2 2 2 2\n";
const std::string kNew10 = "7 c3 Li 8 30 10 15 8 c3 Wu 9 0 9 5\n";
const std::string kChanged10 = "1 c1 Old 1 1 1 1 2 c2 Two 2 2 2 2 3 c3 Three 3 3 3 3\n";
// A file whose second record cannot be read: a write-back keeps it, unread, behind the list.
const std::string kPartly10 = "1 c1 Old 1 1 1 1 2 c2 Bad x 2 2 2\n";
const std::string kPartlyChanged10 = "1 c1 Old 1 1 1 1 3 c3 Three 3 3 3 3\n2 c2 Bad x 2 2 2\n";

using start_count = std::function<void()>;

// The operations, as one program makes each. `start` begins the count of calls and sets
// the fault, after what comes before the operation proper (a load).
fs_status append(file_system& files, const start_count& start) {
  start();
  return student_write(
      list_of<student>({make(2, 2, "New", 2, 2, 2, 2), make(3, 3, "Two", 3, 3, 3, 3)}), kDir,
      files);
}

fs_status replace(file_system& files, const start_count& start) {
  start();
  return student_file(
      list_of<student10>({make10(7, "c3", "Li", 8, 30, 10, 15), make10(8, "c3", "Wu", 9, 0, 9, 5)}),
      kDir, nullptr, files);
}

fs_status write_back_at_leaving(file_system& files, const start_count& start) {
  loaded_records loaded = student_load(kDir, files);
  loaded.list.append(make10(3, "c3", "Three", 3, 3, 3, 3));
  start();
  return student_write_back(loaded.list, kDir, loaded.file, list_edits::changed, files);
}

fs_status write_back_unchanged(file_system& files, const start_count& start) {
  loaded_records loaded = student_load(kDir, files);
  start();
  return student_write_back(loaded.list, kDir, loaded.file, list_edits::unchanged, files);
}

struct operation {
  const char* name;
  std::optional<std::string> old_content;  // nothing: there is no file
  std::string new_content;
  fs_status (*run)(file_system& files, const start_count& start);
  // An append that cannot read the file's last byte starts its batch with a line break:
  // its new content may hold that empty line too.
  bool appends = false;
};

const operation kOperations[] = {
    {"append onto old content", kOld30, kOld30 + kBatch30, append, true},
    {"append onto old content without a last line break", "1 1 Old 1 1 1 1",
     "1 1 Old 1 1 1 1\n" + kBatch30, append, true},
    {"append onto no file", std::nullopt, kBatch30, append, true},
    {"1.0 replace over old content", kOld10, kNew10, replace},
    {"1.0 replace onto no file", std::nullopt, kNew10, replace},
    {"1.0 write-back at leaving of a changed list", kOld10, kChanged10, write_back_at_leaving},
    {"1.0 write-back at leaving of a changed list from a file partly read", kPartly10,
     kPartlyChanged10, write_back_at_leaving},
    {"1.0 write-back at leaving of an unchanged list", kOld10, kOld10, write_back_unchanged},
};

const fault kFaults[] = {
    fault::io_error,
    fault::no_space,
    fault::too_large,
    fault::interrupted,
    fault::access_denied,
    fault::short_write,
    fault::short_write_then_no_space,
    fault::power_cut_lose_unsynced,
    fault::power_cut_keep_half,
    fault::rename_loses_target,
};

std::string shown(const std::optional<std::string>& content) {
  return content ? "\"" + *content + "\"" : "no file";
}

// What one case left: the writer's answer, and the folder after it (after the power came
// back, where it went).
struct outcome {
  const operation* op = nullptr;
  std::optional<fs_call> call;  // the call the fault struck
  bool batch_refused = false;   // an error, no power cut, kept the record file from
                                // taking the batch: its write, sync or close failed
  bool power_cut = false;       // the folder is as a power cut left it
  bool torn = false;            // the writer was cut short by a power cut keeping half the
                                // unsynced bytes; once it has returned, nothing is unsynced
  bool saved = false;
  std::optional<std::string> content;
  std::vector<std::string> names;
  // Where a failed replacement said the records are kept, and what that file holds.
  std::optional<std::string> kept_name;
  std::optional<std::string> kept_content;
};

// What is wrong with what the case left, or nothing.
std::optional<std::string> judge(const outcome& seen) {
  const operation& op = *seen.op;
  std::vector<std::string> expected =
      seen.content ? std::vector<std::string>{kRecordFileName} : std::vector<std::string>{};
  // A file that the error names (one kept aside, or one that could not be removed) stays,
  // until a power cut takes its name away; it holds the old content or the new.
  if (seen.kept_content) {
    expected.push_back(*seen.kept_name);
    std::sort(expected.begin(), expected.end());
    if (seen.kept_content != op.old_content && seen.kept_content != op.new_content) {
      return "the file kept aside holds " + shown(seen.kept_content);
    }
  }
  if (seen.names != expected) {
    std::string left;
    for (const std::string& name : seen.names) left += " " + name;
    return "the folder holds" + left;
  }
  const bool is_new =
      seen.content == op.new_content ||
      (op.appends && op.old_content && !op.old_content->empty() &&
       op.old_content->ends_with('\n') &&
       seen.content == *op.old_content + "\n" + op.new_content.substr(op.old_content->size()));
  if (seen.saved) {
    if (is_new) return std::nullopt;
    return "reported saved, but the file holds " + shown(seen.content);
  }
  if (seen.content == op.old_content || is_new) return std::nullopt;
  // The name lost, the records are in the file kept aside.
  if (!seen.content && seen.kept_content) return std::nullopt;
  // An empty file holds no records, as no file does; but an append that created the file
  // for a batch the file refused removes it again, also for good.
  if (!op.old_content && seen.content == "" && !(op.appends && seen.batch_refused)) {
    return std::nullopt;
  }
  return "the file holds " + shown(seen.content);
}

struct verdicts {
  std::vector<std::string> failures;

  void take(const std::string& name, const outcome& seen) {
    if (std::optional<std::string> wrong = judge(seen)) failures.push_back(name + ": " + *wrong);
  }
};

std::string power_cut_name(power_loss how) {
  return how == power_loss::keep_half ? "a power cut keeping half the unsynced bytes"
                                      : "a power cut losing the unsynced bytes";
}

bool is_power_cut(fault what) {
  return what == fault::power_cut_lose_unsynced || what == fault::power_cut_keep_half;
}

// Runs the operation with `what` at call `position` (none: no fault) and judges what it
// left; then, where the fault was no power cut, cuts the power in the mode `after` and
// judges that.
void run_case(const operation& op, bool windows, int position, std::optional<fault> what,
              power_loss after, const std::vector<support::logged_call>& clean_calls,
              verdicts& judged) {
  memory_file_system disk;
  if (windows) disk.refuse_replacing_open_files();
  disk.make_folder(kDir);
  if (op.old_content) disk.put(kFile, *op.old_content);
  faulty_file_system files(disk);
  const fs_status status = op.run(files, [&] {
    files.clear();
    if (what) files.fail_at(position, *what);
  });

  std::string name = std::string(op.name) + (windows ? ", renaming as Windows: " : ": ");
  outcome seen;
  seen.op = &op;
  seen.saved = status.ok();
  std::optional<fs::path> kept;
  if (!status && (status.error().kind == fs_errc::kept_aside ||
                  (status.error().call == fs_call::remove && status.error().path != kFile))) {
    kept = status.error().path;
  }
  if (what) {
    const support::logged_call& call = clean_calls[position - 1];
    name += support::fault_name(*what) + " at call " + std::to_string(position) + " (" +
            support::call_name(call.call) + " " + call.path.generic_string() + ")";
    seen.call = call.call;
    seen.batch_refused =
        !is_power_cut(*what) && call.path == kFile &&
        (call.call == fs_call::write || call.call == fs_call::sync || call.call == fs_call::close);
    if (!files.struck()) {
      judged.failures.push_back(name + ": the call did not come as in the run without a fault");
      return;
    }
  } else {
    name += "no fault";
  }
  const auto look = [&] {
    seen.content = disk.content(kFile);
    seen.names = disk.names(kDir);
    if (kept) {
      seen.kept_name = kept->filename().string();
      seen.kept_content = disk.content(*kept);
    }
  };
  // After a power cut, the file as the next program finds it: its load first finishes an
  // append that the power cut short, and changes nothing else.
  const auto next_program = [&] { student_load(kDir, disk); };
  if (!files.powered()) {
    files.restart();
    seen.power_cut = true;
    seen.torn = *what == fault::power_cut_keep_half;
    next_program();
    look();
    judged.take(name, seen);
    return;
  }
  look();
  judged.take(name, seen);
  disk.cut_power(after);
  seen.power_cut = true;
  next_program();
  look();
  judged.take(name + ", then " + power_cut_name(after), seen);
}

TEST(RecordFileCrash, EveryFaultAtEveryCallLeavesTheFileOldOrNewWhole) {
  verdicts judged;
  for (const bool windows : {false, true})
    for (const operation& op : kOperations) {
      memory_file_system clean_disk;
      if (windows) clean_disk.refuse_replacing_open_files();
      clean_disk.make_folder(kDir);
      if (op.old_content) clean_disk.put(kFile, *op.old_content);
      faulty_file_system clean(clean_disk);
      ASSERT_TRUE(op.run(clean, [&] { clean.clear(); })) << op.name;
      ASSERT_EQ(clean_disk.content(kFile), op.new_content) << op.name;
      const std::vector<support::logged_call> calls = clean.calls();

      for (power_loss after : {power_loss::lose_unsynced, power_loss::keep_half}) {
        run_case(op, windows, 0, std::nullopt, after, calls, judged);
        for (int position = 1; position <= static_cast<int>(calls.size()); ++position) {
          for (fault what : kFaults) {
            if (!support::fault_fits(what, calls[position - 1].call)) continue;
            if (is_power_cut(what) && after != power_loss::lose_unsynced) continue;  // once
            run_case(op, windows, position, what, after, calls, judged);
          }
        }
      }
    }
  std::string report;
  for (const std::string& failure : judged.failures) report += failure + "\n";
  EXPECT_TRUE(judged.failures.empty()) << judged.failures.size() << " cases failed:\n" << report;
}

// Where renames replace no open file (Windows), the replacement lets the old file go
// before its rename: a batch appended in that moment is added to the new content, and
// the old file's second name goes again.
TEST(RecordFileCrash, BatchAppendedWhileTheOldFileIsLetGoFollowsTheNewContent) {
  memory_file_system disk;
  disk.refuse_replacing_open_files();
  disk.make_folder(kDir);
  disk.put(kFile, kOld10);
  faulty_file_system files(disk);
  // The first rename is the second name's link, the second the new file's rename.
  files.before(fs_call::rename, 2, [&] {
    EXPECT_TRUE(student_write(list_of<student>({make(5, 5, "Mid", 5, 5, 5, 5)}), kDir, disk));
  });
  EXPECT_TRUE(replace(files, [] {}));
  EXPECT_EQ(disk.content(kFile), kNew10 + "5 5 Mid 5 5 5 5\n");
  EXPECT_EQ(disk.names(kDir), std::vector<std::string>{kRecordFileName});
}

}  // namespace
