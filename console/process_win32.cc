// The process on Windows. A write to a pipe without a reader fails by itself (no signal
// ends the program), a standard stream that is missing reads as at its end and fails
// every write, and files are handles that never take a standard stream's place. What
// needs setting up is a console control handler: Ctrl-C and Ctrl-Break end the program as
// Windows ends it, once a file being written is whole again (the handler that
// records/interruptions_win32.cc sets waits for that before this one runs); the console
// window closed, a log-off or a shut-down end the input as its end would, and the program
// leaves as it does then, within the few seconds Windows gives it.
#include "console/process.h"

#include "records/byte_stream_win32.h"

namespace {

BOOL WINAPI on_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return FALSE;  // Windows' own handler ends the program
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      standard_input_end();
      // Windows ends the program when the handler returns: it waits here for the program
      // to leave by itself, or for Windows to lose patience.
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void process_start() {
  standard_input_watch();
  SetConsoleCtrlHandler(on_control, TRUE);
}

void process_last_words(std::string_view bytes) {
  DWORD put = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &put,
            nullptr);
}
