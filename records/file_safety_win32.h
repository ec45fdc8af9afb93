// What the record file's routines on Windows share to keep a file whole: a write section
// that the console's control handler waits for, the lock every program takes on the file
// (LockFileEx over the whole of it), the file's identity, and trying again while another
// program holds a file for a moment.
#ifndef RECORDS_FILE_SAFETY_WIN32_H_
#define RECORDS_FILE_SAFETY_WIN32_H_

#include <filesystem>
#include <functional>

#include <windows.h>

#include "records/byte_stream.h"
#include "records/byte_stream_win32.h"
#include "records/file_identity.h"

// While it lives, the file is being changed: an interruption (Ctrl-C, Ctrl-Break, the
// console closed) waits until it is gone.
class write_section {
 public:
  write_section();
  ~write_section();
  write_section(const write_section&) = delete;
  write_section& operator=(const write_section&) = delete;
};

// Waits for the write section in progress, if any, and keeps every later one from
// starting: what an interruption does before the program ends.
void write_sections_close();

// Takes the lock on the whole of the open file, exclusive or shared; waits for it. The
// lock goes with the handle's close.
bool lock_file(HANDLE file, bool exclusive = true);

// The open file's identity: its volume, its index, its length and its last write time.
bool identity_of(HANDLE file, file_identity& identity);

// Whether the name `path` still names the file open at `file` (false when it is gone or
// names another file, as after a replacement).
bool still_named(HANDLE file, const std::filesystem::path& path);

// Writes to a device or a pipe, open as `file` (or not valid, a failed open), as it is: no
// lock, nothing to go back to, nothing to replace.
bool write_in_place(unique_handle file, const std::function<bool(byte_sink&)>& write);

// Whether `error` is one that another program holding the file for a moment may cause.
bool passing_refusal(DWORD error);

// Runs `attempt` until it succeeds, or until it has failed for a reason that waiting does
// not cure, or for about a second.
template <class Attempt>
bool retried(Attempt attempt) {
  constexpr int kAttempts = 20;
  constexpr DWORD kPause = 50;  // milliseconds
  for (int i = 1;; ++i) {
    if (attempt()) return true;
    if (!passing_refusal(GetLastError()) || i == kAttempts) return false;
    Sleep(kPause);
  }
}

#endif  // RECORDS_FILE_SAFETY_WIN32_H_
