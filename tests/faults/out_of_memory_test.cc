// Each program with its memory limited as `ulimit -v` limits it. Running out of memory
// never aborts a program: it ends with "error!" and status 1. The records of an entry that
// ran out are saved by 2.0 and 3.0, as at the end of the input, before the message; 1.0
// leaves "student.txt" as it was, in an entry as in a load. Limits just above what a
// program needs to start make it run out at start-up, which ends it the same way.
// Skipped in the sanitizer build, whose runtime reserves far more address space than any
// such limit.
#include <chrono>
#include <cstddef>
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
using support::scratch_directory;
using support::write_file;
using clock = std::chrono::steady_clock;

// The limit of the long runs; an entry reaches it after some 400,000 records.
constexpr long kLimit = 32L << 20;
constexpr int kRecords = 700'000;

// The records of the long runs, which do not fit under the limit.
support::batch long_batch() {
  return support::batch(kRecords, [](int i) {
    return std::to_string(i) + " 3 N" + std::to_string(i % 1000) + " 8 30 10 15";
  });
}

// Choice 1 with the long batch, then leaving.
std::string long_entry() { return long_batch().entry() + "0\n"; }

// The first `count` records of the entry as 2.0 and 3.0 append them.
std::string appended(int count) { return long_batch().first(count).lines(); }

const std::string kOldFile = "1 c1 Old 8 0 9 0 2 c2 Older 10 0 11 0\n";

bool sanitized() { return LAB_SANITIZED != 0; }

// Runs `program` in `dir` under `limit` with `input` from a file; its output and its
// errors are read back from files too.
struct limited_run {
  support::run_status status;
  std::string output;
  std::string errors;
};
limited_run run_limited(const std::string& program, const fs::path& dir, const std::string& input,
                        long limit) {
  scratch_directory streams("out-of-memory-streams-");
  write_file(streams.path() / "input", input);
  support::child_setup setup = support::run_in(support::built_program(program), dir);
  setup.input = support::stream::file(streams.path() / "input");
  setup.output = support::stream::file(streams.path() / "output");
  setup.errors = support::stream::file(streams.path() / "errors");
  setup.memory_limit = limit;
  support::child child(setup);
  support::run_status status = child.finish(clock::now() + std::chrono::seconds(60));
  return {status, read_file(streams.path() / "output"), read_file(streams.path() / "errors")};
}

// What is shown of an entry that ran out of memory after `count` records: their prompts,
// the prompts of the next record, whose fields were read but which could not be kept,
// then the entry message where the records were saved, and "error!".
std::string cut_entry_dialogue(int count, bool saved) {
  return gbk(support::menu()) +
         support::repeat(gbk(support::entry_prompts(1)), static_cast<std::size_t>(count)) +
         gbk(support::ask_no + support::ask_class + support::ask_name + support::ask_on +
             support::ask_off + (saved ? support::entered : "") + support::error);
}

class EntryOutOfMemory : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (sanitized()) GTEST_SKIP() << "a sanitizer's runtime does not run under a memory limit";
  }
};

