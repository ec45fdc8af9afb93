// Opening the record file as its routines do: its symbolic links followed as the system
// follows them (not one planted in a shared sticky folder by another user), and a regular
// file taken under the lock on the whole of it that every program takes: exclusive to
// change the file, shared to read it, so that no reader sees half a batch.
//
// The load, the append and the replacement come in through one door, open_locked(): it
// opens the file as the work needs, checks what it is, locks it, makes sure that the name
// still leads to the locked file (a replacing writer may have renamed a new one over it
// meanwhile: then the new one is taken), and finishes an append that another program left
// cut short (safe_file/append_journal.h). What the journal beside the file means is decided
// there alone.
#ifndef SAFE_FILE_FILE_OPEN_H_
#define SAFE_FILE_FILE_OPEN_H_

#include <cstdint>
#include <filesystem>
#include <memory>

#include "safe_file/file_identity.h"
#include "safe_file/file_recovery.h"
#include "safe_file/file_system.h"
#include "safe_file/interruptions.h"

// What the file is opened for.
enum class file_work {
  load,     // reading, under the shared lock; opened to be changed as well, under the
            // exclusive lock, only where an append cut short is to be finished
  append,   // adding at its end, under the exclusive lock, created where it is missing;
            // opened for writing alone where it may not be read, or is no regular file
  replace,  // a new content renamed over it, under the exclusive lock; read where it may
            // not be written, so that the refusal says why
};

struct locked_file {
  enum class status {
    opened,       // a regular file, locked
    missing,      // no file at the name
    not_regular,  // something else, opened but not locked (a device, a FIFO, a folder)
  };
  status what = status::missing;
  std::unique_ptr<fs_file> file;  // when opened or not_regular
  fs_info info;                   // the file as it is under the lock, once recovered
  bool readable = false;          // opened for reading
  bool writable = false;          // opened for writing
  bool created = false;           // the append's open created it
  // Where its content ends: short of its length where an append was cut short and could
  // not be finished here (the journal's recorded length).
  std::uint64_t length = 0;
  bool clear = true;  // false while such an append is still to be finished
  // What was undone of another program's append before this one's work.
  file_recovery recovered;
  // From the lock on, for the work that changes the file: interruptions wait until it is
  // done or undone (the wait for the lock could be interrupted).
  std::unique_ptr<interruption_hold> hold;
};

// The file at `target` (its links followed already) for `work`. Fails when it cannot be
// opened or locked, when its journal could not be finished, or when it stays one that
// this program may not honour while it would change the file; also when the name was
// taken by another file at every one of many tries.
fs_result<locked_file> open_locked(file_system& fs, const std::filesystem::path& target,
                                   file_work work);

// The regular file at `path`, opened for reading under the shared lock. An append that
// was cut short is finished first where this user may write the file: then the file is
// opened for writing too, under the exclusive lock. A character device is not read (it
// holds no content: /dev/zero would never end); anything else (a FIFO, a directory, a
// link not followed or a loop, a file that may not be read) is `unreadable`. Opening
// reads nothing and does not block on a FIFO.
struct opened_file {
  enum class status { opened, missing, device, unreadable };
  status what = status::unreadable;
  std::unique_ptr<fs_file> file;  // when opened
  file_identity identity;         // when opened: the file as it was opened
  // When opened: where its content ends, short of its length where an append was cut
  // short and could not be finished here (safe_file/append_journal.h).
  std::uint64_t length = 0;
  bool clear = true;  // false while such an append is still to be finished
  fs_status error;    // why it is unreadable
  file_recovery recovered;
};
opened_file file_open_to_load(const std::filesystem::path& path, file_system& fs);

// Takes the lock on the open regular file `file` (at `path`), waiting for another
// program's to go. An interruption ends the wait (safe_file/interruptions.h): then it fails
// with fs_errc::interrupted, holding no lock that it took.
fs_status lock_waiting(fs_file& file, lock_kind kind, const std::filesystem::path& path);

// Whether the name `path` still names `file` (false when it is gone or names another file,
// as after a replacing writer's rename over it).
bool still_named(file_system& fs, fs_file& file, const std::filesystem::path& path);
// The same for the file that `identity` was taken of.
bool names_file(file_system& fs, const std::filesystem::path& path, const file_identity& identity);

#endif  // SAFE_FILE_FILE_OPEN_H_
