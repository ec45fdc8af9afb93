// The byte streams on POSIX: a file descriptor read as a byte_source or written as a
// byte_sink; the standard streams are such descriptors.
//
// Standard output and standard error do not hold a program that is asked to end: once
// standard_writes_end() has been called, a write to either that is in progress fails
// (EINTR), and every later one waits at most half a second for the stream to take bytes
// before it fails so.
#ifndef STREAMS_BYTE_STREAM_POSIX_H_
#define STREAMS_BYTE_STREAM_POSIX_H_

#include "streams/byte_stream.h"

// A file descriptor that the caller owns.
class fd_source final : public byte_source {
 public:
  explicit fd_source(int fd) : fd_(fd) {}
  std::size_t read(char* buffer, std::size_t size) override;
  bool failed() const override { return failed_; }

 private:
  int fd_;
  bool failed_ = false;
};

class fd_sink final : public byte_sink {
 public:
  explicit fd_sink(int fd) : fd_(fd) {}
  bool write(std::string_view bytes) override;
  int error_code() const override { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// Called by the handler of a signal that ends the program, which `failing` (a descriptor
// open for reading only) is kept open for: the writes to the standard streams end as
// above. Safe in a signal handler.
void standard_writes_end(int failing) noexcept;

#endif  // STREAMS_BYTE_STREAM_POSIX_H_
