// The byte streams on POSIX: a file descriptor read as a byte_source or written as a
// byte_sink, and a descriptor that closes itself. The POSIX forms of the record file's
// writers build on them.
#ifndef RECORDS_BYTE_STREAM_POSIX_H_
#define RECORDS_BYTE_STREAM_POSIX_H_

#include <unistd.h>

#include "records/byte_stream.h"

// A file descriptor that closes itself.
class unique_fd {
 public:
  explicit unique_fd(int fd = -1) : fd_(fd) {}
  unique_fd(const unique_fd&) = delete;
  unique_fd& operator=(const unique_fd&) = delete;
  unique_fd(unique_fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  unique_fd& operator=(unique_fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~unique_fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now; false when the close reports an error.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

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
