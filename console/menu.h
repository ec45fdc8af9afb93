// The menu loop that every program runs: show the menu, read a choice, run what the
// program's table says for it, until a row says the program ends.
//
// A choice not in the table is ignored: the menu is shown again at once. The row of
// choice 0 is how a program leaves, and it also runs when the input ends, at the menu or
// inside an operation.
#ifndef CONSOLE_MENU_H_
#define CONSOLE_MENU_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "console/console.h"

// Prints the menu and reads the choice; 0 at end of input.
int32_t menu_select(console& io);

// What a row's action returns: the exit status when the program is to end.
using menu_step = std::optional<int>;
inline constexpr menu_step kGoOn = std::nullopt;

template <class Session>
struct menu_row {
  int32_t choice;
  bool clears;  // the screen is cleared before the action
  menu_step (*action)(Session&);
};

// `rows` with the rows of `changed` in place of those of the same choice: a version that
// differs from another in a few choices says only those.
template <class Session, std::size_t N, std::size_t M>
constexpr std::array<menu_row<Session>, N> menu_with(
    std::array<menu_row<Session>, N> rows, const std::array<menu_row<Session>, M>& changed) {
  for (const menu_row<Session>& row : changed) {
    for (menu_row<Session>& same : rows) {
      if (same.choice == row.choice) same = row;
    }
  }
  return rows;
}

// Runs the loop over `rows`, which must hold a row for choice 0. `session.io` is the
// console.
template <class Session>
int run_menu(Session& session, std::span<const menu_row<Session>> rows) {
  auto row_of = [rows](int32_t choice) {
    auto found = std::find_if(rows.begin(), rows.end(), [choice](const menu_row<Session>& row) {
      return row.choice == choice;
    });
    return found == rows.end() ? nullptr : &*found;
  };
  const menu_row<Session>* leave = row_of(0);
  for (;;) {
    const menu_row<Session>* row = row_of(menu_select(session.io));
    if (!row) continue;
    if (row->clears) session.io.clear_screen();
    if (menu_step status = row->action(session)) return *status;
    if (session.io.ended()) return leave->action(session).value_or(0);
  }
}

#endif  // CONSOLE_MENU_H_
