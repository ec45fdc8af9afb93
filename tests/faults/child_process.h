// Running the built programs as an operator's session would: in a working directory of
// their own, with scripted standard input through a pipe and standard output read as it
// comes, or started in the background to be killed at a chosen moment.
#ifndef TESTS_FAULTS_CHILD_PROCESS_H_
#define TESTS_FAULTS_CHILD_PROCESS_H_

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
inline constexpr int kSignalled = 1000;  // kSignalled + N: ended by signal N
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

// A fresh directory, removed with everything in it at the end.
class scratch_dir {
 public:
  explicit scratch_dir(const std::filesystem::path& base = std::filesystem::temp_directory_path());
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

// The names in `dir` other than "student.txt".
std::vector<std::string> strays(const std::filesystem::path& dir);

}  // namespace faults

#endif  // TESTS_FAULTS_CHILD_PROCESS_H_
