// Sessions whose saving fails, with the reason line on standard error that follows each
// "error!": the program, the file, what failed and the system's words, which are each
// platform's own. The failures that need a shim, another user or a second program are
// in tests/faults/reason_lines_test.cc.
#ifdef _WIN32
#include <windows.h>
#endif

#include "dialogue_case.h"
#include "screen.h"

namespace dialogue {

namespace {

const rec r30{7, "3", "Li", 8, 30, 10, 15};
const rec r10{7, "c3", "Li", 8, 30, 10, 15};
const rec old10{1, "c1", "Old", 8, 0, 9, 0};

// The system's words for each failure, as each platform says them.
#ifdef _WIN32
// As FormatMessageW gives them (Wine's differ from Windows'), in UTF-8 like every text
// of the cases, without the full stop and line break they end in.
std::string system_words(DWORD code) {
  wchar_t words[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, words, 512, nullptr);
  while (length > 0 && (words[length - 1] == L'\n' || words[length - 1] == L'\r' ||
                        words[length - 1] == L' ' || words[length - 1] == L'.')) {
    --length;
  }
  std::string text(4 * length, '\0');
  const int size = WideCharToMultiByte(CP_UTF8, 0, words, static_cast<int>(length), text.data(),
                                       static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(static_cast<std::size_t>(size > 0 ? size : 0));
  return "：" + text;
}
// A folder is not opened as a file.
const std::string kFolderOpened = system_words(ERROR_ACCESS_DENIED);
const std::string kFolderRead = kFolderOpened;
const std::string kMayNotOpen = "打开失败" + system_words(ERROR_ACCESS_DENIED);
const std::string kMayNotWrite = "没有写入权限" + system_words(ERROR_ACCESS_DENIED);
const std::string kHeldOpen = "打开失败" + system_words(ERROR_SHARING_VIOLATION);
#else
const std::string kFolderOpened = "：Is a directory";
const std::string kFolderRead = "";  // opened, then found to be a folder
const std::string kMayNotOpen = "打开失败：Permission denied";
const std::string kMayNotWrite = "没有写入权限：Permission denied";
const std::string kHeldOpen = "";  // no such holds
#endif

std::string reason(const std::string& program, const std::string& what) {
  return program + ": student.txt: " + what + "\n";
}

}  // namespace

std::vector<dialogue_case> reason_cases() {
  const std::string one_line = one_line_file({old10});
  const std::string entry_failed = menu() + entry_prompts(1) + error;
  return {
      {"folder_appended_to", ambrit30, directory(), entry({r30}) + "0\n", entry_failed, 1,
       directory(), -1, reason(ambrit30, "不是普通文件" + kFolderOpened)},
      {"folder_loaded", kettrel10, directory(), "9\n0\n", menu(2) + error, 1, directory(), -1,
       reason(kettrel10, "不是普通文件" + kFolderRead)},
      {"read_only_file_appended_to", kettrel20, read_only_file(lines_file({r30})),
       entry({r30}) + "0\n", entry_failed, 1, file(lines_file({r30})), -1,
       reason(kettrel20, kMayNotOpen)},
      {"read_only_file_written_back", kettrel10, read_only_file(one_line),
       "7\n" + r10.typed() + "\n0\n", menu(2) + error, 1, file(one_line), -1,
       reason(kettrel10, kMayNotWrite)},
      // The entry fails, and so does leaving, which writes the entered list again.
      {"full_device_replaced", kettrel10, full_device(), entry({r10}) + "0\n",
       entry_failed + menu() + error, 1, full_device(), -1,
       reason(kettrel10, "写入失败：No space left on device") +
           reason(kettrel10, "写入失败：No space left on device")},
      // Held open by another program that shares nothing (Windows), the file can be neither
      // read nor written.
      {"file_held_open_appended_to", ambrit30, held_open_file(lines_file({r30})),
       entry({r30}) + "0\n", entry_failed, 1, file(lines_file({r30})), -1,
       reason(ambrit30, kHeldOpen)},
      {"file_size_limit_appended_past", ambrit30, file(lines_file({r30})), entry({r30}) + "0\n",
       entry_failed, 1, file(lines_file({r30})), 20, reason(ambrit30, "写入失败：File too large")},
  };
}

}  // namespace dialogue
