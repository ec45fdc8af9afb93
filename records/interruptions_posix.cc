// Interruptions on POSIX: the signals are blocked and SIGXFSZ ignored by the first hold,
// and the mask and the disposition as they were put back by the last.
#include "records/interruptions.h"

#include <csignal>
#include <initializer_list>

#include <pthread.h>

namespace {

int holds = 0;
sigset_t old_mask;
struct sigaction old_xfsz;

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
