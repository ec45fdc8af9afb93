// The 2.0 program: the 3.0 session and rows, without modifying and listing.
#include <array>

#include "console/operations.h"
#include "console/texts.h"
#include "versions/ambrit30.h"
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
  // once, without clearing the screen. Deleting lists nothing.
  static constexpr std::array<menu_row<session>, 3> kChanged{{
      {6, false, version20::idle},
      {8, true, on_list<version20::delect_student>},
      {9, false, version20::idle},
  }};
  static constexpr auto kMenu = menu_with(kAmbrit30Menu, kChanged);
  session s{io, dir, fs, {}};
  return run_menu<session>(s, kMenu);
}
