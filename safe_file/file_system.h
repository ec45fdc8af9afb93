// The file system as the record file's routines see it: a few calls on names and on open
// files, each answering with a value that says what failed and why. The routines that keep
// the record file whole (appending, replacing, loading, the write-back) are written once
// over this interface; each platform has one thin form of it, only system calls and their
// error mapping (file_system_posix.cc, file_system_win32.cc), and the tests hand in a form
// of their own that fails chosen calls or cuts the power (tests/support).
//
// Every open leaves a final symbolic link unfollowed (resolve() follows links by the
// system's rules first), does not block on a FIFO without a peer, and is not inherited by
// programs the process starts. Offsets and lengths are bytes from the file's start.
// Windows follows a link in every call on a name, info() too, as its programs do; and an
// open or a rename that another program refuses for a moment (it holds the file without
// sharing, or is deleting it) is tried again there for about a second.
#ifndef SAFE_FILE_FILE_SYSTEM_H_
#define SAFE_FILE_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "safe_file/file_identity.h"

// The call that failed.
enum class fs_call {
  open,
  read,
  write,
  sync,
  info,
  lock,
  cut,
  close,
  duplicate,
  resolve,
  may_write,
  create_temporary,
  rename,
  remove,
  sync_folder,
};

// What the record file's routines tell apart in a failure. The first group comes from the
// system's error (errno, GetLastError), mapped by the platform's form; the second from
// the routines above the interface.
enum class fs_errc {
  other,          // any error not named below
  not_found,      // ENOENT; ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND
  exists,         // EEXIST; ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS
  access_denied,  // EACCES, EPERM, EROFS; ERROR_ACCESS_DENIED, a read-only attribute
  is_directory,   // EISDIR
  interrupted,    // EINTR
  no_space,       // ENOSPC, EDQUOT; ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
  too_large,      // EFBIG (a file-size limit)
  busy,           // held by another program for now: ERROR_SHARING_VIOLATION, ...
  link_loop,      // ELOOP: too many links, or a final link where none is followed
  link_refused,   // a link in a shared sticky folder that the system would not follow
  // From the routines above:
  not_regular,  // a FIFO, a directory or the like where a regular file is needed
  changed,      // the file is no longer as it was seen
  unreadable,   // its content could not all be read
  out_of_memory,
  short_write,      // a writer stopped before all of its bytes were taken
  kept_aside,       // a replacement failed where the file may not hold its records whole:
                    // they are in the file at the error's path, beside it
  journal_refused,  // a journal beside the file that this program may not honour
};

struct fs_error {
  fs_errc kind = fs_errc::other;
  fs_call call = fs_call::open;
  std::filesystem::path path;
  int system_code = 0;  // errno, or GetLastError() on Windows; 0 when not the system's
};

// The system's own words for `error`'s system code (strerror, FormatMessage), empty when
// it has none: ASCII or GBK, so that they can stand in the programs' GBK texts. The form
// for each platform is in file_system_<platform>.cc.
std::string fs_error_message(const fs_error& error);

// Success, or the error that ended the work. True when it succeeded; it stands where a
// bool is taken, as the record file's writers answered with one.
class fs_status {
 public:
  fs_status() = default;
  fs_status(fs_error error) : error_(std::move(error)) {}  // NOLINT: an error is a status
  bool ok() const { return !error_; }
  operator bool() const { return ok(); }  // NOLINT: see above
  const fs_error& error() const { return *error_; }

 private:
  std::optional<fs_error> error_;
};

// A value, or the error that kept it from being made.
template <class T>
class fs_result {
 public:
  fs_result(T value) : value_(std::move(value)) {}         // NOLINT: a value is a result
  fs_result(fs_error error) : value_(std::move(error)) {}  // NOLINT: so is an error
  bool ok() const { return std::holds_alternative<T>(value_); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(value_); }
  const T& value() const { return std::get<T>(value_); }
  T& operator*() { return value(); }
  T* operator->() { return &value(); }
  const fs_error& error() const { return std::get<fs_error>(value_); }
  fs_status status() const { return ok() ? fs_status() : fs_status(error()); }

 private:
  std::variant<T, fs_error> value_;
};

// What a name or an open file is, and which file in which state.
struct fs_info {
  enum class kind { regular, directory, device, fifo, link, other };  // device: a character one
  kind what = kind::other;
  file_identity identity;         // device, inode, length, modification time
  std::uint64_t owner = 0;        // the owning user's number on POSIX; 0 on Windows
  std::uint64_t group = 0;        // the owning group's number on POSIX; 0 on Windows
  std::uint32_t permissions = 0;  // the permission bits (07777) on POSIX; 0 on Windows
};

enum class open_mode {
  read,             // an existing file, for reading
  append,           // an existing file, for reading and for writing at its end
  append_only,      // for writing at its end alone: where it may not be read, or no regular file
  create_new,       // a new file for reading and for writing at its end (exists: it is there);
                    // its permissions are those the process's umask gives a new file
  create_readable,  // so, but readable by every user and writable by its owner alone
                    // whatever the umask (POSIX 0644; on Windows as create_new)
  overwrite,        // an existing file, for writing from its start, cut to nothing: a device
};
// On Windows a file with the read-only attribute is not opened for writing (access_denied),
// also where the file system would let a privileged user write it (Wine as root).
enum class lock_kind { exclusive, shared };
enum class lock_wait { wait, try_once };              // try_once fails with fs_errc::busy when held
enum class sync_kind { data, all };                   // fdatasync or fsync; the same on Windows
enum class rename_mode { replacing, not_replacing };  // not_replacing: exists when taken

