// Runs one of the programs the way an operator's session would, with everything it sees
// and leaves behind captured: a fresh working directory, scripted standard input through a
// pipe, standard output read whole, the exit status, and "student.txt" afterwards.
#ifndef TESTS_DIALOGUE_PROGRAM_RUN_H_
#define TESTS_DIALOGUE_PROGRAM_RUN_H_

#include <cstddef>
#include <string>
#include <vector>

#include "support/child.h"

namespace dialogue {

// What stands at "student.txt" in the working directory.
struct file_state {
  enum class kind {
    absent,
    regular,      // a file; `bytes` is its exact content
    directory,    // a directory (with one file in it), which no program can write over
    full_device,  // a symbolic link to /dev/full: opens, but every write fails as on a full disk
    // Bars to everyone but root: a read-only file of `bytes`, in a writable directory, or
    // in a read-only one.
    read_only_file,
    read_only_directory,
    other,        // anything else found after a run
  };
  kind what = kind::absent;
  std::string bytes;

  bool operator==(const file_state&) const = default;
};

// Exit statuses beyond the program's own.
inline constexpr int kWaiting = -1;    // still running, waiting for input, when it was ended
inline constexpr int kTimedOut = -2;   // ended after running far too long
inline constexpr int kSignalled = support::kSignalled;  // kSignalled + N: killed by signal N

struct run_request {
  std::string program;  // path of the executable
  std::vector<std::string> arguments;  // the command line after the program's name
  file_state before;
  std::string input;  // the bytes on standard input
  // false: standard input is closed after `input`, and the program runs to its end.
  // true: standard input stays open; once `hold_until` bytes of output have arrived (and a
  // short while has passed without more), the program is ended and reported as kWaiting.
  bool hold_input = false;
  std::size_t hold_until = 0;
  long file_size_limit = -1;  // RLIMIT_FSIZE for the program, -1 for none
};

struct run_result {
  std::string output;  // the exact bytes of standard output
  int status = 0;
  file_state file;
  std::vector<std::string> strays;  // names in the working directory other than student.txt
  std::string errors;               // standard error, for failure messages
  std::string commands;  // commands the program ran through PATH to clear the screen, a line each
};

run_result run_program(const run_request& request);

}  // namespace dialogue

#endif  // TESTS_DIALOGUE_PROGRAM_RUN_H_
