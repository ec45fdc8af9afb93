// The file system on Windows: CreateFileW and the calls on its handles, each error mapped
// from GetLastError(). Every open shares reading, writing and deleting with every other
// program, so that this one keeps none of them from its own work; the whole-file lock
// (LockFileEx) is what keeps writers apart. Windows follows a symbolic link in every call
// on a name, as every program there does: resolve() has nothing left to follow.
//
// Another program may hold the file for a moment (a virus scanner, an indexer, a writer
// whose replacement is pending): an open and a rename refused for that are tried again
// for about a second.
#include "safe_file/file_system.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include <windows.h>

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// ReadFile and WriteFile take at most a DWORD of bytes at a time.
constexpr std::size_t kLargestPiece = std::size_t{1} << 30;

fs_errc kind_of(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return fs_errc::not_found;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return fs_errc::exists;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD: return fs_errc::access_denied;
    case ERROR_OPERATION_ABORTED: return fs_errc::interrupted;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return fs_errc::no_space;
    case ERROR_FILE_TOO_LARGE: return fs_errc::too_large;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return fs_errc::busy;
    case ERROR_CANT_RESOLVE_FILENAME: return fs_errc::link_loop;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return fs_errc::out_of_memory;
    default: return fs_errc::other;
  }
}

fs_error failure(fs_call call, const std::filesystem::path& path, DWORD code) {
  return {kind_of(code), call, path, static_cast<int>(code)};
}

// The error GetLastError() has for the call that just failed.
fs_error failure(fs_call call, const std::filesystem::path& path) {
  return failure(call, path, GetLastError());
}

// What a call that answered `done` (FALSE, and GetLastError(), on failure) did.
fs_status status_of(BOOL done, fs_call call, const std::filesystem::path& path) {
  if (!done) return failure(call, path);
  return {};
}

// Whether `error` is one that another program holding the file for a moment may cause:
// a file being deleted or replaced refuses every open with ERROR_ACCESS_DENIED meanwhile.
bool passing_refusal(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

// Whether the `attempt`th try, refused with `error`, is to be made again: for about a
// second while the refusal is a passing one. Pauses before the next try.
bool try_again(DWORD error, int attempt) {
  constexpr int kAttempts = 20;
  constexpr DWORD kPause = 50;  // milliseconds
  if (!passing_refusal(error) || attempt >= kAttempts) return false;
  Sleep(kPause);
  return true;
}

// The refusal that a file's `attributes` stand for, which waiting does not cure: a
// directory, which no open for a file's content takes, and for a writer the read-only
// attribute.
std::optional<fs_error> refusal_by(DWORD attributes, bool writes, fs_call call,
                                   const std::filesystem::path& path) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return fs_error{fs_errc::is_directory, call, path, ERROR_ACCESS_DENIED};
  }
  if (writes && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return failure(call, path, ERROR_ACCESS_DENIED);
  }
  return std::nullopt;
}

