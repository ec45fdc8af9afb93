// The command line. The programs take no arguments for their work: started without any,
// or with any others, a program runs its menu loop as always. The first argument that is
// "--help" or "--version" asks instead for the program's usage, in Chinese, or for its
// version; either is printed through the console like all output, and the program ends
// with status 0 without touching the record file.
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

inline constexpr program_about kAmbrit30About{"ambrit30", "3.0", texts::kAboutAmbrit30,
                                              texts::kKeepsAppending};
inline constexpr program_about kKettrel20About{"kettrel20", "2.0", texts::kAboutKettrel20,
                                               texts::kKeepsAppending};
inline constexpr program_about kKettrel10About{"kettrel10", "1.0", texts::kAboutKettrel10,
                                               texts::kKeepsInFile};

// A program's main, given main's `argc` and `argv`: its usage, its version or its menu
// loop on the terminal, as the arguments after the program's name ask; returns the exit
// status.
int run_program(const program_about& about, program_main menu_loop, int argc,
                const char* const* argv);

#endif  // CONSOLE_ARGUMENTS_H_
