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
    null_device,  // a symbolic link to /dev/null: reads as empty, takes every write and keeps none
    // Bars to an ordinary user (a run as root runs the program as one): a read-only file
    // of `bytes`, in a writable directory, or in a read-only one.
    read_only_file,
    read_only_directory,
    // A directory that bars an ordinary user from creating files in it, holding a file of
    // `bytes` that the user may write, or none when `bytes` is empty.
    read_only_folder,
    // A file of `bytes` that another process (the test) holds open while the program
    // runs, as an editor may, sharing nothing: no reading, writing or deletion.
    held_open_file,
    other,  // anything else found after a run
  };
  kind what = kind::absent;
  std::string bytes;

  bool operator==(const file_state&) const = default;
};

// The status of a case whose program must end up waiting for more input.
inline constexpr support::run_status kWaiting = support::run_status::waiting();

struct run_request {
  std::string program;                 // path of the executable
  std::vector<std::string> arguments;  // the command line after the program's name
  file_state before;
  std::string input;  // the bytes on standard input
  // false: standard input is closed after `input`, and the program runs to its end.
  // true: standard input stays open; once the program has taken all of `input` and waits
  // for more, it is ended and reported as kWaiting.
  bool hold_input = false;
  // Where the platform cannot tell that a program waits: how much output it must have
  // written before a short quiet stands for waiting.
  std::size_t hold_until = 0;
  long file_size_limit = -1;  // largest file the program may write, -1 for no limit
};

struct run_result {
  std::string output;  // the exact bytes of standard output
  support::run_status status;
  file_state file;
  std::vector<std::string> strays;  // names in the working directory other than student.txt
  std::string errors;               // standard error, for failure messages
  std::filesystem::path folder;     // the working directory, as the program names it
  std::string commands;  // commands the program ran through PATH to clear the screen, a line each
};

run_result run_program(const run_request& request);

}  // namespace dialogue

#endif  // TESTS_DIALOGUE_PROGRAM_RUN_H_
