// Where bytes come from and go to. The programs read standard input and the record file
// through a byte_source and write through a byte_sink, so that a test or a fuzzer can hand
// in memory instead of a file. The system's own standard streams are made by the functions
// at the end, whose form for each platform is in byte_stream_<platform>.cc (Windows'
// standard streams, which may be a console: console/console_stream_win32.cc); the record
// file is read and written through safe_file/file_stream.h.
#ifndef STREAMS_BYTE_STREAM_H_
#define STREAMS_BYTE_STREAM_H_

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads at most `size` bytes into `buffer`; 0 at end of input (a read error ends the
  // input too). May block.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // Whether the input ended by a read error rather than at its end.
  virtual bool failed() const { return false; }
};

class byte_sink {
 public:
  virtual ~byte_sink() = default;
  // Writes all of `bytes`; false when they could not all be written.
  virtual bool write(std::string_view bytes) = 0;
  // The system's error that made the last write fail (errno; GetLastError() on Windows),
  // 0 when none is known.
  virtual int error_code() const { return 0; }
};

// Room for bytes on their way to a file: 1 MiB where memory allows, else the 8 KiB it
// holds in itself (on the stack of whoever makes one), so that a writer goes on, in more
// and smaller writes, when memory is short.
class write_buffer {
 public:
  write_buffer();
  std::span<char> room() {
    return large_ ? std::span<char>(large_.get(), kLarge) : std::span<char>(small_);
  }

 private:
  static constexpr std::size_t kLarge = 1 << 20;
  std::array<char, 8 << 10> small_;
  std::unique_ptr<char[]> large_;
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

// A sink whose first write is preceded by `prefix`, written on its own so that no memory
// is needed to join them (the batch is written under a lock, whole or not at all, either
// way). `prefix` must outlive the sink.
class prefixed_sink final : public byte_sink {
 public:
  prefixed_sink(byte_sink& sink, std::string_view prefix) : sink_(sink), prefix_(prefix) {}
  bool write(std::string_view bytes) override;

 private:
  byte_sink& sink_;
  std::string_view prefix_;
};

// The process's standard input, output and error; they stay open when these are gone.
std::unique_ptr<byte_source> standard_input();
std::unique_ptr<byte_sink> standard_output();
std::unique_ptr<byte_sink> standard_error();

#endif  // STREAMS_BYTE_STREAM_H_
