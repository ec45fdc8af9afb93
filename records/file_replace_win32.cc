// Replacing on Windows: the old file is opened, locked with LockFileEx over the whole of
// it and checked to be still the file of that name; the new content goes to a temporary
// file beside it, reaches the disk by FlushFileBuffers, and takes the old file's place by
// ReplaceFileW, which keeps the old file's attributes, while the lock is held (a file
// created where there was none is moved there by MoveFileExW with MOVEFILE_WRITE_THROUGH). Another program that
// has the old file open without delete sharing keeps it from being replaced; a refusal of
// that kind is tried again for about a second (a virus scanner or an indexer lets go by
// then) before the replacement fails. Where there was no file, a file expected to be
// absent is created by a move that does not replace one made meanwhile.
//
// Unlike on POSIX, the new file takes the permissions (the access control list) that a
// new file in the directory gets, and a symbolic link of the file's name is replaced, not
// followed.
#include "records/file_replace.h"

#include <string>

#include "records/byte_stream_win32.h"
#include "records/file_safety_win32.h"

namespace {

// A new file beside `path` for its next content, named after it, the process and a
// number: "student.txt.<process>-<n>".
unique_handle temporary_create(const std::filesystem::path& path, std::filesystem::path& name) {
  const std::wstring stem = path.wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int n = 0; n < 100; ++n) {
    name = stem + std::to_wstring(n);
    unique_handle file = file_open(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (file.valid() || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return unique_handle();
}

// Copies the bytes of `file` from `from` to its end into `sink`.
bool copy_rest(HANDLE file, std::uint64_t from, byte_sink& sink) {
  std::string buffer(1 << 20, '\0');
  for (std::uint64_t at = from;;) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &where)) {
      return GetLastError() == ERROR_HANDLE_EOF;
    }
    if (got == 0) return true;
    if (!sink.write(std::string_view(buffer.data(), got))) return false;
    at += got;
  }
}

// The file found under `path`, opened and locked: absent, or present and still named so.
struct found_file {
  unique_handle file;
  DWORD attributes = 0;
  bool device = false;
  file_sighting sighting;
};

// False when the file cannot be opened or locked, is a directory, or may not be written.
bool find_file(const std::filesystem::path& path, found_file& found) {
  constexpr int kMostTries = 100;  // each try lost to another writer's move
  for (int tries = 0; tries < kMostTries; ++tries) {
    found.attributes = GetFileAttributesW(path.c_str());
    if (found.attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD error = GetLastError();
      if (error != ERROR_FILE_NOT_FOUND) return false;
      found.sighting = file_sighting::absent();
      return true;
    }
    // Windows refuses to replace a read-only file, except where it runs on a file system
    // that lets a privileged user do so anyway (Wine as root): refused here all the same.
    if (found.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
    bool opened = retried([&] {
      found.file = file_open(path, GENERIC_READ, OPEN_EXISTING);
      return found.file.valid();
    });
    if (!opened) {
      if (GetLastError() == ERROR_FILE_NOT_FOUND) continue;  // removed meanwhile
      return false;
    }
    if (GetFileType(found.file.get()) != FILE_TYPE_DISK) {
      found.device = true;
      return true;
    }
    if (!lock_file(found.file.get())) return false;
    if (!still_named(found.file.get(), path)) continue;
    file_identity identity;
    if (!identity_of(found.file.get(), identity)) return false;
    found.sighting = file_sighting::present(identity);
    return true;
  }
  return false;
}

}  // namespace

bool file_replace(const std::filesystem::path& path,
                  const std::function<bool(byte_sink&)>& write,
                  const replace_request& request, file_sighting* seen) {
  write_section section;
  found_file old;
  if (!find_file(path, old)) return false;
  if (old.device) {
    // A device keeps no content to lose: no lock, nothing to compare.
    old.file = unique_handle();
    return write_in_place(file_open(path, GENERIC_WRITE, OPEN_EXISTING), write);
  }
  if (request.expected.what != file_sighting::kind::none && !(request.expected == old.sighting)) {
    return false;
  }
  if (seen) *seen = old.sighting;
  const bool exists = old.sighting.what == file_sighting::kind::present;
  if (request.keep_from && (!exists || *request.keep_from > old.sighting.identity.size)) {
    return false;
  }

  std::filesystem::path temporary;
  unique_handle file = temporary_create(path, temporary);
  if (!file.valid()) return false;
  handle_sink sink(file.get());
  file_identity written_identity;
  bool written = write(sink) &&
                 (!request.keep_from || copy_rest(old.file.get(), *request.keep_from, sink)) &&
                 FlushFileBuffers(file.get()) && identity_of(file.get(), written_identity);
  // The last write time stays as it is now, whatever the close and the move do to it, so
  // that the next replacement finds the file as seen.
  if (written) {
    FILETIME last_write;
    const auto ticks = static_cast<std::uint64_t>(written_identity.seconds) * 10'000'000 +
                       static_cast<std::uint64_t>(written_identity.nanoseconds) / 100;
    last_write.dwLowDateTime = static_cast<DWORD>(ticks);
    last_write.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    written = SetFileTime(file.get(), nullptr, nullptr, &last_write);
  }
  // ReplaceFileW opens the new file itself, with less sharing than this handle gives.
  written = file.close() && written;
  // ReplaceFileW keeps the old file's attributes; it is tried only once no other program
  // holds the old file without delete sharing, as a failed ReplaceFileW may leave a file
  // of its own behind (Wine's does).
  auto move = [&] {
    if (!exists) {
      const DWORD how = MOVEFILE_WRITE_THROUGH |
                        (request.expected.what == file_sighting::kind::absent ? 0 : MOVEFILE_REPLACE_EXISTING);
      return MoveFileExW(temporary.c_str(), path.c_str(), how) != 0;
    }
    return file_open(path, GENERIC_READ | DELETE, OPEN_EXISTING).valid() &&
           ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                        nullptr, nullptr) != 0;
  };
  if (!written || !retried(move)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  // The new file as the move left it (ReplaceFileW may give it the old one's index). An
  // append that came in between shows in its length: the file is then left as not seen,
  // so that the next replacement refuses it rather than lose that batch.
  file = file_open(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  file_identity moved;
  if (file.valid() && identity_of(file.get(), moved) && moved.size == written_identity.size) {
    written_identity = moved;
  }
  if (file.valid()) FlushFileBuffers(file.get());
  if (seen) *seen = file_sighting::present(written_identity);
  return true;
}

// Looked at under the shared lock that loads take, which waits for an append or a
// replacement in progress and lets none start meanwhile. A read-only file may be
// unchanged too: nothing is written to it.
bool file_unchanged(const std::filesystem::path& path, const file_sighting& expected) {
  if (expected.what != file_sighting::kind::present) return false;
  unique_handle file;
  bool opened = retried([&] {
    file = file_open(path, GENERIC_READ, OPEN_EXISTING);
    return file.valid();
  });
  file_identity identity;
  return opened && GetFileType(file.get()) == FILE_TYPE_DISK && lock_file(file.get(), false) &&
         still_named(file.get(), path) && identity_of(file.get(), identity) &&
         file_sighting::present(identity) == expected;
}
