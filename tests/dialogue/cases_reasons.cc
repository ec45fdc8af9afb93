// Sessions whose saving fails, with the reason line on standard error that follows each
// "error!": the program, what failed (the file, or the folder by its full name) and the
// cause, in the same words on every platform. The failures that need a shim, another user or a second program are
// in tests/faults/reason_lines_test.cc.
#include "dialogue_case.h"
#include "screen.h"

namespace dialogue {

namespace {

const rec r30{7, "3", "Li", 8, 30, 10, 15};
const rec r10{7, "c3", "Li", 8, 30, 10, 15};
const rec old10{1, "c1", "Old", 8, 0, 9, 0};

#ifdef _WIN32
// Held open sharing nothing by another program, the file can be neither read nor written.
const std::string kHeldOpen = "被其他程序占用";
#else
const std::string kHeldOpen = "";  // no such holds
#endif

std::string reason(const std::string& program, const std::string& what) {
  return program + ": student.txt: " + what + "\n";
}

// The working directory is what failed.
std::string folder_reason(const std::string& program, const std::string& what) {
  return program + ": 目录 " + kFolder + ": " + what + "\n";
}

}  // namespace

std::vector<dialogue_case> reason_cases() {
  const std::string one_line = one_line_file({old10});
  const std::string entry_failed = menu() + entry_prompts(1) + error;
  return {
      {"folder_appended_to", ambrit30, directory(), entry({r30}) + "0\n", entry_failed, 1,
       directory(), -1, reason(ambrit30, "不是普通文件")},
      {"folder_loaded", kettrel10, directory(), "9\n0\n", menu(2) + error, 1, directory(), -1,
       reason(kettrel10, "不是普通文件")},
      {"read_only_file_appended_to", kettrel20, read_only_file(lines_file({r30})),
       entry({r30}) + "0\n", entry_failed, 1, file(lines_file({r30})), -1,
       reason(kettrel20, "没有权限")},
      {"read_only_file_written_back", kettrel10, read_only_file(one_line),
       "7\n" + r10.typed() + "\n0\n", menu(2) + error, 1, file(one_line), -1,
       reason(kettrel10, "没有权限")},
      // The entry fails, and so does leaving, which writes the entered list again.
      {"full_device_replaced", kettrel10, full_device(), entry({r10}) + "0\n",
       entry_failed + menu() + error, 1, full_device(), -1,
       reason(kettrel10, "磁盘已满") + reason(kettrel10, "磁盘已满")},
      // Held open by another program that shares nothing (Windows), the file can be neither
      // read nor written.
      {"file_held_open_appended_to", ambrit30, held_open_file(lines_file({r30})),
       entry({r30}) + "0\n", entry_failed, 1, file(lines_file({r30})), -1,
       reason(ambrit30, kHeldOpen)},
      // The journal, written first, is what passes the limit.
      {"file_size_limit_appended_past", ambrit30, file(lines_file({r30})), entry({r30}) + "0\n",
       entry_failed, 1, file(lines_file({r30})), 20,
       ambrit30 + ": student.txt-journal: 超出文件大小限制\n"},
      // A folder that may not be written: the new file, or the temporary one that is to
      // replace the file, cannot be made in it.
      {"read_only_folder_created_in", ambrit30, read_only_folder(), entry({r30}) + "0\n",
       entry_failed, 1, no_file(), -1, folder_reason(ambrit30, "没有权限")},
      {"read_only_folder_replaced_in", kettrel10, read_only_folder(one_line), entry({r10}) + "0\n",
       entry_failed + menu() + error, 1, file(one_line), -1,
       folder_reason(kettrel10, "没有权限") + folder_reason(kettrel10, "没有权限")},
  };
}

}  // namespace dialogue
