// The process a program runs in, as the runner sets it up at its start and ends it. The
// form for each platform is in process_<platform>.cc; docs/reliability.md has the
// signals' table.
//
// Once set up, nothing from outside but SIGQUIT and SIGKILL (which stop it at once) ends
// the program before it has saved what it holds:
//   - A standard output that goes nowhere (a reader that went away, a full device, a
//     closed descriptor) makes its writes fail; the console drops the output and the exit
//     status tells of it.
//   - A write beyond the file-size limit fails as on a full disk.
//   - A hang-up of the terminal, an interrupt (Ctrl-C) or a request to terminate ends the
//     input as its end would: the read it interrupts, and every read after it, finds the
//     input at its end, and the program leaves as it does at the end of its input. After
//     an interrupt or a request to terminate, process_end() then ends the program as that
//     signal does. A write to standard output or standard error that waits for a reader
//     or a stopped terminal then fails, as one to a reader that went away does, and so
//     does every later write that the stream does not take within half a second. Where
//     one of them was ignored when the program started, it stays ignored. While a file is
//     being written, the signals wait (safe_file/interruptions.h).
//   - A standard stream that is closed at the start is held open on a stream at its end,
//     so that no file the program opens takes its place.
#ifndef CONSOLE_PROCESS_H_
#define CONSOLE_PROCESS_H_

#include <string_view>

// Sets the process up as above; called once, before anything is read or written.
void process_start();

// Whether a hang-up, an interrupt or a request to terminate (Windows: any console event)
// has ended the input. Safe to call at any time.
bool process_interrupted();

// The status to end with once the program's work is done: `status`, unless an interrupt
// or a request to terminate came, which ends the program here as that signal asks.
int process_end(int status);

// Writes `output` to standard output and then `errors` to standard error at once, without
// allocating memory: the message a program that has run out of it ends with. A failure is
// not reported (nothing is left to report it to).
void process_final_message(std::string_view output, std::string_view errors = {});

#endif  // CONSOLE_PROCESS_H_
