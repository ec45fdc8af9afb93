// The process on Windows. A write to a pipe without a reader fails by itself (no signal
// ends the program), a standard stream that is missing reads as at its end and fails
// every write, and files are handles that never take a standard stream's place. What
// needs setting up is a console control handler: every event ends the input as its end
// would, and the program leaves as it does then. After Ctrl-C or Ctrl-Break it then ends
// as Windows ends a program on Ctrl-C; the console window closed, a log-off or a
// shut-down leave it the few seconds Windows gives. A file being written is finished
// first, as the program does not stop in the middle of it.
#include "console/process.h"

#include <atomic>
#include <iterator>

#include <windows.h>

#include "console/console_stream_win32.h"
#include "console/lone_console_win32.h"
#include "console/texts.h"

namespace {

// Whether Ctrl-C or Ctrl-Break came; whether any event ended the input.
std::atomic<bool> interrupted{false};
std::atomic<bool> input_ended{false};

BOOL WINAPI on_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      interrupted = true;
      input_ended = true;
      standard_input_end();
      return TRUE;  // the program ends by itself, once it has left
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      input_ended = true;
      standard_input_end();
      // Windows ends the program when the handler returns: it waits here for the program
      // to leave by itself, or for Windows to lose patience.
      Sleep(INFINITE);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

void process_start() {
  standard_input_watch();
  SetConsoleCtrlHandler(on_control, TRUE);
}

bool process_interrupted() { return input_ended; }

namespace {

bool on_console(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// Asks for Enter on the console and waits for it, or for the console to fail. Keys typed
// ahead are dropped first, so that only one typed after the question ends the wait.
void wait_for_enter() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(input);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  wchar_t wide[64];
  const std::string_view ask = texts::kPressEnter;
  const int length = MultiByteToWideChar(936, 0, ask.data(), static_cast<int>(ask.size()), wide,
                                         static_cast<int>(std::size(wide)));
  DWORD put = 0;
  if (length > 0) WriteConsoleW(output, wide, static_cast<DWORD>(length), &put, nullptr);
  for (;;) {
    wchar_t key[64];
    DWORD got = 0;
    if (!ReadConsoleW(input, key, static_cast<DWORD>(std::size(key)), &got, nullptr) || got == 0) {
      return;
    }
    for (DWORD i = 0; i < got; ++i) {
      if (key[i] == L'\r' || key[i] == L'\n') return;
    }
  }
}

}  // namespace

int process_end(int status) {
  console_at_end at_end;
  at_end.status = status;
  at_end.interrupted = input_ended;
  DWORD attached[2];
  at_end.processes = GetConsoleProcessList(attached, static_cast<DWORD>(std::size(attached)));
  at_end.input_on_console = on_console(STD_INPUT_HANDLE);
  at_end.output_on_console = on_console(STD_OUTPUT_HANDLE);
  if (waits_before_closing(at_end)) wait_for_enter();
  return interrupted ? static_cast<int>(STATUS_CONTROL_C_EXIT) : status;
}

namespace {

// A console that is not GBK takes UTF-8 as UTF-16, converted on the stack.
void write_last(DWORD which, std::string_view bytes) {
  if (bytes.empty()) return;
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  DWORD put = 0;
  wchar_t wide[256];
  if (GetConsoleMode(handle, &mode) && GetConsoleOutputCP() != 936) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                           wide, static_cast<int>(std::size(wide)));
    if (length > 0) {
      WriteConsoleW(handle, wide, static_cast<DWORD>(length), &put, nullptr);
      return;
    }
  }
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
}

}  // namespace

void process_final_message(std::string_view output, std::string_view errors) {
  write_last(STD_OUTPUT_HANDLE, output);
  write_last(STD_ERROR_HANDLE, errors);
}