TEST_P(EntryOutOfMemory, SavesAsAtEndOfInput) {
  const std::string& program = GetParam();
  const bool appends = program != "kettrel10";
  scratch_directory scratch("out-of-memory-");
  const fs::path file = scratch.path() / "student.txt";
  if (!appends) write_file(file, kOldFile);
  limited_run run = run_limited(program, scratch.path(), long_entry(), kLimit);
  EXPECT_EQ(run.status, 1);

  // How many records the entry took, as its prompts tell.
  const std::size_t prompts = gbk(support::entry_prompts(1)).size();
  const std::size_t rest = cut_entry_dialogue(0, appends).size();
  ASSERT_GT(run.output.size(), rest);
  const int count = static_cast<int>((run.output.size() - rest) / prompts);
  EXPECT_GT(count, 0);
  EXPECT_LT(count, kRecords) << "the memory did not run out";
  EXPECT_TRUE(run.output == cut_entry_dialogue(count, appends))
      << "output of " << run.output.size() << " bytes ends with \""
      << support::readable(run.output.substr(run.output.size() - 60)) << "\"";
  EXPECT_EQ(support::readable(run.errors), program + ": 内存不足\n");
  if (appends) {
    EXPECT_TRUE(read_file(file) == appended(count))
        << "student.txt holds " << read_file(file).size() << " bytes, not the " << count
        << " records entered";
  } else {
    EXPECT_EQ(read_file(file), kOldFile);
  }
  EXPECT_EQ(support::strays(scratch.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Programs, EntryOutOfMemory,
                         testing::Values("ambrit30", "kettrel20", "kettrel10"),
                         [](const auto& info) { return info.param; });

TEST(OutOfMemory, LoadingABigFileLeavesItAsItWas) {
  if (sanitized()) GTEST_SKIP() << "a sanitizer's runtime does not run under a memory limit";
  scratch_directory scratch("out-of-memory-");
  const fs::path file = scratch.path() / "student.txt";
  const std::string big = appended(kRecords);
  write_file(file, big);
  // The listing loads the file; leaving would write it back.
  limited_run run = run_limited("kettrel10", scratch.path(), "9\n0\n", kLimit);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, gbk(support::menu() + support::error));
  EXPECT_TRUE(read_file(file) == big) << "student.txt was changed";
  EXPECT_EQ(support::strays(scratch.path()), std::vector<std::string>{});
}

// Limits from too little to start the C library up to enough for a short dialogue: every
// run that starts either runs as without a limit or ends with "error!" and status 1,
// having saved the batch whole or not at all, and whole where the entry was read to its
// end.
TEST(OutOfMemory, AtStartUp) {
  if (sanitized()) GTEST_SKIP() << "a sanitizer's runtime does not run under a memory limit";
  const std::string input = "1\n7 3 Li 8 30 10 15 1\n8 4 Wu 9 0 10 0 0\n0\n";
  const std::string entry_read = gbk(support::menu() + support::entry_prompts(2));
  const std::string dialogue =
      entry_read + gbk(support::entered + support::menu() + support::closing);
  for (std::string program : {"ambrit30", "kettrel20", "kettrel10"}) {
    const std::string batch = program == "kettrel10" ? "7 3 Li 8 30 10 15 8 4 Wu 9 0 10 0\n"
                                                     : "7 3 Li 8 30 10 15\n8 4 Wu 9 0 10 0\n";
    int normal = 0, out_of_memory = 0;
    for (long limit = 2L << 20; limit <= 24L << 20; limit += 256L << 10) {
      SCOPED_TRACE(program + " under " + std::to_string(limit >> 10) + " KiB");
      scratch_directory scratch("out-of-memory-");
      limited_run run = run_limited(program, scratch.path(), input, limit);
      const std::string file = read_file(scratch.path() / "student.txt");
      if (run.status == 127) continue;  // the C library could not be loaded
      if (run.status == 0) {
        ++normal;
        EXPECT_EQ(run.output, dialogue);
        EXPECT_EQ(file, batch);
        continue;
      }
      ++out_of_memory;
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(run.output.ends_with(gbk(support::error))) << support::readable(run.output);
      // Memory ran out in the program, or in a writer, which names the file.
      EXPECT_TRUE(support::readable(run.errors) == program + ": 内存不足\n" ||
                  support::readable(run.errors) == program + ": student.txt: 内存不足\n")
          << support::readable(run.errors);
      EXPECT_TRUE(file.empty() || file == batch) << file;
      // Memory too short for the save's usual buffer loses no entry that was read whole.
      if (run.output.starts_with(entry_read)) {
        EXPECT_EQ(file, batch) << support::readable(run.output);
      }
    }
    EXPECT_GT(out_of_memory, 0) << program << " never ran out of memory";
    EXPECT_GT(normal, 0) << program << " never had enough memory";
  }
}

}  // namespace
}  // namespace faults
