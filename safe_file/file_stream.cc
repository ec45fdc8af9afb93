#include "safe_file/file_stream.h"

#include <new>
#include <span>

std::size_t file_source::read(char* buffer, std::size_t size) {
  if (!status_.ok() || left_ == 0) return 0;
  if (size > left_) size = static_cast<std::size_t>(left_);
  fs_result<std::size_t> got = file_.read(std::span<char>(buffer, size));
  if (!got) {
    status_ = got.error();
    return 0;
  }
  left_ -= *got;
  return *got;
}

bool file_sink::write(std::string_view bytes) {
  while (status_.ok() && !bytes.empty()) {
    fs_result<std::size_t> put = file_.write(bytes);
    if (!put) {
      status_ = put.error();
    } else {
      bytes.remove_prefix(*put);
    }
  }
  return status_.ok();
}

bool write_all(byte_source& bytes, byte_sink& sink) {
  try {
    write_buffer storage;
    const std::span<char> buffer = storage.room();
    for (;;) {
      const std::size_t got = bytes.read(buffer.data(), buffer.size());
      if (got == 0) return !bytes.failed();
      if (!sink.write(std::string_view(buffer.data(), got))) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
}

fs_status writer_status(bool written, const file_sink& sink, const std::filesystem::path& path) {
  if (written) return {};
  if (!sink.status().ok()) return sink.status();
  return fs_error{fs_errc::out_of_memory, fs_call::write, path, 0};
}

fs_status write_in_place(std::unique_ptr<fs_file> file, byte_source& bytes,
                         const std::filesystem::path& path) {
  file_sink sink(*file);
  fs_status written = writer_status(write_all(bytes, sink), sink, path);
  fs_status closed = file->close();
  return written.ok() ? closed : written;
}
