// Interruptions held back while the record file is being changed, so that the program
// ends only with the file whole: what was being written is done or undone first. The form
// for each platform is in interruptions_<platform>.cc.
#ifndef SAFE_FILE_INTERRUPTIONS_H_
#define SAFE_FILE_INTERRUPTIONS_H_

// While one lives, an interruption that would end the program (POSIX: SIGINT, SIGTERM,
// SIGHUP, SIGQUIT; Windows: Ctrl-C, Ctrl-Break) waits, and takes effect when the last one
// is gone. A write beyond the file-size limit fails instead of ending the program
// (SIGXFSZ is ignored meanwhile).
class interruption_hold {
 public:
  interruption_hold();
  ~interruption_hold();
  interruption_hold(const interruption_hold&) = delete;
  interruption_hold& operator=(const interruption_hold&) = delete;
};

// While one lives (outside every hold), an interruption (POSIX: SIGINT, SIGTERM, SIGHUP)
// ends a wait for a lock instead of the program: the lock call fails with
// fs_errc::interrupted, and interrupted() tells it from any other. The program's own
// handler of the signal, if any, acts too (SIGHUP's ends the input). On Windows an
// interruption only ends the input, and the wait goes on.
class interruptible_wait {
 public:
  interruptible_wait();
  ~interruptible_wait();
  interruptible_wait(const interruptible_wait&) = delete;
  interruptible_wait& operator=(const interruptible_wait&) = delete;
  bool interrupted() const;
};

#endif  // SAFE_FILE_INTERRUPTIONS_H_
