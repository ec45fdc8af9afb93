// Runs one of the programs the way an operator at a terminal meets it: standard input
// and output on a real pseudo-terminal (or either of them on a pipe, for comparison), a
// chosen locale, a fresh working directory, and a script of answers, each typed only once
// the program has shown everything that comes before it. Everything the program shows,
// its exit status and "student.txt" afterwards are captured.
#ifndef TESTS_TERMINAL_TERMINAL_RUN_H_
#define TESTS_TERMINAL_TERMINAL_RUN_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child.h"
#include "support/terminal.h"

namespace terminal_test {

// Where a standard stream of the program goes.
enum class side { terminal, pipe };

// How the terminal's line discipline treats the bytes.
using support::line_mode;

// One exchange: the program must have shown `shown`, then `typed` is typed.
struct step {
  std::string shown;
  std::string typed;
};

struct run_setup {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // the command line after the program's name
  std::string locale;                  // LC_ALL for the program; LANG and the other LC_ are removed
  side input = side::terminal;
  side output = side::terminal;
  side errors = side::pipe;  // on the terminal, what it shows comes after the output side's
  line_mode mode = line_mode::exact;
  std::optional<std::string> record_file;  // "student.txt" at the start; nullopt: absent
  bool record_folder = false;  // "student.txt" is a folder instead, which no program writes
};

struct run_outcome {
  std::string output;  // every byte that reached the output side
  std::string errors;  // standard error, on a pipe
  // How it ended; timed_out when it ran far too long, or went astray and was ended.
  support::run_status status;
  std::optional<std::string> record_file;  // "student.txt" at the end; nullopt: absent
  std::string stalled;                     // empty, or why the script was given up before its end
};

// What the output side shows for `steps`: everything shown and, on a cooked terminal,
// the echo of everything typed, with its line breaks as the terminal shows them.
std::string transcript(const std::vector<step>& steps, line_mode mode);

run_outcome run_on_terminal(const run_setup& setup, const std::vector<step>& steps);

// The Windows form of a program (`setup.program`, a .exe) run by `wine` (a command that
// takes the program and its arguments) on the pseudo-terminal, which Wine presents to it
// as a console. Each line typed ends in a carriage return, as Enter sends it there.
run_outcome run_on_wine_console(const run_setup& setup, const std::filesystem::path& wine,
                                const std::vector<step>& steps);

// The erase of the whole screen, which each clear of the programs holds.
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
// What console_text() makes of it.
inline constexpr std::string_view kClearMark = "<clear>";
// The text a console under Wine shows, as a test compares it: each erase of the screen
// as kClearMark, every other escape sequence (the rest of a clear, and Wine's own redraws
// of the cursor and of line ends), every carriage return and other control character
// left out, every run of blanks
// (spaces and tabs) one space, none at the end of a line; the echo of typed lines stays.
std::string console_text(std::string_view bytes);

}  // namespace terminal_test

#endif  // TESTS_TERMINAL_TERMINAL_RUN_H_
