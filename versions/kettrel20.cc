// The 2.0 program: the 3.0 session and rows, without modifying and listing.
#include <array>

#include "console/operations.h"
#include "console/texts.h"
#include "versions/ambrit30.h"
#include "versions/versions.h"

const program_about kKettrel20About{
    "kettrel20", "2.0",
    // 学生上机计费系统 2.0 版：同 3.0 版，但功能 6 和 9 不起作用，删除时不列出记录。\n
    "\xD1\xA7\xC9\xFA\xC9\xCF\xBB\xFA\xBC\xC6\xB7\xD1\xCF\xB5\xCD\xB3 2.0 \xB0\xE6\xA3\xBA\xCD\xAC 3.0 \xB0\xE6\xA3\xAC\xB5\xAB\xB9\xA6\xC4\xDC 6 \xBA\xCD 9 \xB2\xBB\xC6\xF0\xD7\xF7\xD3\xC3\xA3\xAC\xC9\xBE\xB3\xFD\xCA\xB1\xB2\xBB\xC1\xD0\xB3\xF6\xBC\xC7\xC2\xBC\xA1\xA3\n",
    texts::kKeepsAppending};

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
