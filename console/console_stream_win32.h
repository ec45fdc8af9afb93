// Standard input, output and error on Windows, a console among them (the Windows form of
// standard_input(), standard_output() and standard_error() in streams/byte_stream.h), and the end of
// standard input that the console control handler puts.
#ifndef CONSOLE_CONSOLE_STREAM_WIN32_H_
#define CONSOLE_CONSOLE_STREAM_WIN32_H_

#include <cstddef>
#include <string_view>

// Lets standard_input_end() end the reads of standard input that the calling thread
// makes; called once, by the thread that reads it.
void standard_input_watch();

// Puts standard input at its end, from any thread: the read in progress returns as at the
// end, and so does every later one.
void standard_input_end();

// The length of the longest head of `utf8` that does not end inside a character begun
// before its end: what can be converted now when the rest of that character may follow.
std::size_t utf8_whole_length(std::string_view utf8);

#endif  // CONSOLE_CONSOLE_STREAM_WIN32_H_
