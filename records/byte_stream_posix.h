// The byte streams on POSIX: a file descriptor read as a byte_source or written as a
// byte_sink; the standard streams are such descriptors.
#ifndef RECORDS_BYTE_STREAM_POSIX_H_
#define RECORDS_BYTE_STREAM_POSIX_H_

#include "records/byte_stream.h"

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

 private:
  int fd_;
};

#endif  // RECORDS_BYTE_STREAM_POSIX_H_
