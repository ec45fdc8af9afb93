#include "terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "support/child.h"
#include "support/files.h"

extern char** environ;

namespace terminal_test {
namespace {

namespace fs = std::filesystem;
using clock = std::chrono::steady_clock;

// Generous: a run takes milliseconds, but a loaded machine or a sanitizer build is slow.
constexpr auto kRunLimit = std::chrono::seconds(30);

using support::fail;
using support::read_file;
using support::write_file;

// A descriptor that closes itself.
class descriptor {
 public:
  descriptor() = default;
  explicit descriptor(int fd) : fd_(fd) {}
  descriptor(descriptor&& other) noexcept : fd_(other.release()) {}
  descriptor& operator=(descriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~descriptor() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct pipe_ends {
  descriptor read, write;
};

pipe_ends make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) fail("pipe2");
  return {descriptor(fds[0]), descriptor(fds[1])};
}

struct terminal_ends {
  descriptor master, slave;
};

terminal_ends make_terminal(line_mode mode) {
  descriptor master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (master.get() < 0) fail("posix_openpt");
  if (grantpt(master.get()) != 0 || unlockpt(master.get()) != 0) fail("grantpt/unlockpt");
  char name[128];
  if (ptsname_r(master.get(), name, sizeof name) != 0) fail("ptsname_r");
  descriptor slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (slave.get() < 0) fail(std::string("open ") + name);

  // The settings are made here, before the program starts, so that they hold from its
  // first byte on.
  termios settings;
  if (tcgetattr(slave.get(), &settings) != 0) fail("tcgetattr");
  settings.c_iflag &= ~(ISTRIP | IXON | INLCR | IGNCR);
  settings.c_lflag |= ICANON;
  if (mode == line_mode::exact || mode == line_mode::unbuffered) {
    settings.c_lflag &= ~(ECHO | ECHONL);
    settings.c_oflag &= ~OPOST;
  }
  if (mode == line_mode::unbuffered) {
    settings.c_lflag &= ~ICANON;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
  }
  if (mode == line_mode::cooked) {
    settings.c_lflag |= ECHO;
    settings.c_lflag &= ~ECHONL;
    settings.c_oflag |= OPOST | ONLCR;
    settings.c_oflag &= ~(OCRNL | ONOCR | ONLRET | TABDLY);
  }
  if (tcsetattr(slave.get(), TCSANOW, &settings) != 0) fail("tcsetattr");
  return {std::move(master), std::move(slave)};
}

// The environment of the program: this one without any locale variable, plus LC_ALL.
std::vector<std::string> program_environment(const std::string& locale) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view variable(*entry);
    if (variable.starts_with("LC_") || variable.starts_with("LANG=") ||
        variable.starts_with("LANGUAGE=")) {
      continue;
    }
    variables.emplace_back(variable);
  }
  variables.push_back("LC_ALL=" + locale);
  return variables;
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      fail("writing the typed answers");
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

std::string as_shown(std::string_view bytes, line_mode mode) {
  if (mode != line_mode::cooked) return std::string(bytes);
  std::string shown;
  for (char c : bytes) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

// The running program and the ends of its streams that the test holds.
class running_program {
 public:
  running_program(const run_setup& setup, const fs::path& dir) : deadline_(clock::now() + kRunLimit) {
    terminal_ends terminal;
    if (setup.input == side::terminal || setup.output == side::terminal) {
      terminal = make_terminal(setup.mode);
    }
    pipe_ends input, output;
    if (setup.input == side::pipe) input = make_pipe();
    if (setup.output == side::pipe) output = make_pipe();
    pipe_ends errors = make_pipe();
    int child_in = setup.input == side::terminal ? terminal.slave.get() : input.read.get();
    int child_out = setup.output == side::terminal ? terminal.slave.get() : output.write.get();

    // Everything the child needs is made before fork, so that it only makes system calls.
    support::exec_args program(setup.program.string(), setup.program.string(),
                               program_environment(setup.locale), dir.string(),
                               setup.arguments);
    int slave = terminal.slave.get();
    int error_end = errors.write.get();

    signal(SIGPIPE, SIG_IGN);  // a program that ended early must not end the test
    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
      // A session of its own with the terminal as its controlling terminal, as a login
      // shell would start it.
      setsid();
      if (slave >= 0) ioctl(slave, TIOCSCTTY, 0);
      program.exec(child_in, child_out, error_end);
    }
    master_ = std::move(terminal.master);
    typing_ = setup.input == side::terminal ? master_.get() : input.write.release();
    if (setup.input == side::pipe) typing_end_ = descriptor(typing_);
    reading_ = setup.output == side::terminal ? master_.get() : output.read.release();
    if (setup.output == side::pipe) reading_end_ = descriptor(reading_);
    errors_ = std::move(errors.read);
  }

  ~running_program() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      int ignored;
      waitpid(pid_, &ignored, 0);
    }
  }
  running_program(const running_program&) = delete;
  running_program& operator=(const running_program&) = delete;

  void type(std::string_view bytes) { write_all(typing_, bytes); }
  void end_pipe_input() { typing_end_.reset(); }

  // Reads until the output holds `expected` whole; false as soon as it differs from it,
  // and at the output's end or the deadline.
  bool read_until(std::string_view expected) {
    for (;;) {
      std::size_t common = std::min(output_.size(), expected.size());
      if (output_.compare(0, common, expected, 0, common) != 0) return false;
      if (output_.size() >= expected.size()) return true;
      if (output_ended_ || !read_some()) return false;
    }
  }

  // Reads until the output and standard error end; false at the deadline.
  bool read_to_end() {
    while (!output_ended_ || !errors_ended_) {
      if (!read_some()) return false;
    }
    return true;
  }

  // The exit status, waiting for it until the deadline.
  int status() {
    for (;;) {
      int status = 0;
      pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        reaped_ = true;
        return support::exit_status(status);
      }
      if (done < 0 && errno != EINTR) fail("waitpid");
      if (clock::now() >= deadline_) return kTimedOut;
      poll(nullptr, 0, 5);  // it has closed its output, so it is about to end
    }
  }

  // Ends the program and returns how it ended, or kTimedOut when it was still running.
  int stop() {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done != pid_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      reaped_ = true;
      return kTimedOut;
    }
    reaped_ = true;
    return support::exit_status(status);
  }

  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_text_; }

 private:
  // Waits for bytes on the output or standard error and takes them; false at the
  // deadline.
  bool read_some() {
    pollfd fds[2] = {{output_ended_ ? -1 : reading_, POLLIN, 0},
                     {errors_ended_ ? -1 : errors_.get(), POLLIN, 0}};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - clock::now());
    if (left.count() <= 0) return false;
    int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) fail("poll");
    if (ready <= 0) return ready < 0 || clock::now() < deadline_;
    if (fds[0].revents != 0) output_ended_ = !take(reading_, output_);
    if (fds[1].revents != 0) errors_ended_ = !take(errors_.get(), errors_text_);
    return true;
  }

  // False at the end of the stream: a pipe's end of file, or EIO from the terminal's
  // master once the program's side is closed.
  static bool take(int fd, std::string& into) {
    char buffer[4096];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  clock::time_point deadline_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  descriptor master_;
  int typing_ = -1;
  descriptor typing_end_;
  int reading_ = -1;
  descriptor reading_end_;
  descriptor errors_;
  std::string output_;
  std::string errors_text_;
  bool output_ended_ = false;
  bool errors_ended_ = false;
};

}  // namespace

