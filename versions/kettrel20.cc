// The 2.0 program: the 3.0 session and rows, without modifying and listing.
#include <array>

#include "console/ambrit30.h"
#include "console/operations.h"
#include "console/texts.h"
#include "versions/versions.h"

namespace version20 {

// Deletion without the listing.
void delect_student(console& io, record_list<student>& list) {
  if (remove_asked_student(io, list)) io.print(texts::kDeleted);
}

menu_step idle(session&) { return kGoOn; }

}  // namespace version20

int kettrel20_main(console& io, const std::filesystem::path& dir, file_system& fs) {
  // Choices 6 and 9 are still in the menu but do nothing: the menu is shown again at
  // once, without clearing the screen.
  static constexpr std::array<menu_row<session>, 10> kMenu{{
      {1, true, enter_records},
      {2, true, on_list<end_money<student>>},
      {3, true, on_list<select_no<student>>},
      {4, true, on_list<select_classno<student>>},
      {5, true, on_list<select_name<student>>},
      {6, false, version20::idle},
      {7, true, on_list<add_student<student>>},
      {8, true, on_list<version20::delect_student>},
      {9, false, version20::idle},
      {0, false, leave},
  }};
  session s{io, dir, fs, {}};
  return run_menu<session>(s, kMenu);
}
