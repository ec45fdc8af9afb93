// The byte streams on Windows: a handle read as a byte_source or written as a byte_sink.
// The standard streams (console/console_stream_win32.h) build on them.
#ifndef STREAMS_BYTE_STREAM_WIN32_H_
#define STREAMS_BYTE_STREAM_WIN32_H_

#include <windows.h>

#include "streams/byte_stream.h"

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
  int error_code() const override { return error_; }

 private:
  HANDLE handle_;
  int error_ = 0;
};

#endif  // STREAMS_BYTE_STREAM_WIN32_H_
