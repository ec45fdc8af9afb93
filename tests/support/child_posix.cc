// The child process on POSIX systems: fork and execve, pipes watched with poll, the
// status from waitpid. Everything the child needs is made before fork, so that between
// fork and exec it makes only system calls. Whether it waits for input is read from
// Linux's /proc/<pid>/syscall where there is one.
#include "support/child.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "support/child_io.h"
#include "support/files.h"

extern char** environ;

namespace support {
namespace {

namespace fs = std::filesystem;

// A descriptor that closes itself.
class descriptor {
 public:
  descriptor() = default;
  explicit descriptor(int fd) : fd_(fd) {}
  descriptor(descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  descriptor& operator=(descriptor&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~descriptor() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// The program, its arguments and environment as execve takes them. Not copied or moved:
// the arrays point into it.
class exec_args {
 public:
  explicit exec_args(const child_setup& setup)
      : program_(setup.program.string()), environment_(setup.environment) {
    arguments_.push_back(setup.name.empty() ? program_ : setup.name);
    arguments_.insert(arguments_.end(), setup.arguments.begin(), setup.arguments.end());
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    for (std::string& variable : environment_) envp_.push_back(variable.data());
    envp_.push_back(nullptr);
  }
  exec_args(const exec_args&) = delete;
  exec_args& operator=(const exec_args&) = delete;

  // `opened` is the program opened (O_PATH) by the user that started the child, or -1: a
  // program run as another user is started through it, so that the folders on the way to
  // it need not let that user in (a build tree in a private folder, say).
  [[noreturn]] void exec(int opened) const {
    if (opened >= 0) {
      ::execveat(opened, "", argv_.data(), envp_.data(), AT_EMPTY_PATH);
    } else {
      ::execve(program_.c_str(), argv_.data(), envp_.data());
    }
    ::_exit(127);
  }

  const std::string& program() const { return program_; }

 private:
  std::string program_;
  std::vector<std::string> arguments_;  // the name first
  std::vector<std::string> environment_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// One standard stream as set up before fork: the descriptor the child gets and the end
// the test keeps, each closed with this object unless the test owns it.
struct stream_ends {
  descriptor child_owned;
  int child_fd = -1;
  descriptor test_owned;
  int test_fd = -1;
};

stream_ends open_stream(const stream& s, bool is_input) {
  stream_ends ends;
  switch (s.what) {
    case stream::kind::pipe: {
      int fds[2];
      if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe2");
      ends.child_owned.reset(is_input ? fds[0] : fds[1]);
      ends.test_owned.reset(is_input ? fds[1] : fds[0]);
      ends.test_fd = ends.test_owned.get();
      break;
    }
    case stream::kind::file:
    case stream::kind::null: {
      const std::string path = s.what == stream::kind::null ? "/dev/null" : s.path.string();
      int flags = is_input ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
      ends.child_owned.reset(::open(path.c_str(), flags | O_CLOEXEC, 0644));
      if (ends.child_owned.get() < 0) fail("open " + path);
      break;
    }
    case stream::kind::terminal:
      ends.child_fd = s.child_end;
      ends.test_fd = s.test_end;
      break;
    case stream::kind::closed: break;
  }
  if (ends.child_fd < 0) ends.child_fd = ends.child_owned.get();
  return ends;
}

run_status status_of(int wait_status) {
  if (WIFSIGNALED(wait_status)) return run_status::signalled(WTERMSIG(wait_status));
  return run_status(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 0);
}

}  // namespace

fs::path built_program(std::string_view name) { return fs::path(LAB_PROGRAM_DIR) / name; }

std::string missing_here(facility f) {
  // Read-only files and directories bar no one running as root, so such a program runs as
  // an ordinary user then (support/users.h).
  if (f == facility::held_open_file) return "an open file bars no other opener here";
  return "";
}

exclusive_hold::exclusive_hold(const fs::path& file) {
  throw std::system_error(std::make_error_code(std::errc::not_supported),
                          "no exclusive hold on " + file.string());
}

exclusive_hold::~exclusive_hold() = default;

std::vector<std::string> this_environment() {
  std::vector<std::string> variables;
  for (char** at = environ; *at != nullptr; ++at) variables.emplace_back(*at);
  return variables;
}

struct child::state : child_io {
  pid_t pid = -1;
  std::optional<run_status> status;  // once waited for
  bool ended_here = false;           // by end()
  stream_ends input, output, errors;

  // Kills the program if it has not been waited for yet, and waits for it; true when
  // the kill ended it.
  bool kill_and_wait() {
    if (status) return false;
    ::kill(pid, SIGKILL);
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    status = status_of(raw);
    ended_here = WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL;
    return ended_here;
  }

  void close_input() {
    input.test_owned.reset();
    input.test_fd = -1;
    input_gone();
  }

  // Reads what `fd` holds; false at its end (a pipe's end of file, or EIO from a
  // terminal's side once the program's side is closed).
  static bool take(int fd, std::string& into, bool keep_tail) {
    char buffer[1 << 16];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;
    into.append(buffer, static_cast<std::size_t>(got));
    if (keep_tail && into.size() > kKeptErrors) into.erase(0, into.size() - kKeptErrors);
    return true;
  }
};

child::child(const child_setup& setup) : state_(std::make_unique<state>()) {
  // Writing to the input of a program that has already ended must not end the tests.
  ::signal(SIGPIPE, SIG_IGN);
  state& s = *state_;
  s.input = open_stream(setup.input, true);
  s.output = open_stream(setup.output, false);
  s.errors = open_stream(setup.errors, false);
  // Standard error on the terminal of the output: what it shows is read there, once.
  if (setup.errors.what == stream::kind::terminal && setup.output.what == stream::kind::terminal &&
      setup.errors.test_end == setup.output.test_end) {
    s.errors.test_fd = -1;
  }
  const exec_args program(setup);
  const std::string directory = setup.directory.string();
  const int in = s.input.child_fd, out = s.output.child_fd, err = s.errors.child_fd;
  const int session_terminal = setup.input.what == stream::kind::terminal    ? in
                               : setup.output.what == stream::kind::terminal ? out
                                                                             : -1;

  uid_t user_id = 0;
  gid_t group_id = 0;
  if (!setup.user.empty()) {
    const passwd* user = ::getpwnam(setup.user.c_str());
    if (!user) throw std::system_error(ENOENT, std::generic_category(), "no user " + setup.user);
    user_id = user->pw_uid;
    group_id = user->pw_gid;
  }

  s.pid = ::fork();
  if (s.pid < 0) fail("fork");
  if (s.pid == 0) {
    // As an interactive shell starts a program: every signal at its default and none
    // blocked, whatever this process does or inherited (a background job of a script
    // starts with SIGINT and SIGQUIT ignored, which would keep Ctrl-C from the program).
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (setup.own_session) {
      // Without a controlling terminal the program still runs on the terminal it was
      // given, so a refusal here is no reason to stop.
      ::setsid();
      if (session_terminal >= 0) ::ioctl(session_terminal, TIOCSCTTY, 0);
    }
    if (setup.file_size_limit >= 0) {
      // A write past the limit then fails with EFBIG instead of ending the program.
      if (!setup.file_size_signal) ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(setup.file_size_limit),
                         static_cast<rlim_t>(setup.file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (setup.memory_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(setup.memory_limit),
                         static_cast<rlim_t>(setup.memory_limit)};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    }
    if (setup.stack_limit >= 0) {
      rlimit limit;
      ::getrlimit(RLIMIT_STACK, &limit);
      limit.rlim_cur = static_cast<rlim_t>(setup.stack_limit);
      if (::setrlimit(RLIMIT_STACK, &limit) != 0) ::_exit(126);
    }
    // A stream to be closed has no descriptor (-1): its number is closed instead.
    for (auto [from, to] :
         {std::pair{in, STDIN_FILENO}, {out, STDOUT_FILENO}, {err, STDERR_FILENO}}) {
      if (from < 0 ? ::close(to) != 0 && errno != EBADF : ::dup2(from, to) < 0) ::_exit(126);
    }
    int opened = -1;
    if (!setup.user.empty()) {
      opened = ::open(program.program().c_str(), O_PATH | O_CLOEXEC);
      if (opened < 0) ::_exit(127);
      if (::setgroups(0, nullptr) != 0 || ::setgid(group_id) != 0 || ::setuid(user_id) != 0) {
        ::_exit(126);
      }
    }
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    program.exec(opened);
  }
  for (stream_ends* ends : {&s.input, &s.output, &s.errors}) ends->child_owned.reset();
  // Input is written as far as it goes without waiting: a program that writes while the
  // test types must never find the test stuck in a write.
  if (s.input.test_fd >= 0) {
    ::fcntl(s.input.test_fd, F_SETFL, ::fcntl(s.input.test_fd, F_GETFL) | O_NONBLOCK);
  }
  s.output_ended = s.output.test_fd < 0;
  s.errors_ended = s.errors.test_fd < 0;
}

child::~child() { state_->kill_and_wait(); }

child_io& child::io() const { return *state_; }

void child::close_input() {
  state_->close_when_written = true;
  if (state_->input_done()) state_->close_input();
}

void child::close_output() {
  state_->output.test_owned.reset();
  state_->output.test_fd = -1;
  state_->output_ended = true;
}

void child::hang_up() {
  if (!state_->status) ::kill(state_->pid, SIGHUP);
}

bool child::pump(time_point until) {
  state& s = *state_;
  pollfd fds[3];
  nfds_t count = 0;
  int output_at = -1, errors_at = -1, input_at = -1;
  if (!s.output_ended) fds[output_at = static_cast<int>(count++)] = {s.output.test_fd, POLLIN, 0};
  if (!s.errors_ended) fds[errors_at = static_cast<int>(count++)] = {s.errors.test_fd, POLLIN, 0};
  if (!s.input_done() && s.input.test_fd >= 0) {
    fds[input_at = static_cast<int>(count++)] = {s.input.test_fd, POLLOUT, 0};
  }
  if (count == 0) return false;

  int timeout = -1;
  if (until != time_point::max()) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
  }
  int ready = ::poll(fds, count, timeout);
  if (ready < 0) {
    if (errno == EINTR) return true;
    fail("poll");
  }
  if (ready == 0) return false;

  if (input_at >= 0 && fds[input_at].revents != 0) {
    ssize_t put =
        ::write(s.input.test_fd, s.pending.data() + s.written, s.pending.size() - s.written);
    if (put > 0) s.written += static_cast<std::size_t>(put);
    // The program has closed its input: what is left can never be written.
    if (put < 0 && errno != EAGAIN && errno != EINTR) s.input_gone();
    if (s.input_done()) {
      if (s.close_when_written) s.close_input();
      s.input_gone();
    }
  }
  if (output_at >= 0 && fds[output_at].revents != 0) {
    std::string piece;
    s.output_ended = !state::take(s.output.test_fd, s.consume ? piece : s.output_bytes, false);
    if (s.consume && !piece.empty()) s.consume(piece);
  }
  if (errors_at >= 0 && fds[errors_at].revents != 0) {
    s.errors_ended = !state::take(s.errors.test_fd, s.error_bytes, true);
  }
  return true;
}

namespace {

// The system call the process `pid` is stopped in, as its number and its first two
// arguments ("0x0"); nullopt where that cannot be read, an empty call while it runs.
struct stopped_call {
  std::string call, first, second;
};
std::optional<stopped_call> stopped_in(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  stopped_call stopped;
  if (!(file >> stopped.call)) return std::nullopt;
  if (stopped.call == "running" || !(file >> stopped.first >> stopped.second))
    return stopped_call{};
  return stopped;
}

}  // namespace

child::input_wait child::waits_for_input() const {
  if (!state_->input_done() || state_->status) return input_wait::no;
  const std::optional<stopped_call> stopped = stopped_in(state_->pid);
  if (!stopped) return input_wait::unknown;
  bool reading_input = stopped->call == std::to_string(SYS_read) && stopped->first == "0x0";
  return reading_input ? input_wait::yes : input_wait::no;
}

bool child::waits_for_lock() const {
  if (state_->status) return false;
  const std::optional<stopped_call> stopped = stopped_in(state_->pid);
  if (!stopped) return false;
  if (stopped->call == std::to_string(SYS_flock)) return true;
  auto hex = [](int number) {
    std::ostringstream text;
    text << "0x" << std::hex << number;
    return text.str();
  };
  return stopped->call == std::to_string(SYS_fcntl) &&
         (stopped->second == hex(F_SETLKW) || stopped->second == hex(F_OFD_SETLKW));
}

child::input_wait child::waits_to_write(const std::filesystem::path& file) const {
  if (state_->status) return input_wait::no;
  const std::optional<stopped_call> stopped = stopped_in(state_->pid);
  if (!stopped) return input_wait::unknown;
  if (stopped->call != std::to_string(SYS_write)) return input_wait::no;

  // The descriptor written, as the hexadecimal number the file gives, and the file.
  const std::string written = "/proc/" + std::to_string(state_->pid) + "/fd/" +
                              std::to_string(std::stoul(stopped->first, nullptr, 16));
  struct stat target {
  }, wanted{};
  const bool same = ::stat(written.c_str(), &target) == 0 && ::stat(file.c_str(), &wanted) == 0 &&
                    target.st_dev == wanted.st_dev && target.st_ino == wanted.st_ino;
  return same ? input_wait::yes : input_wait::no;
}

void child::send_signal(int number) {
  if (!state_->status) ::kill(state_->pid, number);  // not yet reaped, so the pid is its own
}

bool child::has_ended() const {
  if (state_->status) return true;
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(state_->pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == state_->pid;
}

run_status child::wait(time_point until) {
  state& s = *state_;
  while (!s.status) {
    int raw = 0;
    pid_t done = ::waitpid(s.pid, &raw, until == time_point::max() ? 0 : WNOHANG);
    if (done == s.pid) {
      s.status = status_of(raw);
    } else if (done < 0 && errno != EINTR) {
      fail("waitpid");
    } else if (done == 0 && std::chrono::steady_clock::now() >= until) {
      std::optional<run_status> own = end();
      return own ? *own : run_status::timed_out();
    } else if (done == 0) {
      ::poll(nullptr, 0, 1);  // most often it is about to end
    }
  }
  return *s.status;
}

std::optional<run_status> child::end() {
  state_->kill_and_wait();
  if (state_->ended_here) return std::nullopt;
  return state_->status;
}

}  // namespace support
