// The terminal the programs talk to: whether standard input and output are terminals,
// and which character set the locale's terminal expects. The form for each platform is
// in terminal_<platform>.cc.
#ifndef CONSOLE_TERMINAL_H_
#define CONSOLE_TERMINAL_H_

#include "console/console.h"

// Looks at the standard streams and, when one of them is a terminal, at the locale (after
// setlocale(LC_ALL, "")): output to a terminal clears the screen, and a terminal in a
// UTF-8 locale gets and gives UTF-8, standard error's reason lines too. Pipes and files,
// and other locales, pass the GBK bytes unchanged.
console_options detect_terminal();

#endif  // CONSOLE_TERMINAL_H_
