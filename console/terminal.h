// The terminal the programs talk to: whether standard input and output are terminals,
// which character set the locale's terminal expects, the conversion between the system's
// GBK texts and a UTF-8 terminal, and the sequence that clears the screen.
#ifndef CONSOLE_TERMINAL_H_
#define CONSOLE_TERMINAL_H_

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "records/byte_stream.h"

// Home, clear the screen, clear the scroll-back.
inline constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J\x1b[3J";

// Looks at the descriptors and, when one of them is a terminal, at the locale (after
// setlocale(LC_ALL, "")): output to a terminal clears with kClearScreen, and a terminal
// in a UTF-8 locale gets and gives UTF-8. Pipes and files, and other locales, pass the
// GBK bytes unchanged.
console_options detect_terminal(int in_fd, int out_fd);

// A sink that converts GBK to UTF-8 on the way to `target`. A character split between
// two writes is converted whole; a byte that is not GBK shows as '?'.
std::unique_ptr<byte_sink> make_utf8_sink(byte_sink& target);

// The GBK form of a UTF-8 token; nullopt when it is not UTF-8 or GBK cannot hold it. A
// token of token_reader::kMaxToken bytes is the kept head of a longer one: a character
// its last bytes begin is dropped, like the rest of that token.
std::optional<std::string> utf8_to_gbk(std::string_view token);

// Runs a program's menu loop on standard input and output in the current directory and
// returns its exit status.
using program_main = std::function<int(console& io, const std::filesystem::path& dir)>;
int run_on_terminal(program_main program);

#endif  // CONSOLE_TERMINAL_H_
