#include "safe_file/file_stream.h"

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

fs_status writer_status(bool written, const file_sink& sink, const std::filesystem::path& path) {
  if (written) return {};
  if (!sink.status().ok()) return sink.status();
  return fs_error{fs_errc::out_of_memory, fs_call::write, path, 0};
}

fs_status write_in_place(std::unique_ptr<fs_file> file, const byte_writer& write,
                         const std::filesystem::path& path) {
  file_sink sink(*file);
  fs_status written = writer_status(write(sink), sink, path);
  fs_status closed = file->close();
  return written.ok() ? closed : written;
}
