// Appending: the file comes through the door (safe_file/file_open.h): locked, still the
// file of that name, an append another program left cut short finished. Its length under
// the lock is what the journal records and where a failure cuts it back to; a file that
// this append created and that is still empty then is removed again. The journal is on
// the disk before the batch's first byte, the batch before the journal is removed, and the
// removal before success is reported.
#include "safe_file/file_append.h"

#include <memory>
#include <span>
#include <utility>

#include "safe_file/append_journal.h"
#include "safe_file/file_open.h"
#include "safe_file/interruptions.h"

namespace {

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

fs_status file_append(const std::filesystem::path& path, byte_source& bytes, file_system& fs,
                      file_recovery* recovered) {
  fs_result<std::filesystem::path> resolved = fs.resolve(path);
  if (!resolved) return resolved.error();
  const std::filesystem::path& target = *resolved;
  fs_result<locked_file> found = open_locked(fs, target, file_work::append);
  if (!found) return found.error();
  if (found->what == locked_file::status::not_regular) {
    interruption_hold hold;
    return write_in_place(std::move(found->file), bytes, target);
  }
  if (recovered) *recovered = found->recovered;
  fs_file& file = *found->file;
  const bool created = found->created;
  const std::uint64_t before = found->info.identity.size;
  fs_result<append_journal> journal = append_journal::begin(fs, target, file, found->info);
  if (!journal) {
    roll_back(file, fs, target, before, created);
    return journal.error();
  }

  file_sink out(file);
  prefixed_sink sink(out, ends_in_line_break(file, before) ? "" : "\n");
  fs_status written = writer_status(write_all(bytes, sink), out, target);
  if (written) written = file.sync(sync_kind::data);
  // Making the journal synced the folder, and with it the file's name.
  if (written && created && !journal->active()) written = fs.sync_folder(target.parent_path());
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
