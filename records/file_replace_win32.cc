// Replacing on Windows: the new content goes to a temporary file beside the old one,
// reaches the disk by FlushFileBuffers, and is moved over the old file by MoveFileExW
// with MOVEFILE_WRITE_THROUGH, which returns only when the move itself is on the disk.
// Another program that has the old file open without delete sharing keeps it from being
// replaced; a refusal of that kind is tried again for about a second (a virus scanner or
// an indexer lets go by then) before the replacement fails.
//
// Not yet the same as on POSIX: the new file takes the attributes and permissions that a
// new file in the directory gets, not those of the old one, and a symbolic link of the
// file's name is replaced, not followed.
#include "records/file_replace.h"

#include <string>

#include "records/byte_stream_win32.h"

namespace {

// Runs `attempt` until it succeeds, or until it has failed for a reason that waiting does
// not cure, or for about a second.
template <class Attempt>
bool retried(Attempt attempt) {
  constexpr int kAttempts = 20;
  constexpr DWORD kPause = 50;  // milliseconds
  for (int i = 1;; ++i) {
    if (attempt()) return true;
    DWORD error = GetLastError();
    bool passing = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                   error == ERROR_ACCESS_DENIED;
    if (!passing || i == kAttempts) return false;
    Sleep(kPause);
  }
}

// A new file beside `path` for its next content, named after it, the process and a
// number: "student.txt.<process>-<n>".
unique_handle temporary_create(const std::filesystem::path& path, std::filesystem::path& name) {
  const std::wstring stem = path.wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int n = 0; n < 100; ++n) {
    name = stem + std::to_wstring(n);
    unique_handle file = file_open(name, GENERIC_WRITE, CREATE_NEW);
    if (file.valid() || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return unique_handle();
}

}  // namespace

bool file_replace(const std::filesystem::path& path,
                  const std::function<bool(byte_sink&)>& write) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
    // The old file must be one this program may write and replace.
    bool replaceable = retried([&path] {
      return file_open(path, GENERIC_WRITE | DELETE, OPEN_EXISTING).valid();
    });
    if (!replaceable) return false;
  }

  std::filesystem::path temporary;
  unique_handle file = temporary_create(path, temporary);
  if (!file.valid()) return false;
  handle_sink sink(file.get());
  bool written = write(sink) && FlushFileBuffers(file.get());
  written = file.close() && written;
  if (!written || !retried([&] {
        return MoveFileExW(temporary.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

// The file's identity is not recorded here yet, so every write-back writes.
bool file_unchanged(const std::filesystem::path&, const file_sighting&) { return false; }
