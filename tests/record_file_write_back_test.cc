// Writing 1.0's list back: on every platform a file that already holds the unchanged list
// as written is left alone, also when it is read-only, and any other is written anew (and
// refused when read-only).
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "record_file_fixture.h"
#include "record_file_platform.h"
#include "support/users.h"

namespace {

using namespace record_file_fixture;

// A file left alone stays the very file it was, of the same identity and last write time.
TEST_F(RecordFile, WriteBackLeavesAFileAloneOnlyWhenItHoldsTheUnchangedListAsWritten) {
  struct leave_case {
    const char* what;
    std::string bytes;
    list_edits edits;
    bool read_only;
    bool kept;  // the same file afterwards, and the write-back succeeded
  };
  const std::string as_written = "7 c3 Li 8 30 10 15 8 c4 Wu 9 0 9 5\n";
  const std::string by_lines = "7 c3 Li 8 30 10 15\n8 c4 Wu 9 0 9 5\n";
  const leave_case cases[] = {
      {"unchanged, as written", as_written, list_edits::unchanged, false, true},
      {"unchanged, no records", "\n", list_edits::unchanged, false, true},
      {"unchanged, as written, read-only", as_written, list_edits::unchanged, true, true},
      {"changed, as written", as_written, list_edits::changed, false, false},
      {"unchanged, a record a line", by_lines, list_edits::unchanged, false, false},
      {"unchanged, a record a line, read-only", by_lines, list_edits::unchanged, true, false},
  };
  for (const leave_case& c : cases) {
    write_content(c.bytes);
    ASSERT_TRUE(make_old(file())) << c.what;
    // Read-only bars its owner: a suite run as root acts as an ordinary user for it.
    if (c.read_only) support::give_to(dir_, support::ordinary_user());
    const file_state before = state_of(file());
    if (c.read_only) {
      ASSERT_TRUE(set_read_only(file(), true)) << c.what;
    }
    std::optional<support::acting_as> user;
    if (c.read_only) user.emplace(support::ordinary_user());
    loaded_records loaded = student_load(dir_);
    const bool written_back = student_write_back(loaded.list, dir_, loaded.file, c.edits);
    const file_state after = state_of(file());
    user.reset();
    if (c.read_only) set_read_only(file(), false);
    EXPECT_EQ(after == before, c.kept || c.read_only) << c.what;
    EXPECT_EQ(written_back, c.kept || !c.read_only) << c.what;
    EXPECT_EQ(content(), c.kept || c.read_only ? c.bytes : as_written) << c.what;
    EXPECT_EQ(entries(), std::set<std::string>{"student.txt"}) << c.what;
  }
}

}  // namespace
