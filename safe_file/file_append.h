// Appending to a file so that a batch is in it whole, as one run of bytes, or not at all,
// also when the program is killed or the power goes: the append journal beside the file
// (safe_file/append_journal.h) lets the next program to take the file's lock cut off a batch
// cut short. Programs appending at the same time take turns (the exclusive lock on the
// file); bytes that could not all be written, synced and closed are cut off again, back to
// the length the file had when this program's turn began, so bytes another program wrote
// stay. A file that does not end in a line break, or whose last byte cannot be read, gets
// one before the new bytes. The new bytes are on the disk before success is reported. The
// wait for the lock ends at an interruption; from the lock on, interruptions wait until
// the append is done or undone (safe_file/interruptions.h); a file-size limit is a failed
// write.
#ifndef SAFE_FILE_FILE_APPEND_H_
#define SAFE_FILE_FILE_APPEND_H_

#include <filesystem>

#include "safe_file/file_recovery.h"
#include "safe_file/file_stream.h"
#include "safe_file/file_system.h"

// Opens `path` for appending, creating it when it is missing (also the missing file a
// symbolic link names), and appends what `bytes` gives, read to its end. A device or a
// pipe is written as it is, without a lock or a way back. Fails when the file cannot be
// opened, written, synced or closed, or when `bytes` failed; a regular
// file then holds what it held before. `recovered`, when given, is set to what was undone
// of an append that another program left cut short.
fs_status file_append(const std::filesystem::path& path, byte_source& bytes, file_system& fs,
                      file_recovery* recovered = nullptr);

#endif  // SAFE_FILE_FILE_APPEND_H_
