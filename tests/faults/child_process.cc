/*
 * Runs a program as a child process, either to its end with its streams carried through pipes, or
 * in the background with a file as its input. Both ways prepare the exec arguments before fork,
 * set the stack limit in the child and collect the status through wait_for. run serves its pipes
 * from one poll loop, so that a full pipe in one direction does not stall the others. start
 * returns at once, and its caller has to pass the pid to wait_for to reap the child.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "support/files.h"

extern char** environ;

namespace faults {
namespace {

namespace fs = std::filesystem;

constexpr auto kRunLimit = std::chrono::minutes(10);
constexpr std::size_t kKeptErrors = 1 << 16;

using support::fail;

// This process's environment with the added NAME=value in the place of inherited ones.
std::vector<std::string> environment_of(const launch& what) {
  // Compares whole names up to the '=': an added PATH=/x displaces PATH=/bin but leaves PATHS=1 in
  // place.
  auto added = [&what](std::string_view entry) {
    std::string_view name = entry.substr(0, entry.find('='));
    for (const std::string& variable : what.env) {
      if (std::string_view(variable).substr(0, variable.find('=')) == name) return true;
    }
    return false;
  };
  std::vector<std::string> variables;
  for (char** at = environ; *at; ++at) {
    if (!added(*at)) variables.emplace_back(*at);
  }
  variables.insert(variables.end(), what.env.begin(), what.env.end());
  return variables;
}

// Everything the child execs, made before fork.
support::exec_args exec_args_of(const launch& what) {
  return {what.argv[0], what.argv[0], environment_of(what), what.dir.string(),
          std::vector<std::string>(what.argv.begin() + 1, what.argv.end())};
}

// In the child: the stack limit, then the descriptors, the working directory and the
// program.
[[noreturn]] void become(const launch& what, support::exec_args& program, int in, int out,
                         int err) {
  if (what.stack_limit >= 0) {
    struct rlimit limit;
    ::getrlimit(RLIMIT_STACK, &limit);
    // Only the soft limit moves. A value above the hard limit makes setrlimit fail, and the child
    // leaves with 126 before any exec.
    limit.rlim_cur = static_cast<rlim_t>(what.stack_limit);
    if (::setrlimit(RLIMIT_STACK, &limit) != 0) ::_exit(126);
  }
  program.exec(in, out, err);
}

}  // namespace

std::string program_path(std::string_view name) {
  return (fs::path(LAB_PROGRAM_DIR) / std::string(name)).string();
}

finished run(const launch& what, std::string_view input,
             const std::function<void(std::string_view)>& consume) {
  ::signal(SIGPIPE, SIG_IGN);  // a program that leaves early closes its input
  int in[2], out[2], err[2];
  // Close-on-exec keeps the parent's ends out of the program: if it inherited the write end of its
  // own input, it would never see that input end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    fail("pipe");
  }
  support::exec_args program = exec_args_of(what);
  pid_t child = ::fork();
  if (child < 0) fail("fork");
  if (child == 0) become(what, program, in[0], out[1], err[1]);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);

  finished result;
  auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  int input_fd = in[1];
  if (input.empty()) {
    ::close(input_fd);
    input_fd = -1;
  }
  bool out_open = true, err_open = true;
  std::vector<char> buffer(1 << 16);
  while (out_open || err_open) {
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {input_fd, POLLOUT, 0}};
    // poll ignores a negative descriptor and zeroes its revents, so a finished stream is not read
    // again.
    if (!out_open) fds[0].fd = -1;
    if (!err_open) fds[1].fd = -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      break;
    }
    if (::poll(fds, 3, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0) {
      if (errno == EINTR) continue;
      fail("poll");
    }
    if (fds[2].revents) {
      // The pipe takes what fits and the rest waits for a later round. EAGAIN keeps the input; any
      // other error, such as EPIPE once the program has closed its end, drops what is left.
      ssize_t put = ::write(input_fd, input.data(), input.size());
      if (put > 0) input.remove_prefix(static_cast<std::size_t>(put));
      if ((put < 0 && errno != EAGAIN) || input.empty()) {
        ::close(input_fd);
        input_fd = -1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (!fds[i].revents) continue;
      // A hang-up without data also sets revents; read then returns 0, which marks the stream as
      // ended.
      ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (got <= 0) {
        (i == 0 ? out_open : err_open) = false;
        continue;
      }
      std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
      if (i == 1) {
        result.errors.append(piece);
        // Keeps the newest 65,536 bytes: 65,000 held plus 1,000 new drops the oldest 464.
        if (result.errors.size() > kKeptErrors) result.errors.erase(0, result.errors.size() - kKeptErrors);
      } else if (consume) {
        consume(piece);
      } else {
        result.output.append(piece);
      }
    }
  }
  if (input_fd >= 0) ::close(input_fd);
  ::close(out[0]);
  ::close(err[0]);
  bool timed_out = std::chrono::steady_clock::now() >= deadline;
  result.status = wait_for(child);
  // Takes the place of the status that the SIGKILL above would leave.
  if (timed_out) result.status = kTimedOut;
  return result;
}

pid_t start(const launch& what, const fs::path& input_file) {
  int in = ::open(input_file.c_str(), O_RDONLY | O_CLOEXEC);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (in < 0 || null < 0) fail("open");
  support::exec_args program = exec_args_of(what);
  pid_t child = ::fork();
  if (child < 0) fail("fork");
  if (child == 0) become(what, program, in, null, null);
  ::close(in);
  ::close(null);
  return child;
}

int wait_for(pid_t child) {
  int raw = 0;
  // A signal can interrupt the wait before the child is reaped, so EINTR waits again.
  while (::waitpid(child, &raw, 0) < 0) {
    if (errno != EINTR) fail("waitpid");
  }
  return support::exit_status(raw);
}

}  // namespace faults
