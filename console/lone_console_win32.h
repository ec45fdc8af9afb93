// The console window a program started by a double click gets: Windows opens it for the
// program alone and closes it the moment the program ends, so that a reason line on it
// could never be read. Such a program asks for Enter before it ends after a failure.
#ifndef CONSOLE_LONE_CONSOLE_WIN32_H_
#define CONSOLE_LONE_CONSOLE_WIN32_H_

#include <cstddef>

// What the program's end finds.
struct console_at_end {
  int status = 0;                  // the exit status the program ends with
  bool interrupted = false;        // Ctrl-C, Ctrl-Break or the window closing ended it
  std::size_t processes = 0;       // attached to its console, itself among them; 0: none
  bool input_on_console = false;   // standard input is that console
  bool output_on_console = false;  // so is standard output
};

// Whether the program waits for Enter before it ends: it failed, by itself, and is alone
// on a console that is both its input and its output. A program started from a console
// (the shell is attached too), by a script or with a redirected stream ends at once.
inline bool waits_before_closing(const console_at_end& at_end) {
  return at_end.status != 0 && !at_end.interrupted && at_end.processes == 1 &&
         at_end.input_on_console && at_end.output_on_console;
}

#endif  // CONSOLE_LONE_CONSOLE_WIN32_H_
