#include "support/child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <utility>

namespace support {

exec_args::exec_args(std::string program, std::string name, std::vector<std::string> environment,
                     std::string directory, std::vector<std::string> arguments)
    : program_(std::move(program)),
      arguments_(std::move(arguments)),
      environment_(std::move(environment)),
      directory_(std::move(directory)) {
  arguments_.insert(arguments_.begin(), std::move(name));
  for (std::string& argument : arguments_) argv_.push_back(argument.data());
  argv_.push_back(nullptr);
  for (std::string& variable : environment_) envp_.push_back(variable.data());
  envp_.push_back(nullptr);
}

void exec_args::exec(int in, int out, int err) {
  if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
      dup2(err, STDERR_FILENO) < 0 || chdir(directory_.c_str()) != 0) {
    _exit(126);
  }
  execve(program_.c_str(), argv_.data(), envp_.data());
  _exit(127);
}

int exit_status(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return kSignalled + WTERMSIG(wait_status);
  return kSignalled;
}

}  // namespace support