std::string transcript(const std::vector<step>& steps, line_mode mode) {
  std::string shown;
  for (const step& s : steps) {
    shown += as_shown(s.shown, mode);
    if (mode == line_mode::cooked) shown += as_shown(s.typed, mode);
  }
  return shown;
}

run_outcome run_on_terminal(const run_setup& setup, const std::vector<step>& steps) {
  support::scratch_directory dir("terminal-");
  const fs::path record_file = dir.path() / "student.txt";
  if (setup.record_file) write_file(record_file, *setup.record_file);

  run_outcome outcome;
  {
    running_program program(setup, dir.path());
    std::string expected;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      expected += as_shown(steps[i].shown, setup.mode);
      if (!program.read_until(expected)) {
        outcome.stalled = "the output differed, ended or stopped before answer " +
                          std::to_string(i + 1) + " was due";
        break;
      }
      program.type(steps[i].typed);
      if (setup.mode == line_mode::cooked) expected += as_shown(steps[i].typed, setup.mode);
    }
    if (setup.input == side::pipe) program.end_pipe_input();
    if (outcome.stalled.empty() && !program.read_to_end()) {
      outcome.stalled = "the program did not end";
    }
    // A program that went astray is ended at once rather than waited for.
    outcome.status = outcome.stalled.empty() ? program.status() : program.stop();
    outcome.output = program.output();
    outcome.errors = program.errors();
  }
  if (fs::exists(fs::symlink_status(record_file))) outcome.record_file = read_file(record_file);
  return outcome;
}

}  // namespace terminal_test
