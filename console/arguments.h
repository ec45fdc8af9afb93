// The command line. The programs take no arguments for their work: started without any,
// or with operands only, a program runs its menu loop as always. The first option decides
// instead: "--help" or "--version" asks for the program's usage, in Chinese, or for its
// version, printed through the console like all output, and the program ends with
// status 0; any other option (an argument that begins with "-", up to "--") is refused
// with a line that names it and the usage's first line on standard error, and status 2.
// Neither touches the record file.
#ifndef CONSOLE_ARGUMENTS_H_
#define CONSOLE_ARGUMENTS_H_

#include <string_view>

#include "console/console.h"
#include "console/help_texts.h"
#include "console/runner.h"

// What a program tells of itself.
struct program_about {
  std::string_view name;     // the command
  std::string_view version;  // the program's own version
  std::string_view what;     // GBK: a line on what the program is
  std::string_view keeps;    // GBK: a line on where it keeps its records
};

// A program's main, given main's `argc` and `argv`: its usage, its version or its menu
// loop on the terminal, or the refusal of an option, as the arguments after the program's
// name ask; returns the exit status.
int run_program(const program_about& about, program_main menu_loop, int argc,
                const char* const* argv);

#endif  // CONSOLE_ARGUMENTS_H_