// A handle that closes itself; empty where CreateFileW failed.
struct handle_closer {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using handle_owner = std::unique_ptr<void, handle_closer>;

handle_owner open_handle(const std::filesystem::path& path, DWORD access, DWORD disposition,
                         DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  HANDLE handle =
      CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  return handle_owner(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// What the open file is: a device, a pipe, or a file or directory on a disk with its
// volume, index, length, last write time and change time (in 100 ns steps since 1601).
fs_result<fs_info> info_of(HANDLE handle, fs_call call, const std::filesystem::path& path) {
  fs_info info;
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_CHAR: info.what = fs_info::kind::device; return info;
    case FILE_TYPE_PIPE: info.what = fs_info::kind::fifo; return info;
    default:
      if (GetLastError() != NO_ERROR) return failure(call, path);
      return info;
  }
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(handle, &data)) return failure(call, path);
  info.what = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? fs_info::kind::directory
                                                               : fs_info::kind::regular;
  const std::uint64_t written = (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                data.ftLastWriteTime.dwLowDateTime;
  // The change time, which SetFileTime leaves alone; a file system without one gives 0.
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    return failure(call, path);
  }
  const auto changed = static_cast<std::uint64_t>(basic.ChangeTime.QuadPart);
  info.identity = {data.dwVolumeSerialNumber,
                   (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow,
                   (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                   static_cast<std::int64_t>(written / 10'000'000),
                   static_cast<std::int64_t>(written % 10'000'000 * 100),
                   static_cast<std::int64_t>(changed / 10'000'000),
                   static_cast<std::int64_t>(changed % 10'000'000 * 100)};
  return info;
}

class win32_file final : public fs_file {
 public:
  // `at_end`: writes go to the end of the file, else to the position reached.
  win32_file(handle_owner handle, std::filesystem::path path, bool at_end, bool writes)
      : handle_(std::move(handle)),
        path_(std::move(path)),
        at_end_(at_end),
        writes_(writes),
        disk_(GetFileType(handle_.get()) == FILE_TYPE_DISK) {}

  fs_result<std::size_t> read(std::span<char> into) override {
    fs_result<std::size_t> got = read_from(disk_ ? &position_ : nullptr, into);
    if (got && disk_) position_ += *got;
    return got;
  }

  fs_result<std::size_t> read_at(std::uint64_t offset, std::span<char> into) override {
    return read_from(&offset, into);
  }

  fs_result<std::size_t> write(std::string_view bytes) override {
    // Both halves of the offset all ones: at the end of the file, whatever its length.
    OVERLAPPED at = at_offset(at_end_ ? ~std::uint64_t{0} : position_);
    DWORD put = 0;
    const auto size = static_cast<DWORD>(std::min(bytes.size(), kLargestPiece));
    if (!WriteFile(handle_.get(), bytes.data(), size, &put, disk_ ? &at : nullptr)) {
      return failure(fs_call::write, path_);
    }
    if (disk_ && !at_end_) position_ += put;
    return std::size_t{put};
  }

  // The last write time is set to what it is now, which keeps the close from renewing
  // it: the file stays as info() reports it after the sync.
  fs_status sync(sync_kind) override {
    FILETIME last_write;
    return status_of(FlushFileBuffers(handle_.get()) &&
                         (!disk_ || !writes_ ||
                          (GetFileTime(handle_.get(), nullptr, nullptr, &last_write) &&
                           SetFileTime(handle_.get(), nullptr, nullptr, &last_write))),
                     fs_call::sync, path_);
  }

  fs_result<fs_info> info() override { return info_of(handle_.get(), fs_call::info, path_); }

  fs_status lock(lock_kind kind, lock_wait wait) override {
    const DWORD flags = (kind == lock_kind::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) |
                        (wait == lock_wait::try_once ? LOCKFILE_FAIL_IMMEDIATELY : 0);
    OVERLAPPED whole{};
    return status_of(LockFileEx(handle_.get(), flags, 0, MAXDWORD, MAXDWORD, &whole), fs_call::lock,
                     path_);
  }

  fs_status cut(std::uint64_t length) override {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(length);
    return status_of(
        SetFilePointerEx(handle_.get(), at, nullptr, FILE_BEGIN) && SetEndOfFile(handle_.get()),
        fs_call::cut, path_);
  }

  // DuplicateHandle: the same open file, whose lock goes when the last handle of it does.
  fs_result<std::unique_ptr<fs_file>> duplicate() override {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle_.get(), GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      return failure(fs_call::duplicate, path_);
    }
    return std::unique_ptr<fs_file>(
        std::make_unique<win32_file>(handle_owner(copy), path_, at_end_, writes_));
  }

  fs_status close() override {
    return status_of(CloseHandle(handle_.release()), fs_call::close, path_);
  }

 private:
  // Reads at `*offset`, or where a device or pipe is, when null. A pipe whose writer has
  // gone is at its end.
  fs_result<std::size_t> read_from(const std::uint64_t* offset, std::span<char> into) {
    OVERLAPPED at = at_offset(offset ? *offset : 0);
    DWORD got = 0;
    const auto size = static_cast<DWORD>(std::min(into.size(), kLargestPiece));
    if (!ReadFile(handle_.get(), into.data(), size, &got, offset ? &at : nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return std::size_t{0};
      return failure(fs_call::read, path_, error);
    }
    return std::size_t{got};
  }

  handle_owner handle_;
  std::filesystem::path path_;
  bool at_end_;
  bool writes_;
  bool disk_;
  std::uint64_t position_ = 0;
};

struct mode_form {
  DWORD access;
  DWORD disposition;
  bool writes;
};

mode_form form_of(open_mode mode) {
  switch (mode) {
    case open_mode::read: return {GENERIC_READ, OPEN_EXISTING, false};
    case open_mode::append: return {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, true};
    case open_mode::append_only: return {GENERIC_WRITE, OPEN_EXISTING, true};
    // Delete access lets the creator remove the file again while others hold it: no
    // other program can open it without delete sharing meanwhile.
    case open_mode::create_new:
    case open_mode::create_readable:
      return {GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW, true};
    case open_mode::overwrite: return {GENERIC_WRITE, OPEN_EXISTING, true};
  }
  return {GENERIC_READ, OPEN_EXISTING, false};
}

class win32_file_system final : public file_system {
 public:
  fs_result<std::unique_ptr<fs_file>> open(const std::filesystem::path& path,
                                           open_mode mode) override {
    const mode_form form = form_of(mode);
    handle_owner handle;
    for (int attempt = 1; !(handle = open_handle(path, form.access, form.disposition)); ++attempt) {
      const DWORD error = GetLastError();
      if (error == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
          auto refused = refusal_by(attributes, form.writes, fs_call::open, path);
          if (refused) return *refused;
        }
      }
      if (!try_again(error, attempt)) return failure(fs_call::open, path, error);
    }
    const bool disk = GetFileType(handle.get()) == FILE_TYPE_DISK;
    if (form.writes && disk && form.disposition != CREATE_NEW) {
      // A file system that lets a privileged user write a read-only file anyway (Wine as
      // root) is refused all the same.
      BY_HANDLE_FILE_INFORMATION data;
      if (!GetFileInformationByHandle(handle.get(), &data)) return failure(fs_call::open, path);
      auto refused = refusal_by(data.dwFileAttributes, true, fs_call::open, path);
      if (refused) return *refused;
    }
    auto file = std::make_unique<win32_file>(std::move(handle), path, mode != open_mode::overwrite,
                                             form.writes);
    if (mode == open_mode::overwrite && disk) {
      if (fs_status cut = file->cut(0); !cut) return cut.error();
    }
    return std::unique_ptr<fs_file>(std::move(file));
  }

  // "student.txt.<process>-<n>", the first such name that is free.
  fs_result<fs_temporary> create_temporary(const std::filesystem::path& path,
                                           const fs_info*) override {
    const std::wstring stem = path.wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int n = 0; n < 100; ++n) {
      std::filesystem::path name = stem + std::to_wstring(n);
      if (handle_owner handle = open_handle(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW)) {
        return fs_temporary{std::make_unique<win32_file>(std::move(handle), name, true, true),
                            name};
      }
      // What refused the new name is the folder.
      if (GetLastError() != ERROR_FILE_EXISTS) {
        return failure(fs_call::create_temporary, folder_of(path));
      }
    }
    return failure(fs_call::create_temporary, folder_of(path), ERROR_FILE_EXISTS);
  }

  // Opened for its attributes alone, which no other program's sharing refuses; a
  // directory only opens so with FILE_FLAG_BACKUP_SEMANTICS.
  fs_result<fs_info> info(const std::filesystem::path& path) override {
    handle_owner named(
        open_handle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
    if (!named) return failure(fs_call::info, path);
    return info_of(named.get(), fs_call::info, path);
  }

  fs_result<std::filesystem::path> resolve(const std::filesystem::path& path) override {
    return path;
  }

  fs_status may_write(const std::filesystem::path& path) override {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return failure(fs_call::may_write, path);
    if (auto refused = refusal_by(attributes, true, fs_call::may_write, path)) return *refused;
    return {};
  }

  // MoveFileExW: one step that replaces the file at `to` or fails, and is on the disk when
  // it returns. Tried again while another program holds that file open (Windows replaces
  // no open file) or is deleting it.
  fs_status rename(const std::filesystem::path& from, const std::filesystem::path& to,
                   rename_mode mode) override {
    const DWORD how =
        MOVEFILE_WRITE_THROUGH | (mode == rename_mode::replacing ? MOVEFILE_REPLACE_EXISTING : 0);
    for (int attempt = 1; !MoveFileExW(from.c_str(), to.c_str(), how); ++attempt) {
      const DWORD error = GetLastError();
      if (!try_again(error, attempt)) return failure(fs_call::rename, to, error);
    }
    return {};
  }

  bool replaces_open_files() override { return false; }

  // Made only once no other program holds the file without sharing its deletion, which
  // would keep the new name from going again (tried again as a rename is).
  fs_status link(const std::filesystem::path& existing,
                 const std::filesystem::path& name) override {
    for (int attempt = 1;; ++attempt) {
      if (handle_owner probe{open_handle(existing, DELETE, OPEN_EXISTING)}) break;
      const DWORD error = GetLastError();
      if (!try_again(error, attempt)) return failure(fs_call::rename, existing, error);
    }
    return status_of(CreateHardLinkW(name.c_str(), existing.c_str(), nullptr), fs_call::rename,
                     name);
  }

  // A file that this process holds open is removed when its last handle is closed; its
  // name may stay until then.
  fs_status remove(const std::filesystem::path& path) override {
    return status_of(DeleteFileW(path.c_str()), fs_call::remove, path);
  }

  // NTFS keeps the names in a folder in its journal, which a file's flush and a move's
  // write-through bring to the disk.
  fs_status sync_folder(const std::filesystem::path&) override { return {}; }
};

}  // namespace

// The system's words, converted from UTF-16 to GBK (code page 936), in which the programs'
// texts are: a character GBK has not becomes '?'. Without the line break they end in.
std::string fs_error_message(const fs_error& error) {
  if (error.system_code == 0) return {};
  constexpr UINT kGbkCodePage = 936;
  wchar_t words[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(error.system_code), 0, words,
                                static_cast<DWORD>(std::size(words)), nullptr);
  while (length > 0 && (words[length - 1] == L'\n' || words[length - 1] == L'\r' ||
                        words[length - 1] == L' ' || words[length - 1] == L'.')) {
    --length;
  }
  if (length == 0) return {};
  const int size = WideCharToMultiByte(kGbkCodePage, 0, words, static_cast<int>(length), nullptr, 0,
                                       nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0) {
    WideCharToMultiByte(kGbkCodePage, 0, words, static_cast<int>(length), text.data(), size,
                        nullptr, nullptr);
  }
  return text;
}

file_system& system_files() {
  static win32_file_system files;
  return files;
}
