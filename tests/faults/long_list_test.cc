// A million records entered through the dialogue (piped), walked by the listing, deleted
// from at the front, the middle and the end, and released by a second entry and by
// leaving, with a stack of 512 KiB: nothing may recurse over the list.
#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/child.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/text.h"

namespace faults {
namespace {

using support::gbk;

constexpr int kRecords = 1'000'000;
constexpr long kSmallStack = 512 * 1024;

// Counts the times `needle` stands in `haystack`.
std::size_t occurrences(std::string_view haystack, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// Counts a GBK text in the output as it streams past.
class output_count {
 public:
  explicit output_count(std::string needle) : needle_(std::move(needle)) {}
  void operator()(std::string_view piece) {
    carry_.append(piece);
    count_ += occurrences(carry_, needle_);
    // Keep only a tail too short to hold the needle whole, so nothing is counted twice.
    std::size_t keep = std::min(carry_.size(), needle_.size() - 1);
    carry_.erase(0, carry_.size() - keep);
  }
  std::size_t count() const { return count_; }

 private:
  std::string needle_;
  std::string carry_;
  std::size_t count_ = 0;
};

// Choice 1 with records numbered 1 to kRecords.
std::string long_entry() {
  std::string input = "1\n";
  input.reserve(32u * kRecords);
  for (int i = 1; i <= kRecords; ++i) {
    input += std::to_string(i);
    input += " 3 N";
    input += std::to_string(i % 1000);
    input += i == kRecords ? " 8 30 10 15 0\n" : " 8 30 10 15 1\n";
  }
  return input;
}

std::string deletions() {
  return "8\n1\n8\n" + std::to_string(kRecords) + "\n8\n" + std::to_string(kRecords / 2) + "\n";
}

struct long_list_case {
  std::string program;
  std::string input_after_entry;
  std::size_t records_shown;  // display lines of listings and deletions
  std::size_t deletions_confirmed;
  std::size_t records_in_file;
  friend void PrintTo(const long_list_case& c, std::ostream* os) { *os << c.program; }
};

// Records in a record file of either form: seven white-space separated fields each.
std::size_t records_in(std::string_view file) {
  std::size_t tokens = 0;
  bool in_token = false;
  for (char c : file) {
    bool white = c == ' ' || c == '\n';
    if (!white && !in_token) ++tokens;
    in_token = !white;
  }
  return tokens / 7;
}

class LongList : public testing::TestWithParam<long_list_case> {};

TEST_P(LongList, IsWalkedCutAndReleasedOnASmallStack) {
  const long_list_case& c = GetParam();
  support::scratch_directory scratch("long-list-");
  output_count shown(gbk("学号："));
  output_count confirmed(gbk("删除成功！"));
  output_count closing(gbk(support::closing));
  support::child_setup setup = support::run_in(support::built_program(c.program), scratch.path());
  setup.stack_limit = kSmallStack;
  support::child program(setup);
  program.on_output([&](std::string_view piece) {
    shown(piece);
    confirmed(piece);
    closing(piece);
  });
  program.send(long_entry() + c.input_after_entry);
  ASSERT_EQ(program.finish(std::chrono::steady_clock::now() + std::chrono::minutes(10)), 0)
      << program.errors();
  EXPECT_EQ(shown.count(), c.records_shown);
  EXPECT_EQ(confirmed.count(), c.deletions_confirmed);
  EXPECT_EQ(closing.count(), 1u);
  EXPECT_EQ(records_in(support::read_file(scratch.path() / "student.txt")), c.records_in_file);
}

constexpr std::size_t kN = kRecords;

INSTANTIATE_TEST_SUITE_P(
    Programs, LongList,
    testing::Values(
        // Listing, then three deletions each followed by the listing; a second entry
        // replaces the long list.
        long_list_case{"ambrit30", "9\n" + deletions() + "1\n1 1 A 1 1 1 1 0\n0\n",
                       kN + (kN - 1) + (kN - 2) + (kN - 3), 3, kN + 1},
        long_list_case{"kettrel20", deletions() + "1\n1 1 A 1 1 1 1 0\n0\n", 0, 3, kN + 1},
        // The list goes through the file: saved by entry, loaded for the listing and for
        // the deletion, saved again by leaving.
        long_list_case{"kettrel10", "9\n8\n" + std::to_string(kN / 2) + "\n0\n", kN, 0, kN - 1}),
    [](const auto& info) { return info.param.program; });

}  // namespace
}  // namespace faults
