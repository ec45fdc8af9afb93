// Interruptions on Windows: Ctrl-C and Ctrl-Break reach the program in a thread of their
// own, which runs the console's control handlers, the last one set first. The first hold
// sets one that waits until no hold is left and lets no later one start; the handler the
// program set before it (console/process_win32.cc) then lets Windows end the program.
// Windows has no file-size limit that ends a program.
#include "records/interruptions.h"

#include <windows.h>

namespace {

SRWLOCK guard = SRWLOCK_INIT;
CONDITION_VARIABLE released = CONDITION_VARIABLE_INIT;
int holds = 0;        // under guard
bool ending = false;  // under guard: an interruption came and waits for the holds

BOOL WINAPI on_interruption(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  AcquireSRWLockExclusive(&guard);
  ending = true;
  while (holds > 0) SleepConditionVariableSRW(&released, &guard, INFINITE, 0);
  ReleaseSRWLockExclusive(&guard);
  return FALSE;  // on to the next handler, and Windows' own, which ends the program
}

}  // namespace

interruption_hold::interruption_hold() {
  static const bool watched = SetConsoleCtrlHandler(on_interruption, TRUE);
  static_cast<void>(watched);
  AcquireSRWLockExclusive(&guard);
  // A hold inside another goes on: the interruption waits for the outer one to end.
  while (ending && holds == 0) SleepConditionVariableSRW(&released, &guard, INFINITE, 0);
  ++holds;
  ReleaseSRWLockExclusive(&guard);
}

interruption_hold::~interruption_hold() {
  AcquireSRWLockExclusive(&guard);
  --holds;
  ReleaseSRWLockExclusive(&guard);
  WakeAllConditionVariable(&released);
}

// Outside every hold an interruption ends the program at once, also while it waits for a
// lock: nothing is being written then.
interruptible_wait::interruptible_wait() = default;
interruptible_wait::~interruptible_wait() = default;
bool interruptible_wait::interrupted() const { return false; }
