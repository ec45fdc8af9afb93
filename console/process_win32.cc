// The process on Windows. A write to a pipe without a reader fails by itself (no signal
// ends the program), a standard stream that is missing reads as at its end and fails
// every write, and files are handles that never take a standard stream's place, so
// nothing needs setting up. Not yet as on POSIX: closing the console window ends the
// program as Windows ends it, without the end of input that a hang-up brings.
#include "console/process.h"

#include "records/byte_stream_win32.h"

void process_start() {}

void process_last_words(std::string_view bytes) {
  handle_sink standard_output(GetStdHandle(STD_OUTPUT_HANDLE));
  (void)standard_output.write(bytes);
}
