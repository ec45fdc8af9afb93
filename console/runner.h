// How a program runs: its menu loop on the console of standard input and output, in the
// current directory of the system's file system, with the terminal's options.
#ifndef CONSOLE_RUNNER_H_
#define CONSOLE_RUNNER_H_

#include <filesystem>
#include <functional>
#include <string_view>

#include "console/console.h"
#include "safe_file/file_system.h"

// A program's menu loop: its console, and the directory of its record file in the file
// system it works on; returns the exit status.
using program_main =
    std::function<int(console& io, const std::filesystem::path& dir, file_system& fs)>;

// Runs `program` on standard input and output in the current directory and returns its
// exit status: the program's own, but 1 when a write to the standard output failed, which
// a reason line on standard error then tells. When memory runs out in a way the program
// does not handle itself, its output so far is written, then "error!" and its reason
// line, and the status is 1. After an interrupt or a request to terminate, which end the
// input, the program ends as that signal asks instead. `program_name` begins the reason
// lines.
int run_on_terminal(std::string_view program_name, program_main program);

#endif  // CONSOLE_RUNNER_H_
