// The byte streams on Windows: a file handle read as a byte_source or written as a
// byte_sink, and a handle that closes itself. The Windows forms of the record file's
// writers build on them.
#ifndef RECORDS_BYTE_STREAM_WIN32_H_
#define RECORDS_BYTE_STREAM_WIN32_H_

#include <filesystem>
#include <utility>

#include <windows.h>

#include "records/byte_stream.h"

// A file handle that closes itself.
class unique_handle {
 public:
  explicit unique_handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  unique_handle(unique_handle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  unique_handle& operator=(unique_handle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~unique_handle() {
    if (valid()) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Closes now; false when the close reports an error.
  bool close() {
    HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    return handle == INVALID_HANDLE_VALUE || handle == nullptr || CloseHandle(handle);
  }

 private:
  HANDLE handle_;
};

// Opens `path` with CreateFileW, letting every other program go on reading, writing,
// renaming and deleting it; not valid when it cannot be opened (GetLastError says why).
unique_handle file_open(const std::filesystem::path& path, DWORD access, DWORD disposition);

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

 private:
  HANDLE handle_;
};

// Lets standard_input_end() end the reads of standard input that the calling thread
// makes; called once, by the thread that reads it.
void standard_input_watch();

// Puts standard input at its end, from any thread: the read in progress returns as at the
// end, and so does every later one.
void standard_input_end();

// The length of the longest head of `utf8` that does not end inside a character begun
// before its end: what can be converted now when the rest of that character may follow.
std::size_t utf8_whole_length(std::string_view utf8);

#endif  // RECORDS_BYTE_STREAM_WIN32_H_
