// Inputs that fuzzing found to break a rule, kept as regression cases, with the inputs
// around them that must keep working.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_file.h"
#include "support/files.h"

namespace faults {
namespace {

using namespace std::string_literals;
using support::scratch_directory;
using support::write_file;

struct loader_case {
  std::string name;
  std::string file;          // "student.txt" as found
  std::vector<int32_t> nos;  // the numbers of the records loaded, in order
  friend void PrintTo(const loader_case& c, std::ostream* os) { *os << c.name; }
};

class LoaderRoundTrip : public testing::TestWithParam<loader_case> {};

// Loading, writing what was loaded and loading again gives the same records.
TEST_P(LoaderRoundTrip, GivesBackTheRecordsLoaded) {
  const loader_case& c = GetParam();
  scratch_directory dir("fuzz-findings-");
  write_file(dir.path() / "student.txt", c.file);
  record_list<student10> loaded = studebt_open(dir.path());
  std::vector<int32_t> nos;
  for (const student10& record : loaded) nos.push_back(record.no);
  EXPECT_EQ(nos, c.nos);

  ASSERT_TRUE(student_file(loaded, dir.path()));
  record_list<student10> reloaded = studebt_open(dir.path());
  ASSERT_EQ(reloaded.size(), loaded.size());
  auto again = reloaded.begin();
  for (const student10& record : loaded) {
    EXPECT_TRUE(record == *again) << "record " << record.no << " changed on the way";
    ++again;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoaderRoundTrip,
    testing::Values(
        // A text that begins with a NUL byte would be stored empty and written as no
        // field at all, so that the next load reads every later field one place early.
        loader_case{"class_begins_with_nul", "1 \0x Li 8 30 10 15\n2 c2 Wu 9 0 9 5\n"s, {}},
        loader_case{
            "name_begins_with_nul", "1 c1 A 1 2 3 4 2 c2 \0B 1 2 3 4 3 c3 C 1 2 3 4\n"s, {1}},
        // A NUL inside a text, or a text longer than a field, would be stored cut, and the
        // cut text written back: the record is not read.
        loader_case{"nul_inside_a_name", "1 c1 Li\0u 8 30 10 15\n"s, {}},
        loader_case{"name_longer_than_a_field",
                    "1 c1 A 1 2 3 4 2 c2 ABCDEFGHIJKLMNOPQRST 1 2 3 4 3 c3 C 1 2 3 4\n",
                    {1}},
        loader_case{"whole_records", "1 c1 A 1 2 3 4\n2 c2 B 5 6 7 8\n", {1, 2}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace faults
