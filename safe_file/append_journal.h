// The append journal: what lets the next program undo an append that was cut short by a
// kill or a power cut, so that a batch is in the record file whole or not at all (the
// rollback journal of a database, for one file that only grows).
//
// Under the file's exclusive lock and before the batch's first byte, the appender writes
// beside the file a journal naming it and the length it had; the journal, and the folder
// that holds its name, reach the disk before the batch is written. After the batch is on
// the disk the journal is removed and the folder synced, and only then is the append
// reported done. Every program that takes the file's lock first finishes an interrupted
// append: a journal for this very file there means that its batch may be in part, so the
// file is cut back to the recorded length and synced, and the journal removed (and the
// folder synced). A program that may not change the file reads only up to that length.
//
// Name: the file's name with "-journal" behind it ("student.txt-journal"), in its folder.
//
// Format: one line of text, at most 128 bytes, of six fields separated by single spaces,
// numbers in decimal without leading zeros:
//   "append-journal 2 <inode> <length> <tail> <fingerprint> <check>\n"
// "append-journal" marks the file, 2 is the format's version, <inode> is the file's (on
// Windows its file index, which is the inode where Wine runs it), <length> is the file's
// length before the batch, <tail> how many of the bytes before that length (at most 64)
// <fingerprint> covers, as the FNV-1a hash (64 bits) of those bytes, and <check> is the
// FNV-1a hash of all the bytes before it; both hashes in 16 lower-case hexadecimal digits.
// Any other bytes (a torn journal, another version, a planted one) are not a journal and
// never cut a file.
//
// The inode and the fingerprint are the file's identity for the journal: they read the
// same to the POSIX and the Windows programs on one folder, and over a remount (no device
// number: the journal stands beside its file). A freed inode given to a new file does not
// make the journal its own unless the new file also holds the very bytes before the
// recorded length; a program that may not read the file goes by the inode alone.
//
// A journal is honoured only when it is a regular file, not a link, that belongs to the
// file's owner or to this user, and names the file by its identity, so that no one can
// plant a journal that cuts another's file. One of the owner or this user that is torn or
// names a file no longer at the name guards nothing and never will (no batch byte is
// written before its journal is whole on the disk): a program that may change the file
// removes it. A journal that cannot be read, another user's, or anything but a regular
// file at the name is not honoured either, and a program that would change the file
// refuses to while it stays (fs_errc::journal_refused): it may guard a batch that its
// owner's next program will cut off, and nothing may be added before that. So does the
// file owner's journal that this user may not remove (in a shared sticky folder), once
// the part of a batch it guards is cut off.
//
// The journal is created readable by every user and writable by its owner alone,
// whatever the umask, so that every user who may write the file can honour it and none
// but its owner can change it.
#ifndef SAFE_FILE_APPEND_JOURNAL_H_
#define SAFE_FILE_APPEND_JOURNAL_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "safe_file/file_recovery.h"
#include "safe_file/file_system.h"

// What a journal records: which file, and the length it had before the batch.
struct journal_entry {
  std::uint64_t inode = 0;
  std::uint64_t length = 0;
  std::uint64_t tail = 0;         // how many bytes before `length` the fingerprint covers
  std::uint64_t fingerprint = 0;  // their FNV-1a hash
  friend bool operator==(const journal_entry&, const journal_entry&) = default;
};

// The entry for a file of inode `inode` that holds `before` ahead of the batch.
journal_entry journal_entry_of(std::uint64_t inode, std::string_view before);

// The journal's name beside the file at `file`.
std::filesystem::path journal_path(const std::filesystem::path& file);

// The journal's bytes for `entry`, and the entry that `bytes` hold (nullopt when they are
// not a whole journal of this version, exactly as journal_encode() writes it).
std::string journal_encode(const journal_entry& entry);
std::optional<journal_entry> journal_decode(std::string_view bytes);

// What finishing an interrupted append left.
struct journal_recovery {
  // Where the file's content ends: its length, or the recorded length of a journal for it
  // that is still there.
  std::uint64_t length = 0;
  // No journal is left that a program would take to cut this file or remove. False only
  // for a program that may not change the file, while such a journal stays.
  bool clear = true;
  // The file was cut back: what was seen of it (its length, its times) is no longer so.
  bool cut = false;
  // What was undone, for the operator.
  file_recovery undone;
};

// Finishes an interrupted append of the file at `path` (links already followed), whose
// lock the caller holds through `file` and which is as `file_info` says. `writable` says
// whether this program may change it through `file`; else nothing is cut or removed, and
// the content ends at the recorded length of a journal for it (`clear` false). An error
// means that the file is not to be read or written: it could not be cut back or synced,
// or the journal could not be read or removed; with `writable`, also a journal stays
// that this program may not honour.
fs_result<journal_recovery> journal_recover(file_system& fs, const std::filesystem::path& path,
                                            const fs_info& file_info, fs_file& file, bool writable);

// Where no file is at `path`, a journal of this user beside it was left for a file that
// is gone since: it is removed, and that brought to the disk, before a new file takes the
// name, which might take the old file's identity too. An error when it could not be.
// `removed`, when given, is set to say so where it was.
fs_status journal_forget(file_system& fs, const std::filesystem::path& path,
                         file_recovery* removed = nullptr);

// The journal of one append, made before its first byte and ended after its last.
class append_journal {
 public:
  // Writes the journal for the file at `path`, open as `file` and as `file_info` says it
  // is under the lock (its length is the one recorded), and brings it and its name to the
  // disk. Where no journal can be made (the folder may not be written, or has no room for
  // a new name), the append goes on without one: active() is false. An error when the journal
  // could be begun but not finished; then none is left.
  static fs_result<append_journal> begin(file_system& fs, const std::filesystem::path& path,
                                         fs_file& file, const fs_info& file_info);

  append_journal(append_journal&& other) noexcept;
  append_journal& operator=(append_journal&&) = delete;
  append_journal(const append_journal&) = delete;
  append_journal& operator=(const append_journal&) = delete;
  // A journal not ended stays, as after a kill: the next program undoes the batch.
  ~append_journal() = default;

  bool active() const { return active_; }

  // Removes the journal and brings that to the disk: called once the batch is on the disk,
  // or once a failed batch is cut back off. An error means that the journal may still be
  // there (or come back after a power cut): the batch must then be cut off, as when it
  // failed, and is not saved. A removal that failed is tried again by the next call.
  fs_status end();

 private:
  append_journal(file_system& fs, std::filesystem::path path, bool active)
      : fs_(&fs), path_(std::move(path)), active_(active) {}

  file_system* fs_;
  std::filesystem::path path_;  // the journal's
  bool active_;
};

#endif  // SAFE_FILE_APPEND_JOURNAL_H_
