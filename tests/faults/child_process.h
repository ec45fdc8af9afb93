// Running the built programs as an operator's session would: in a working directory of
// their own, with scripted standard input through a pipe and standard output read as it
// comes, or started in the background to be killed at a chosen moment. Scratch
// directories and files come from support/files.h.
#ifndef TESTS_FAULTS_CHILD_PROCESS_H_
#define TESTS_FAULTS_CHILD_PROCESS_H_

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child.h"

namespace faults {

// The path of a program built at the top of the build tree.
std::string program_path(std::string_view name);

struct launch {
  std::vector<std::string> argv;   // argv[0] is the executable's path
  std::filesystem::path dir;       // the working directory
  std::vector<std::string> env;    // NAME=value added to the environment
  long stack_limit = -1;           // RLIMIT_STACK in bytes for the child; -1 keeps it
};

// Exit statuses beyond the program's own.
using support::kSignalled;               // kSignalled + N: ended by signal N
inline constexpr int kTimedOut = -1;     // killed after running far too long

struct finished {
  int status = 0;
  std::string output;  // standard output, unless a consumer took it
  std::string errors;  // the end of standard error, for failure messages
};

// Runs to the end with `input` on standard input, closed after it. When `consume` is set,
// every piece of standard output goes to it instead of into `output`.
finished run(const launch& what, std::string_view input,
             const std::function<void(std::string_view)>& consume = {});

// Starts in the background with standard input from `input_file` and standard output and
// error to /dev/null.
pid_t start(const launch& what, const std::filesystem::path& input_file);

// Waits for a started child; its status as run() gives it.
int wait_for(pid_t child);

}  // namespace faults

#endif  // TESTS_FAULTS_CHILD_PROCESS_H_
