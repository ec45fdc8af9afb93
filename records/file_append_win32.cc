// Appending on Windows: the file is opened (or created), locked with LockFileEx over the
// whole of it and checked to be still the file of that name (a replacing writer may have
// moved a new file over it meanwhile; then the new one is opened). Its length under the
// lock is where a failure cuts it back to; a file that this append created is deleted
// again. The batch reaches the disk by FlushFileBuffers before success is reported.
// Programs that only read the file take a shared lock (see file_source_open), so they
// never see half a batch.
#include "records/file_append.h"

#include "records/byte_stream_win32.h"
#include "records/file_safety_win32.h"

namespace {

// Whether the file, `size` bytes long, ends in a line break. A last byte that cannot be
// read is taken for one.
bool ends_in_line_break(HANDLE file, std::uint64_t size) {
  if (size == 0) return true;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(size - 1);
  at.OffsetHigh = static_cast<DWORD>((size - 1) >> 32);
  char last = '\n';
  DWORD got = 0;
  return !ReadFile(file, &last, 1, &got, &at) || got != 1 || last == '\n';
}

bool move_to(HANDLE file, std::uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
}

// Cuts the file back to `size` and makes that stick; a file this append created is
// deleted again. Should the disk refuse even that, nothing is left to try.
void roll_back(HANDLE file, std::uint64_t size, bool created) {
  if (created) {
    FILE_DISPOSITION_INFO remove{TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    return;
  }
  if (move_to(file, size)) SetEndOfFile(file);
  FlushFileBuffers(file);
}

}  // namespace

bool file_append(const std::filesystem::path& path,
                 const std::function<bool(byte_sink&)>& write) {
  write_section section;
  constexpr int kMostTries = 100;  // each try lost to a replacing writer's move
  for (int tries = 0; tries < kMostTries; ++tries) {
    constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
    bool created = false;
    unique_handle file = file_open(path, kAccess, OPEN_EXISTING);
    if (!file.valid() && GetLastError() == ERROR_FILE_NOT_FOUND) {
      // Only the creator asks to delete the file, so that a file another program holds
      // open without delete sharing can still be appended to.
      file = file_open(path, kAccess | DELETE, CREATE_NEW);
      if (!file.valid() && GetLastError() == ERROR_FILE_EXISTS) continue;  // created meanwhile
      created = true;
    }
    if (!file.valid()) return false;
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return write_in_place(std::move(file), write);
    // Windows refuses to write a read-only file, except where it runs on a file system
    // that lets a privileged user write it anyway (Wine as root): refused here all the same.
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
      return false;
    }
    if (!lock_file(file.get())) return false;
    if (!still_named(file.get(), path)) continue;
    file_identity status;
    if (!identity_of(file.get(), status) || !move_to(file.get(), status.size)) return false;
    const std::uint64_t before = status.size;

    handle_sink out(file.get());
    prefixed_sink sink(out, ends_in_line_break(file.get(), before) ? "" : "\n");
    bool written = write(sink) && FlushFileBuffers(file.get());
    if (!written) roll_back(file.get(), before, created);
    return file.close() && written;
  }
  return false;
}
