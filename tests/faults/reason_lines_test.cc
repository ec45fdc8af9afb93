// Every "error!" comes with its reason line on standard error. For each failure the
// programs tell apart that needs a shim, root, a memory limit, a second program or a
// POSIX file, a session of a real program: the exact bytes of standard output, of
// standard error, the exit status and "student.txt" (or what it leads to) afterwards.
// The failures that every platform can make (a folder, a read-only file, a full device,
// a file held open) are sessions of the dialogue tests (tests/dialogue/cases_reasons.cc).
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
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
using support::write_file;
using clock = std::chrono::steady_clock;

// What stands at "student.txt", or around the program, at the start.
enum class setting {
  full_disk,      // a file on a disk where every write to a file fails (ENOSPC)
  changed,        // a file to which another program appends after kettrel10 loaded it
  read_error,     // a file of which every read after the first fails (EIO)
  fifo,           // a FIFO
  planted_link,   // another user's link to a file, in a sticky world-writable folder
  out_of_memory,  // a file too large to load under the program's memory limit
  output_full,    // a file, and standard output on /dev/full
};

struct reason_case {
  std::string name;
  std::string program;
  setting where;
  std::string input;
  std::string output;  // UTF-8, as the program shows it in GBK
  std::string errors;  // UTF-8: the reason lines
  int status = 1;
  // The file's bytes before and after: "student.txt", or the file the link leads to.
  // Not compared for a FIFO, which must still be there.
  std::string before;
  std::string after;
  friend void PrintTo(const reason_case& c, std::ostream* os) { *os << c.name; }
};

const std::string kRecord30 = "7 3 Li 8 30 10 15";
const std::string kRecord10 = "7 c3 Li 8 30 10 15";
const std::string kFile10 = "1 c1 Old 8 0 9 0\n";
// Another program's batch, appended between the load and leaving.
const std::string kAppended = "5 5 Wu 9 0 10 0\n";

// An entry of one record, then leaving.
std::string entry(const std::string& record) { return "1\n" + record + " 0\n0\n"; }
std::string entry_output() { return support::menu() + support::entry_prompts(1); }

// More records than fit in the first read of the file, and in 32 MiB of memory.
support::batch many_records(int count) {
  return support::batch(count, [](int i) { return std::to_string(i) + " c1 N 8 0 9 0"; });
}
constexpr int kReadRecords = 100'000;
constexpr int kMemoryRecords = 700'000;
constexpr long kMemoryLimit = 32L << 20;

std::vector<reason_case> reason_cases() {
  const std::string error = support::error;
  const std::string menu2 = support::menu(2);
  const std::string kettrel10_entry_twice =
      entry_output() + error + support::menu() + error;  // the entry fails, then leaving
  return {
      {"full_disk_replaced", "kettrel10", setting::full_disk, entry(kRecord10),
       kettrel10_entry_twice,
       "kettrel10: student.txt.XXXXXX: 磁盘已满\n"
       "kettrel10: student.txt.XXXXXX: 磁盘已满\n",
       1, kFile10, kFile10},
      {"changed_since_load", "kettrel10", setting::changed, "8\n-1\n0\n",
       support::menu() + support::ask_delete + support::menu() + error,
       "kettrel10: student.txt: 文件在读取后已被其他程序修改\n", 1, kFile10, kFile10 + kAppended},
      {"not_all_read", "kettrel10", setting::read_error, "3\n-1\n0\n",
       support::menu() + support::ask_by_no + support::menu() + error,
       "kettrel10: student.txt: 文件内容未能全部读取：Input/output error\n", 1, "", ""},
      {"fifo_appended", "ambrit30", setting::fifo, entry(kRecord30), entry_output() + error,
       "ambrit30: student.txt: 不是普通文件\n", 1, "", ""},
      {"fifo_loaded", "kettrel10", setting::fifo, "9\n0\n", menu2 + error,
       "kettrel10: student.txt: 不是普通文件\n", 1, "", ""},
      {"planted_link_appended", "ambrit30", setting::planted_link, entry(kRecord30),
       entry_output() + error, "ambrit30: student.txt: 共享目录中他人的链接未被跟随\n", 1, kFile10,
       kFile10},
      {"planted_link_replaced", "kettrel10", setting::planted_link, entry(kRecord10),
       kettrel10_entry_twice,
       "kettrel10: student.txt: 共享目录中他人的链接未被跟随\n"
       "kettrel10: student.txt: 共享目录中他人的链接未被跟随\n",
       1, kFile10, kFile10},
      {"out_of_memory_loading", "kettrel10", setting::out_of_memory, "9\n0\n",
       support::menu() + error, "kettrel10: 内存不足\n", 1, "", ""},
      // The output is lost; the records are saved all the same.
      {"output_full_appended", "ambrit30", setting::output_full, entry(kRecord30), "",
       "ambrit30: 标准输出: 写入失败：No space left on device\n", 1, "", kRecord30 + "\n"},
      {"output_full_loaded", "kettrel10", setting::output_full, "9\n0\n", "",
       "kettrel10: 标准输出: 写入失败：No space left on device\n", 1, kFile10, kFile10},
  };
}

