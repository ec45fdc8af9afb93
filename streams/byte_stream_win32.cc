// The byte streams on Windows over file handles: ReadFile and WriteFile, which never
// translate line ends. Standard input and output are made in console/console_stream_win32.cc,
// which reads and writes a console itself.
#include "streams/byte_stream_win32.h"

#include <algorithm>
#include <string>

namespace {

// ReadFile and WriteFile take at most a DWORD of bytes at a time.
constexpr std::size_t kLargestPiece = std::size_t{1} << 30;

}  // namespace

std::size_t handle_source::read(char* buffer, std::size_t size) {
  DWORD got = 0;
  // A pipe whose writer has gone fails with ERROR_BROKEN_PIPE: the end of input, as is
  // a read cut short by standard_input_end(); any other error is a failed read.
  if (!ReadFile(handle_, buffer, static_cast<DWORD>(std::min(size, kLargestPiece)), &got,
                nullptr)) {
    DWORD error = GetLastError();
    failed_ =
        error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF && error != ERROR_OPERATION_ABORTED;
    return 0;
  }
  return got;
}

bool handle_sink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kLargestPiece)),
                   &put, nullptr)) {
      error_ = static_cast<int>(GetLastError());
      return false;
    }
    if (put == 0) return false;
    bytes.remove_prefix(put);
  }
  return true;
}
