// The process on POSIX: SIGPIPE and SIGXFSZ ignored, so that a write to a pipe without a
// reader fails with EPIPE and a write beyond the file-size limit with EFBIG; SIGHUP,
// SIGINT and SIGTERM caught by a handler that puts an input at its end (the read end of a
// pipe whose write end is closed) in the place of standard input. A read that the signal
// interrupts is tried again by the byte stream and then finds the end, as does every read
// after it; no read can start on the old input once the signal has come, which a flag
// checked before each read could not promise. A write to standard output or standard
// error that waits (a pipe nobody reads, a stopped terminal) fails then as well, so that
// the program saves what it holds and ends. SIGINT and SIGTERM are raised again, with
// their default action, once the program has left.
#include "console/process.h"

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "streams/byte_stream_posix.h"

namespace {

// The read end of a pipe with no writer, kept open for the whole run (not inherited by
// programs this one might start).
int ended_input = -1;

// The first SIGINT or SIGTERM that came, 0 while none did.
volatile sig_atomic_t ending_signal = 0;
// Set once any of the three has ended the input.
volatile sig_atomic_t input_ended = 0;

void on_input_end(int signal) {
  const int saved = errno;
  ::dup2(ended_input, STDIN_FILENO);
  standard_writes_end(ended_input);
  input_ended = 1;
  if (signal != SIGHUP && ending_signal == 0) ending_signal = signal;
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
  ::signal(SIGXFSZ, SIG_IGN);
  ended_input = ended_input_open();
  if (ended_input < 0) return;  // the signals keep their default actions
  // A closed standard descriptor would be the next file opened: the record file would be
  // read as the operator's answers, or the dialogue written into it. The pipe's read end
  // in its place gives an input at its end, and an output whose every write fails.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) ::dup2(ended_input, fd);
  }
  struct sigaction input_end {};
  input_end.sa_handler = on_input_end;
  sigemptyset(&input_end.sa_mask);
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&input_end.sa_mask, signal);
  input_end.sa_flags = 0;  // no SA_RESTART: a blocked read returns at once
  // A signal ignored at the start (nohup, a job started in the background) stays ignored.
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
    if (!ignored_at_start(signal)) ::sigaction(signal, &input_end, nullptr);
  }
}

bool process_interrupted() { return input_ended != 0; }

int process_end(int status) {
  const int signal = ending_signal;
  if (signal == 0) return status;
  ::signal(signal, SIG_DFL);
  sigset_t raised;
  sigemptyset(&raised);
  sigaddset(&raised, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &raised, nullptr);
  ::raise(signal);
  return 128 + signal;  // only if the signal's default action did not end the program
}

void process_final_message(std::string_view output, std::string_view errors) {
  fd_sink standard_output(STDOUT_FILENO);
  (void)standard_output.write(output);
  fd_sink standard_error(STDERR_FILENO);
  (void)standard_error.write(errors);
}
