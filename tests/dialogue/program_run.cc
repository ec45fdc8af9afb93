#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/child.h"
#include "support/files.h"

namespace dialogue {
namespace {

namespace fs = std::filesystem;
using clock = std::chrono::steady_clock;

constexpr auto kRunLimit = std::chrono::seconds(20);
constexpr auto kHoldLimit = std::chrono::seconds(10);
constexpr auto kHoldQuiet = std::chrono::milliseconds(300);

using support::fail;
using support::read_file;
using support::write_file;

void lay_out(const fs::path& record_file, const file_state& before) {
  switch (before.what) {
    case file_state::kind::absent:
      break;
    case file_state::kind::regular:
      write_file(record_file, before.bytes);
      break;
    case file_state::kind::directory:
      // Not empty, so that removing it the way one removes a file fails too.
      fs::create_directory(record_file);
      write_file(record_file / "keep", "");
      break;
    case file_state::kind::full_device:
      fs::create_symlink("/dev/full", record_file);
      break;
    case file_state::kind::read_only_file:
    case file_state::kind::read_only_directory:
      write_file(record_file, before.bytes);
      fs::permissions(record_file, fs::perms::owner_read | fs::perms::group_read |
                                       fs::perms::others_read);
      if (before.what == file_state::kind::read_only_directory) {
        fs::permissions(record_file.parent_path(),
                        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
      }
      break;
    case file_state::kind::other:
      throw std::invalid_argument("cannot lay out an unknown kind of file");
  }
}

file_state look_at(const fs::path& record_file) {
  struct stat info;
  if (lstat(record_file.c_str(), &info) != 0) return {file_state::kind::absent, ""};
  if (S_ISREG(info.st_mode)) return {file_state::kind::regular, read_file(record_file)};
  if (S_ISDIR(info.st_mode)) return {file_state::kind::directory, ""};
  if (S_ISLNK(info.st_mode) && fs::read_symlink(record_file) == "/dev/full") {
    return {file_state::kind::full_device, ""};
  }
  return {file_state::kind::other, ""};
}

// Commands that clear a screen, placed first on the program's PATH: each one run notes
// itself in `log` and prints nothing.
void lay_traps(const fs::path& bin, const fs::path& log) {
  fs::create_directory(bin);
  for (const char* command : {"cls", "clear", "tput", "reset", "printf", "echo"}) {
    const fs::path trap = bin / command;
    write_file(trap, "#!/bin/sh\necho \"" + std::string(command) + " $*\" >> '" +
                         log.string() + "'\n");
    fs::permissions(trap, fs::perms::owner_all);
  }
}

// The environment of the program: the C locale, the traps first on PATH; sanitizer
// settings pass.
std::vector<std::string> program_environment(const fs::path& bin) {
  std::vector<std::string> env = {"LC_ALL=C", "PATH=" + bin.string() + ":/usr/bin:/bin"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

struct child_process {
  pid_t pid;
  int input;   // write end of the program's standard input
  int output;  // read end of its standard output
};

child_process start(const run_request& request, const fs::path& work, const fs::path& bin,
                    const fs::path& errors) {
  int in_pipe[2];
  int out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) fail("pipe");

  support::exec_args program(request.program, fs::path(request.program).filename().string(),
                             program_environment(bin), work.string(), request.arguments);
  std::string errors_file = errors.string();

  pid_t pid = fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    // Child: only plain system calls from here to exec.
    int err = open(errors_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0) _exit(126);
    signal(SIGPIPE, SIG_DFL);
    if (request.file_size_limit >= 0) {
      // A write past the limit then fails with EFBIG instead of killing the program.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(request.file_size_limit),
                   static_cast<rlim_t>(request.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    program.exec(in_pipe[0], out_pipe[1], err);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  return {pid, in_pipe[1], out_pipe[0]};
}

// Feeds the input and collects the output until the program closes its standard output,
// or until the hold condition or a time limit ends it. Returns the status.
int converse(const run_request& request, child_process child, std::string& output) {
  const auto started = clock::now();
  const auto limit = started + (request.hold_input ? kHoldLimit : kRunLimit);
  auto quiet_until = clock::time_point::max();
  std::size_t written = 0;
  int input = child.input;
  bool ended_by_us = false;
  int status = 0;

  if (request.input.empty() && !request.hold_input) {
    close(input);
    input = -1;
  }
  for (;;) {
    auto now = clock::now();
    auto deadline = std::min(limit, quiet_until);
    if (now >= deadline) {
      ended_by_us = true;
      status = request.hold_input ? kWaiting : kTimedOut;
      break;
    }
    pollfd fds[2] = {{child.output, POLLIN, 0}, {input, POLLOUT, 0}};
    nfds_t count = input >= 0 && written < request.input.size() ? 2 : 1;
    auto wait_ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    if (poll(fds, count, static_cast<int>(std::min<long long>(wait_ms + 1, 1000))) < 0) {
      if (errno == EINTR) continue;
      fail("poll");
    }
    if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(input, request.input.data() + written, request.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) written = request.input.size();  // gone
      if (written == request.input.size() && !request.hold_input) {
        close(input);
        input = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[4096];
      ssize_t n = read(child.output, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;  // the program closed its output: it is ending
      output.append(buffer, static_cast<std::size_t>(n));
      if (request.hold_input && output.size() >= request.hold_until) {
        quiet_until = clock::now() + kHoldQuiet;
      }
    }
  }
  if (ended_by_us) {
    // Ended while its input is still open, so that it cannot take the end of its input for
    // a reason to leave. If it had ended by itself already, its own status counts.
    int wait_status = 0;
    kill(child.pid, SIGKILL);
    waitpid(child.pid, &wait_status, 0);
    if (input >= 0) close(input);
    close(child.output);
    bool killed_here = WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGKILL;
    return killed_here ? status : support::exit_status(wait_status);
  }
  if (input >= 0) close(input);
  close(child.output);
  // Output closed: give the program the rest of its time to exit.
  for (;;) {
    int wait_status = 0;
    pid_t done = waitpid(child.pid, &wait_status, WNOHANG);
    if (done == child.pid) return support::exit_status(wait_status);
    if (done < 0 && errno != EINTR) fail("waitpid");
    if (clock::now() >= limit) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &wait_status, 0);
      return kTimedOut;
    }
    usleep(2000);
  }
}

}  // namespace

run_result run_program(const run_request& request) {
  // Writing to the input of a program that has already ended must not end the tests.
  signal(SIGPIPE, SIG_IGN);

  support::scratch_directory scratch("dialogue-");
  const fs::path work = scratch.path() / "work";
  const fs::path errors = scratch.path() / "stderr";
  const fs::path bin = scratch.path() / "bin";
  const fs::path commands = scratch.path() / "commands";
  fs::create_directory(work);
  lay_traps(bin, commands);
  const fs::path record_file = work / "student.txt";
  lay_out(record_file, request.before);

  run_result result;
  result.status = converse(request, start(request, work, bin, errors), result.output);
  result.file = look_at(record_file);
  result.strays = support::strays(work);
  result.errors = read_file(errors);
  result.commands = read_file(commands);
  fs::permissions(work, fs::perms::owner_all);  // so that the directory can be removed
  return result;
}

}  // namespace dialogue
