// The wait before a console window of the program's own closes: only after a failure,
// only when the program is alone on a console that is both its input and its output.
#include "console/lone_console_win32.h"

#include <gtest/gtest.h>

namespace {

TEST(LoneConsole, WaitsOnlyAfterAFailureInAWindowOfItsOwn) {
  struct wait_case {
    const char* name;
    console_at_end at_end;
    bool waits;
  };
  const wait_case cases[] = {
      {"double_clicked_and_failed", {1, false, 1, true, true}, true},
      {"double_clicked_and_left", {0, false, 1, true, true}, false},
      {"started_from_a_console", {1, false, 2, true, true}, false},
      {"ended_by_ctrl_c", {1, true, 1, true, true}, false},
      {"input_redirected", {1, false, 1, false, true}, false},
      {"output_redirected", {1, false, 1, true, false}, false},
      {"no_console", {1, false, 0, false, false}, false},
  };
  for (const wait_case& c : cases) {
    EXPECT_EQ(waits_before_closing(c.at_end), c.waits) << c.name;
  }
}

}  // namespace
