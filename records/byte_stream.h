// Where bytes come from and go to. The programs read standard input and the record file
// through a byte_source and write through a byte_sink, so that a test or a fuzzer can hand
// in memory instead of a file descriptor.
#ifndef RECORDS_BYTE_STREAM_H_
#define RECORDS_BYTE_STREAM_H_

#include <cstddef>
#include <string>
#include <string_view>

class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads at most `size` bytes into `buffer`; 0 at end of input (a read error ends the
  // input too). May block.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

class byte_sink {
 public:
  virtual ~byte_sink() = default;
  // Writes all of `bytes`; false when they could not all be written.
  virtual bool write(std::string_view bytes) = 0;
};

// A file descriptor that the caller owns.
class fd_source final : public byte_source {
 public:
  explicit fd_source(int fd) : fd_(fd) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  int fd_;
};

class fd_sink final : public byte_sink {
 public:
  explicit fd_sink(int fd) : fd_(fd) {}
  bool write(std::string_view bytes) override;

 private:
  int fd_;
};

// Bytes held by the caller, handed out in pieces of at most `piece` bytes so that tests
// can show tokens split across reads.
class memory_source final : public byte_source {
 public:
  explicit memory_source(std::string_view bytes, std::size_t piece = 1 << 16)
      : rest_(bytes), piece_(piece) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::string_view rest_;
  std::size_t piece_;
};

class string_sink final : public byte_sink {
 public:
  bool write(std::string_view bytes) override {
    bytes_.append(bytes);
    return true;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

#endif  // RECORDS_BYTE_STREAM_H_
