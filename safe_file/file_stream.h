// An open file of the file system as a byte stream: the loader reads the record file
// through a file_source, the writers write it through a file_sink. Each keeps the error
// that stopped it, so that the routine can say why it failed.
#ifndef SAFE_FILE_FILE_STREAM_H_
#define SAFE_FILE_FILE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "safe_file/file_system.h"
#include "streams/byte_stream.h"

// Reads the file from the position reached, `limit` bytes at most; the caller keeps the
// file open.
class file_source final : public byte_source {
 public:
  explicit file_source(fs_file& file, std::uint64_t limit = UINT64_MAX)
      : file_(file), left_(limit) {}
  std::size_t read(char* buffer, std::size_t size) override;
  bool failed() const override { return !status_.ok(); }
  const fs_status& status() const { return status_; }

 private:
  fs_file& file_;
  std::uint64_t left_;
  fs_status status_;
};

// Writes all the bytes it is given, in as many writes as the file takes; after a failure
// it writes nothing more.
class file_sink final : public byte_sink {
 public:
  explicit file_sink(fs_file& file) : file_(file) {}
  bool write(std::string_view bytes) override;
  const fs_status& status() const { return status_; }

 private:
  fs_file& file_;
  fs_status status_;
};

// Writes a file's new bytes, all that `bytes` gives, to `sink`: read a buffer at a time
// into a room of its own (large where memory allows, see write_buffer) and handed on in
// big writes. False when they could not all be written: the source failed, the sink did
// or, where neither did, memory ran out.
bool write_all(byte_source& bytes, byte_sink& sink);

// How write_all(), which answered `written`, ended its work on the file at `path`
// through `sink`.
fs_status writer_status(bool written, const file_sink& sink, const std::filesystem::path& path);

// Writes `bytes` to a device or a pipe as it is (no lock, nothing to go back to, nothing
// to replace), and closes it.
fs_status write_in_place(std::unique_ptr<fs_file> file, byte_source& bytes,
                         const std::filesystem::path& path);

#endif  // SAFE_FILE_FILE_STREAM_H_