// The program's environment: this one, with a shim preloaded where the setting needs one.
void preload(support::child_setup& setup, const std::string& shim, const std::string& mode) {
  support::set_variable(setup.environment, "LD_PRELOAD=" + shim);
  support::set_variable(setup.environment, "LAB_SHIM=" + mode);
  const char* asan = std::getenv("ASAN_OPTIONS");
  support::set_variable(setup.environment,
                        "ASAN_OPTIONS=verify_asan_link_order=0:" + std::string(asan ? asan : ""));
}

uid_t nobody() {
  const passwd* user = ::getpwnam("nobody");
  return user ? user->pw_uid : 65534;
}

// Why the case cannot run here; empty when it can.
std::string cannot_run(const reason_case& c) {
  if (c.where == setting::planted_link && ::geteuid() != 0) {
    return "planting another user's link needs root";
  }
  if (c.where == setting::out_of_memory && LAB_SANITIZED) {
    return "a sanitizer's runtime does not run under a memory limit";
  }
  return {};
}

class ReasonLine : public testing::TestWithParam<reason_case> {};

TEST_P(ReasonLine, FollowsEveryErrorWithTheProgramTheFileAndWhy) {
  const reason_case& c = GetParam();
  if (const std::string why = cannot_run(c); !why.empty()) GTEST_SKIP() << why;
  support::scratch_directory scratch("reason-line-");
  const fs::path work = scratch.path() / "work";
  fs::create_directory(work);
  const fs::path record_file = work / "student.txt";
  // The file whose bytes are compared: the link's target for a planted link.
  fs::path kept = record_file;
  std::string before = c.before;
  std::string after = c.after;
  support::child_setup setup = support::run_in(support::built_program(c.program), work);
  switch (c.where) {
    case setting::full_disk: preload(setup, LAB_ENOSPC_SHIM, ""); break;
    case setting::read_error:
      before = after = many_records(kReadRecords).one_line();
      preload(setup, LAB_FILE_CALLS_SHIM, "read_error");
      break;
    case setting::fifo: ASSERT_EQ(::mkfifo(record_file.c_str(), 0644), 0); break;
    case setting::planted_link:
      fs::permissions(work, fs::perms(01777), fs::perm_options::replace);
      kept = scratch.path() / "victim";
      fs::create_symlink(kept, record_file);
      ASSERT_EQ(::lchown(record_file.c_str(), nobody(), static_cast<gid_t>(-1)), 0);
      break;
    case setting::out_of_memory:
      before = after = many_records(kMemoryRecords).one_line();
      setup.memory_limit = kMemoryLimit;
      break;
    case setting::output_full: setup.output = support::stream::file("/dev/full"); break;
    case setting::changed: break;
  }
  if (!before.empty()) write_file(kept, gbk(before));

  const auto until = clock::now() + std::chrono::seconds(60);
  support::child program(setup);
  std::string input = gbk(c.input);
  if (c.where == setting::changed) {
    // The deletion loads the file; once its menu is shown, another program appends.
    const std::string loaded = gbk(support::menu() + support::ask_delete + support::menu());
    program.send(input.substr(0, input.size() - 2));
    while (program.output().size() < loaded.size() && program.pump(until)) {
    }
    ASSERT_EQ(program.output(), loaded);
    const std::string file = read_file(kept);
    write_file(kept, file + gbk(kAppended));
    input = input.substr(input.size() - 2);
  }
  program.send(input);
  EXPECT_EQ(program.finish(until), c.status);
  EXPECT_TRUE(program.output() == gbk(c.output))
      << "standard output: " << support::readable(program.output());
  EXPECT_EQ(support::readable(program.errors()), c.errors);
  EXPECT_TRUE(program.errors() == gbk(c.errors)) << "the reason lines are not these GBK bytes";
  if (c.where == setting::fifo) {
    EXPECT_TRUE(fs::is_fifo(record_file));
  } else {
    EXPECT_TRUE(read_file(kept) == gbk(after))
        << "student.txt holds " << read_file(kept).size() << " bytes";
  }
  EXPECT_EQ(support::strays(work), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Failures, ReasonLine, testing::ValuesIn(reason_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace faults
