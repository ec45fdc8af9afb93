// Interruptions on POSIX: the signals are blocked and SIGXFSZ ignored by the first hold,
// and the mask and the disposition as they were put back by the last. A wait takes the
// signals with a handler that notes them and calls the program's own, without restarting
// the call they interrupt.
#include "safe_file/interruptions.h"

#include <csignal>
#include <initializer_list>
#include <iterator>

#include <pthread.h>

namespace {

int holds = 0;
sigset_t old_mask;
struct sigaction old_xfsz;

constexpr int kWaitSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction before_wait[std::size(kWaitSignals)];
volatile std::sig_atomic_t noted = 0;
sigset_t mask_before_wait;

void note(int signal) {
  noted = 1;
  for (std::size_t i = 0; i < std::size(kWaitSignals); ++i) {
    const auto handler = before_wait[i].sa_handler;
    if (kWaitSignals[i] == signal && handler != SIG_DFL && handler != SIG_IGN) handler(signal);
  }
}

}  // namespace

interruption_hold::interruption_hold() {
  if (holds++ > 0) return;
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &old_mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &old_xfsz);
}

interruption_hold::~interruption_hold() {
  if (--holds > 0) return;
  ::sigaction(SIGXFSZ, &old_xfsz, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
}

interruptible_wait::interruptible_wait() {
  noted = 0;
  struct sigaction noting {};
  noting.sa_handler = note;
  sigemptyset(&noting.sa_mask);
  noting.sa_flags = 0;  // no SA_RESTART: the wait returns
  sigset_t taken;
  sigemptyset(&taken);
  for (std::size_t i = 0; i < std::size(kWaitSignals); ++i) {
    ::sigaction(kWaitSignals[i], nullptr, &before_wait[i]);
    // An interruption ignored at the start stays ignored.
    if (before_wait[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kWaitSignals[i], &noting, nullptr);
    sigaddset(&taken, kWaitSignals[i]);
  }
  ::pthread_sigmask(SIG_UNBLOCK, &taken, &mask_before_wait);
}

interruptible_wait::~interruptible_wait() {
  for (std::size_t i = 0; i < std::size(kWaitSignals); ++i) {
    ::sigaction(kWaitSignals[i], &before_wait[i], nullptr);
  }
  ::pthread_sigmask(SIG_SETMASK, &mask_before_wait, nullptr);
}

bool interruptible_wait::interrupted() const { return noted != 0; }
