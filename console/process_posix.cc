// The process on POSIX: SIGPIPE ignored, so that a write to a pipe without a reader fails
// with EPIPE; SIGHUP caught by a handler that puts an input at its end (the read end of a
// pipe whose write end is closed) in the place of standard input. A read that the signal
// interrupts is tried again by the byte stream and then finds the end, as does every read
// after it; no read can start on the old input once the signal has come, which a flag
// checked before each read could not promise.
#include "console/process.h"

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "records/byte_stream_posix.h"

namespace {

// The read end of a pipe with no writer, kept open for the whole run (not inherited by
// programs this one might start).
int ended_input = -1;

void on_hang_up(int) {
  const int saved = errno;
  ::dup2(ended_input, STDIN_FILENO);
  errno = saved;
}

// An input at its end, at a descriptor above the standard ones; -1 when none can be made.
int ended_input_open() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  ::close(ends[1]);
  int kept = ::fcntl(ends[0], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(ends[0]);
  return kept;
}

// Whether the disposition of `signal` at the start is to ignore it.
bool ignored_at_start(int signal) {
  struct sigaction current {};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void process_start() {
  ::signal(SIGPIPE, SIG_IGN);
  ended_input = ended_input_open();
  if (ended_input < 0) return;  // the hang-up keeps its default action
  // A closed standard descriptor would be the next file opened: the record file would be
  // read as the operator's answers, or the dialogue written into it. The pipe's read end
  // in its place gives an input at its end, and an output whose every write fails.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) ::dup2(ended_input, fd);
  }
  if (ignored_at_start(SIGHUP)) return;
  struct sigaction hang_up {};
  hang_up.sa_handler = on_hang_up;
  sigemptyset(&hang_up.sa_mask);
  hang_up.sa_flags = 0;  // no SA_RESTART: a blocked read returns at once
  ::sigaction(SIGHUP, &hang_up, nullptr);
}

void process_final_message(std::string_view bytes) {
  fd_sink standard_output(STDOUT_FILENO);
  (void)standard_output.write(bytes);
}
