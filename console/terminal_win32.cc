// Terminal detection on Windows: a console is found by GetConsoleMode. Its text comes and
// goes as UTF-8 (see streams/byte_stream_win32.cc), except output to a console whose code
// page is 936, which takes the GBK bytes as they are. The screen is cleared by the
// console's virtual-terminal sequences, which the console is asked to take; a console too
// old for them (before Windows 10) is not cleared.
#include "console/terminal.h"

#include <windows.h>

namespace {

constexpr UINT kGbkCodePage = 936;

bool is_console(HANDLE handle, DWORD& mode) {
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

console_options detect_terminal() {
  console_options options;
  DWORD mode;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (is_console(out, mode)) {
    options.utf8_output = GetConsoleOutputCP() != kGbkCodePage;
    options.terminal_output =
        SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  options.utf8_input = is_console(GetStdHandle(STD_INPUT_HANDLE), mode);
  options.utf8_errors =
      is_console(GetStdHandle(STD_ERROR_HANDLE), mode) && GetConsoleOutputCP() != kGbkCodePage;
  return options;
}
