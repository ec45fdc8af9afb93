// Opening the record file as its routines do: its symbolic links followed as the system
// follows them (not one planted in a shared sticky folder by another user), and a regular
// file taken under the lock on the whole of it that every program takes: exclusive to
// change the file, shared to read it, so that no reader sees half a batch.
#ifndef RECORDS_FILE_OPEN_H_
#define RECORDS_FILE_OPEN_H_

#include <filesystem>
#include <memory>

#include "records/file_identity.h"
#include "records/file_system.h"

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
  // short and could not be finished here (records/append_journal.h).
  std::uint64_t length = 0;
  bool clear = true;  // false while such an append is still to be finished
  fs_status error;    // why it is unreadable
};
opened_file file_open_to_load(const std::filesystem::path& path, file_system& fs);

// Takes the lock on the open regular file `file` (at `path`), waiting for another
// program's to go. An interruption ends the wait (records/interruptions.h): then it fails
// with fs_errc::interrupted, holding no lock that it took.
fs_status lock_waiting(fs_file& file, lock_kind kind, const std::filesystem::path& path);

// Whether the name `path` still names `file` (false when it is gone or names another file,
// as after a replacing writer's rename over it).
bool still_named(file_system& fs, fs_file& file, const std::filesystem::path& path);

#endif  // RECORDS_FILE_OPEN_H_
