// Appending: the file is locked and checked to be still the file of that name (a
// replacing writer may have renamed a new file over it meanwhile; then the new one is
// opened). An append another program left cut short is finished first. Its length under
// the lock is what the journal records and where a failure cuts it back to; a file that
// this append created and that is still empty then is removed again. The journal is on
// the disk before the batch's first byte, the batch before the journal is removed, and the
// removal before success is reported.
#include "records/file_append.h"

#include <memory>
#include <span>
#include <utility>

#include "records/append_journal.h"
#include "records/file_open.h"
#include "records/interruptions.h"

namespace {

// The file at `path` opened for appending, and for reading where this user may read a
// regular file; anything else is opened for writing alone (a FIFO opened for reading as
// well would take in the batch itself).
// `mode` is set to the mode it was opened in.
fs_result<std::unique_ptr<fs_file>> open_to_append(file_system& fs,
                                                   const std::filesystem::path& path,
                                                   open_mode& mode) {
  fs_result<fs_info> named = fs.info(path);
  if (named && named->what != fs_info::kind::regular) mode = open_mode::append_only;
  fs_result<std::unique_ptr<fs_file>> opened = fs.open(path, mode);
  if (!opened && mode == open_mode::append && opened.error().kind == fs_errc::access_denied) {
    mode = open_mode::append_only;
    opened = fs.open(path, mode);
  }
  return opened;
}

// Whether the file, `size` bytes long, ends in a line break. A last byte that cannot be
// read (the user may not read the file) is taken for none: an empty line is white space
// to every reader, two records on one line are one wrong record.
bool ends_in_line_break(fs_file& file, std::uint64_t size) {
  if (size == 0) return true;
  char last = '\0';
  fs_result<std::size_t> got = file.read_at(size - 1, std::span<char>(&last, 1));
  return got && *got == 1 && last == '\n';
}

// Cuts the file back to `size` and makes that stick; a file this append created that is
// empty again is removed. False when the disk refused: then the file may still hold the
// batch, and only the journal can undo it.
bool roll_back(fs_file& file, file_system& fs, const std::filesystem::path& path,
               std::uint64_t size, bool created) {
  if (!file.cut(size) || !file.sync(sync_kind::data)) return false;
  if (created && size == 0) (void)fs.remove(path);
  return true;
}

}  // namespace

fs_status file_append(const std::filesystem::path& path, const byte_writer& write,
                      file_system& fs) {
  fs_result<std::filesystem::path> resolved = fs.resolve(path);
  if (!resolved) return resolved.error();
  const std::filesystem::path& target = *resolved;
  constexpr int kMostTries = 100;  // each try lost to a replacing writer's rename
  bool readable = true;            // false once the name turned out to be no regular file
  bool named = false;              // a try made the name, which a folder sync is to keep
  for (int tries = 0; tries < kMostTries; ++tries) {
    bool created = false;
    open_mode mode = readable ? open_mode::append : open_mode::append_only;
    fs_result<std::unique_ptr<fs_file>> opened = open_to_append(fs, target, mode);
    if (!opened && opened.error().kind == fs_errc::not_found) {
      mode = open_mode::create_new;
      opened = fs.open(target, mode);
      if (!opened && opened.error().kind == fs_errc::exists) continue;  // created meanwhile
      created = true;
      named = named || opened.ok();
    }
    if (!opened) return opened.error();
    fs_result<fs_info> status = (*opened)->info();
    if (!status) return status.error();
    if (status->what != fs_info::kind::regular) {
      if (mode == open_mode::append) {  // a regular file a moment ago
        readable = false;
        continue;
      }
      interruption_hold hold;
      return write_in_place(std::move(*opened), write, target);
    }
    fs_file& file = **opened;
    if (fs_status locked = lock_waiting(file, lock_kind::exclusive, target); !locked) return locked;
    // Held once the lock is taken: the wait for it can be interrupted, the append cannot.
    interruption_hold hold;
    if (!still_named(fs, file, target)) continue;
    status = file.info();
    if (!status) return status.error();
    fs_result<journal_recovery> recovered = journal_recover(fs, target, *status, file, true);
    if (!recovered) return recovered.error();
    if (recovered->cut) status = file.info();
    if (!status) return status.error();
    const std::uint64_t before = status->identity.size;
    fs_result<append_journal> journal = append_journal::begin(fs, target, file, *status);
    if (!journal) {
      roll_back(file, fs, target, before, created);
      return journal.error();
    }

    file_sink out(file);
    prefixed_sink sink(out, ends_in_line_break(file, before) ? "" : "\n");
    fs_status written = writer_status(write(sink), out, target);
    if (written) written = file.sync(sync_kind::data);
    // Making the journal synced the folder, and with it the file's name.
    if (written && named && !journal->active()) written = fs.sync_folder(target.parent_path());
    // The lock and the way back stay with a copy of the handle until the close of the
    // one the batch went through is known to have worked. Then the batch is synced and
    // closed: the copy has nothing left to write, and its close only lets the lock go,
    // so its failure is none of the batch's (nor could anything undo the batch after it,
    // the lock being gone).
    fs_result<std::unique_ptr<fs_file>> keep = file.duplicate();
    if (written && !keep) written = keep.error();
    if (written) written = file.close();
    // The batch is saved once its journal is gone for good.
    if (written) written = journal->end();
    // A journal that stays after a failed roll-back undoes the batch at the next lock.
    if (!written && roll_back(keep ? **keep : file, fs, target, before, created)) journal->end();
    if (keep) (*keep)->close();
    return written;
  }
  return fs_error{fs_errc::changed, fs_call::open, target, 0};
}
