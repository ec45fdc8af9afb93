// The byte streams on Windows over file handles: ReadFile and WriteFile, which never
// translate line ends, and the record file opened for reading. Standard input and output
// are made in console/console_stream_win32.cc, which reads and writes a console itself.
#include "records/byte_stream_win32.h"

#include <algorithm>
#include <string>

#include "records/file_safety_win32.h"

namespace {

// ReadFile and WriteFile take at most a DWORD of bytes at a time.
constexpr std::size_t kLargestPiece = std::size_t{1} << 30;

// A file opened for reading, which the source owns.
class file_source final : public byte_source {
 public:
  explicit file_source(unique_handle handle) : handle_(std::move(handle)), source_(handle_.get()) {}
  std::size_t read(char* buffer, std::size_t size) override { return source_.read(buffer, size); }
  bool failed() const override { return source_.failed(); }

 private:
  unique_handle handle_;
  handle_source source_;
};

}  // namespace

unique_handle file_open(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  return unique_handle(CreateFileW(path.c_str(), access,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::size_t handle_source::read(char* buffer, std::size_t size) {
  DWORD got = 0;
  // A pipe whose writer has gone fails with ERROR_BROKEN_PIPE: the end of input, as is
  // a read cut short by standard_input_end(); any other error is a failed read.
  if (!ReadFile(handle_, buffer, static_cast<DWORD>(std::min(size, kLargestPiece)), &got, nullptr)) {
    DWORD error = GetLastError();
    failed_ = error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF &&
              error != ERROR_OPERATION_ABORTED;
    return 0;
  }
  return got;
}

bool handle_sink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kLargestPiece)),
                   &put, nullptr) ||
        put == 0) {
      return false;
    }
    bytes.remove_prefix(put);
  }
  return true;
}

opened_file file_source_open(const std::filesystem::path& path) {
  opened_file file;
  // A directory is not opened without FILE_FLAG_BACKUP_SEMANTICS: unreadable.
  unique_handle handle = file_open(path, GENERIC_READ, OPEN_EXISTING);
  if (!handle.valid()) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      file.what = opened_file::status::missing;
    }
    return file;
  }
  DWORD type = GetFileType(handle.get());
  if (type == FILE_TYPE_CHAR) file.what = opened_file::status::device;
  // A shared lock: an append or a replacement in progress is waited for, and none starts
  // until the source is closed. The identity is taken under it.
  if (type != FILE_TYPE_DISK || !lock_file(handle.get(), false) ||
      !identity_of(handle.get(), file.identity)) {
    return file;
  }
  file.what = opened_file::status::opened;
  file.source = std::make_unique<file_source>(std::move(handle));
  return file;
}
