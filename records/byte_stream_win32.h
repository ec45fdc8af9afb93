// The byte streams on Windows: a handle of a standard stream read as a byte_source or
// written as a byte_sink, and the end put to standard input from another thread.
#ifndef RECORDS_BYTE_STREAM_WIN32_H_
#define RECORDS_BYTE_STREAM_WIN32_H_

#include <windows.h>

#include "records/byte_stream.h"

// A handle that the caller owns. Bytes pass unchanged: "\n" stays "\n".
class handle_source final : public byte_source {
 public:
  explicit handle_source(HANDLE handle) : handle_(handle) {}
  std::size_t read(char* buffer, std::size_t size) override;
  bool failed() const override { return failed_; }

 private:
  HANDLE handle_;
  bool failed_ = false;
};

class handle_sink final : public byte_sink {
 public:
  explicit handle_sink(HANDLE handle) : handle_(handle) {}
  bool write(std::string_view bytes) override;

 private:
  HANDLE handle_;
};

// Lets standard_input_end() end the reads of standard input that the calling thread
// makes; called once, by the thread that reads it.
void standard_input_watch();

// Puts standard input at its end, from any thread: the read in progress returns as at the
// end, and so does every later one.
void standard_input_end();

// The length of the longest head of `utf8` that does not end inside a character begun
// before its end: what can be converted now when the rest of that character may follow.
std::size_t utf8_whole_length(std::string_view utf8);

#endif  // RECORDS_BYTE_STREAM_WIN32_H_
