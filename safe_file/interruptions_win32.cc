// Interruptions on Windows: Ctrl-C, Ctrl-Break and the console closed reach the program
// through the console control handler that console/process_win32.cc sets, which only puts
// standard input at its end; the program then finishes what it is writing and leaves by
// itself. So nothing is held here, and Windows has no file-size limit that ends a program.
#include "safe_file/interruptions.h"

interruption_hold::interruption_hold() = default;

interruption_hold::~interruption_hold() = default;

// An interruption only ends the input (see above), so a wait for a lock is never cut
// short by one: the program gets its turn, finishes and then leaves.
interruptible_wait::interruptible_wait() = default;
interruptible_wait::~interruptible_wait() = default;
bool interruptible_wait::interrupted() const { return false; }
