// Terminal detection on POSIX: isatty, and the locale's character set by nl_langinfo.
#include "console/terminal.h"

#include <clocale>
#include <cstring>

#include <langinfo.h>
#include <unistd.h>

console_options detect_terminal() {
  console_options options;
  options.terminal_output = isatty(STDOUT_FILENO) == 1;
  const bool terminal_input = isatty(STDIN_FILENO) == 1;
  const bool terminal_errors = isatty(STDERR_FILENO) == 1;
  // Only a terminal's character set matters, so a run on pipes and files does not
  // spend its start on loading the locale.
  if (!options.terminal_output && !terminal_input && !terminal_errors) return options;
  std::setlocale(LC_ALL, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  options.utf8_output = options.terminal_output && utf8;
  options.utf8_input = terminal_input && utf8;
  options.utf8_errors = terminal_errors && utf8;
  return options;
}
