// A pseudo-terminal for a program under test to run on: the program gets its terminal
// side as a standard stream (support/child.h), and the child object types into and reads
// from the test's side. Its form for POSIX systems is terminal_posix.cc.
#ifndef TESTS_SUPPORT_TERMINAL_H_
#define TESTS_SUPPORT_TERMINAL_H_

#include "support/child.h"

namespace support {

// How the terminal's line discipline treats the bytes.
enum class line_mode {
  // Echo off and output processing off: the test reads exactly the bytes the program
  // writes. Input stays canonical: the program gets a line once its line break is typed.
  exact,
  // As exact, but input is not gathered into lines either: the program gets the bytes
  // as they arrive, so a line may be longer than a canonical terminal's 4095 bytes.
  unbuffered,
  // As unbuffered, and a carriage return stays one: the program reads the keys as typed,
  // as a console program (Wine's console on the terminal) does.
  keys,
  // As a person's terminal is set: typed lines are echoed, and every "\n" shown (the
  // program's and the echo's) reaches the screen as "\r\n".
  cooked,
};

class pseudo_terminal {
 public:
  // Opens one, set to `mode` before any program runs on it. Throws std::system_error when
  // the system has none to give.
  explicit pseudo_terminal(line_mode mode);
  ~pseudo_terminal();
  pseudo_terminal(const pseudo_terminal&) = delete;
  pseudo_terminal& operator=(const pseudo_terminal&) = delete;

  // The stream of a program on this terminal.
  stream for_program() const { return stream::terminal(program_side_, test_side_); }
  // Closes this process's copy of the program's side once the program has its own, so
  // that the test's side ends when the program's does.
  void close_program_side();

 private:
  native_handle test_side_;
  native_handle program_side_;
};

}  // namespace support

#endif  // TESTS_SUPPORT_TERMINAL_H_