// An open file; closed with it when not closed before.
class fs_file {
 public:
  virtual ~fs_file() = default;
  // Up to `into.size()` bytes from the position reached so far (or from `offset`, which
  // moves no position); 0 at the end.
  virtual fs_result<std::size_t> read(std::span<char> into) = 0;
  virtual fs_result<std::size_t> read_at(std::uint64_t offset, std::span<char> into) = 0;
  // Writes at the end (append, create_new) or the position reached (overwrite); takes
  // at least one byte of `bytes` and says how many, when it does not fail.
  virtual fs_result<std::size_t> write(std::string_view bytes) = 0;
  virtual fs_status sync(sync_kind what) = 0;
  virtual fs_result<fs_info> info() = 0;
  // A lock on the whole file, held until the file is closed: a record lock of the open
  // file on POSIX, LockFileEx on Windows, over the same range, so that the programs of
  // both (Wine's too) and of stations sharing a folder exclude each other. A file open
  // for reading alone holds it shared, one open for writing alone exclusively (POSIX).
  // On Windows it is mandatory: while one program holds it exclusively, no other can
  // read the file. A wait that a signal interrupts fails with fs_errc::interrupted.
  virtual fs_status lock(lock_kind kind, lock_wait wait) = 0;
  // Cuts the file to `length` bytes.
  virtual fs_status cut(std::uint64_t length) = 0;
  // Closes the file now and says whether the close reported an error.
  virtual fs_status close() = 0;
  // Another handle of the same open file, holding its lock as well: the lock goes only
  // when both are closed. A writer keeps one to undo its bytes should the close fail.
  virtual fs_result<std::unique_ptr<fs_file>> duplicate() = 0;
};

// A new file beside another, which takes that one's place by a rename.
struct fs_temporary {
  std::unique_ptr<fs_file> file;
  std::filesystem::path path;
};

class file_system {
 public:
  virtual ~file_system() = default;
  virtual fs_result<std::unique_ptr<fs_file>> open(const std::filesystem::path& path,
                                                   open_mode mode) = 0;
  // A new file beside `path` (in its folder, named after it), open for reading and writing.
  // `like`, when given, is the file it is to replace: the new one gets its permission bits,
  // and its owner where the process may set it (POSIX); else the permissions a new file
  // gets. A failure leaves no file behind.
  virtual fs_result<fs_temporary> create_temporary(const std::filesystem::path& path,
                                                   const fs_info* like) = 0;
  // What the name itself is (a final link is not followed); not_found when nothing.
  virtual fs_result<fs_info> info(const std::filesystem::path& path) = 0;
  // The path that `path` leads to through symbolic links, as the system would follow them
  // (POSIX: not a link that the protection of sticky world-writable folders refuses,
  // link_refused; a loop, link_loop); `path` itself where it is no link, also when nothing
  // is there. Windows opens a link as it opens any file: `path` itself.
  virtual fs_result<std::filesystem::path> resolve(const std::filesystem::path& path) = 0;
  // Whether this user may write the file at `path` (POSIX: access W_OK, for the effective
  // user; Windows: its read-only attribute, which refuses every writer).
  virtual fs_status may_write(const std::filesystem::path& path) = 0;
  // Renames `from` to `to` in one step: replacing, the file at `to` is replaced at once,
  // never missing meanwhile (Windows: tried again while another program holds it for a
  // moment); not replacing, a file at `to` makes it fail.
  virtual fs_status rename(const std::filesystem::path& from, const std::filesystem::path& to,
                           rename_mode mode) = 0;
  // Whether rename() replaces a file that is held open, this process's too. Windows
  // refuses it (access_denied) while any program holds the file: the replacing writer lets
  // go of the old file first.
  virtual bool replaces_open_files() { return true; }
  // Gives the file at `existing` a further name, `name` (a hard link); exists when taken.
  // A file system without such names fails.
  virtual fs_status link(const std::filesystem::path& /*existing*/,
                         const std::filesystem::path& name) {
    return fs_error{fs_errc::other, fs_call::rename, name, 0};
  }
  virtual fs_status remove(const std::filesystem::path& path) = 0;
  // Brings the names in `folder` (empty: the current one) to the disk: a name created,
  // removed or renamed there before the call stays after a power cut. Where the system
  // keeps names so itself (Windows' NTFS journals them), it succeeds.
  virtual fs_status sync_folder(const std::filesystem::path& folder) = 0;
  // The user this process acts on files as, in the numbers of fs_info::owner (POSIX: the
  // effective user; Windows: 0, as every owner reads there).
  virtual std::uint64_t user() { return 0; }
};

// The folder that holds `path`: its parent, "." for a bare name.
inline std::filesystem::path folder_of(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// The operating system's own file system, the one the programs run on.
file_system& system_files();

#endif  // SAFE_FILE_FILE_SYSTEM_H_
