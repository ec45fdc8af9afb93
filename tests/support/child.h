// The part of starting a program under test that every runner shares: everything the
// child needs is made before fork, so that between fork and exec it makes only system
// calls; and the wait status is read back as one number.
#ifndef TESTS_SUPPORT_CHILD_H_
#define TESTS_SUPPORT_CHILD_H_

#include <string>
#include <vector>

namespace support {

// A program, its name (argv[0]) and the arguments after it, its whole environment and its
// working directory. Not copied or moved: the argument and environment arrays point into
// it.
class exec_args {
 public:
  exec_args(std::string program, std::string name, std::vector<std::string> environment,
            std::string directory, std::vector<std::string> arguments = {});
  exec_args(const exec_args&) = delete;
  exec_args& operator=(const exec_args&) = delete;

  // In the child, after fork: makes `in`, `out` and `err` its standard input, output and
  // error, enters the working directory and executes the program. The child exits with
  // 126 when that set-up fails and with 127 when the program cannot be executed.
  [[noreturn]] void exec(int in, int out, int err);

 private:
  std::string program_;
  std::vector<std::string> arguments_;  // the name first
  std::vector<std::string> environment_;
  std::string directory_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// An exit status as the tests report it: the program's own, or kSignalled + N when
// signal N ended it.
inline constexpr int kSignalled = 1000;
int exit_status(int wait_status);

}  // namespace support

#endif  // TESTS_SUPPORT_CHILD_H_
