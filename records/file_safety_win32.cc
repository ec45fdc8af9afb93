/*
 * Keeps changes to a file apart, within the process by one SRW lock and between programs by a lock
 * on the file. A replacement enters a write_section first, then locks the open file and asks
 * still_named, since the name may have passed to another file during the wait; identity_of then
 * gives what is compared with an earlier sighting.
 */
#include "records/file_safety_win32.h"

#include "records/byte_stream_win32.h"

namespace {

// Held by the write in progress, and by an interruption from the moment it has waited
// for that write to the end of the program.
SRWLOCK writing = SRWLOCK_INIT;

}  // namespace

write_section::write_section() { AcquireSRWLockExclusive(&writing); }

write_section::~write_section() { ReleaseSRWLockExclusive(&writing); }

// Not released here, so later write sections block for good. A thread inside a write_section must
// not call this: an SRW lock is not recursive.
void write_sections_close() { AcquireSRWLockExclusive(&writing); }

bool lock_file(HANDLE file, bool exclusive) {
  OVERLAPPED at{};
  return LockFileEx(file, exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0, 0, MAXDWORD, MAXDWORD, &at);
}

bool identity_of(HANDLE file, file_identity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  // The last write time counts 100 ns steps.
  const std::uint64_t written =
      (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
  // The split loses nothing, so file_replace can rebuild the ticks: 25'000'003 becomes 2 s and
  // 500'000'300 ns.
  identity = {info.dwVolumeSerialNumber,
              (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
              (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
              static_cast<std::int64_t>(written / 10'000'000),
              static_cast<std::int64_t>(written % 10'000'000 * 100)};
  return true;
}

bool still_named(HANDLE file, const std::filesystem::path& path) {
  unique_handle named = file_open(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING);
  BY_HANDLE_FILE_INFORMATION open_file, name;
  return named.valid() && GetFileInformationByHandle(file, &open_file) &&
         GetFileInformationByHandle(named.get(), &name) &&
         open_file.dwVolumeSerialNumber == name.dwVolumeSerialNumber &&
         open_file.nFileIndexHigh == name.nFileIndexHigh && open_file.nFileIndexLow == name.nFileIndexLow;
}

// Access denied may also be permanent; retried() then gives up after 20 attempts with 19 pauses of
// 50 ms.
bool passing_refusal(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

bool write_in_place(unique_handle file, const std::function<bool(byte_sink&)>& write) {
  if (!file.valid()) return false;
  handle_sink sink(file.get());
  bool written = write(sink);
  return file.close() && written;
}
