// Appending: the file is locked and checked to be still the file of that name (a
// replacing writer may have renamed a new file over it meanwhile; then the new one is
// opened). Its length under the lock is where a failure cuts it back to; a file that this
// append created is removed again instead. The batch is synced, and the folder too when
// the file was created, before the file is closed.
#include "records/file_append.h"

#include <memory>
#include <span>
#include <utility>

#include "records/file_open.h"
#include "records/interruptions.h"

namespace {

// The file at `path` opened for appending, and for reading where this user may read a
// regular file; anything else is opened for writing alone (a FIFO opened for reading as
// well would take in the batch itself).
// `mode` is set to the mode it was opened in.
fs_result<std::unique_ptr<fs_file>> open_to_append(file_system& fs, const std::filesystem::path& path,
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
// read (the user may not read the file) is taken for one.
bool ends_in_line_break(fs_file& file, std::uint64_t size) {
  if (size == 0) return true;
  char last = '\n';
  fs_result<std::size_t> got = file.read_at(size - 1, std::span<char>(&last, 1));
  return !got || *got != 1 || last == '\n';
}

// Cuts the file back to `size` and makes that stick; a file this append created is
// removed again. Should the disk refuse even that, nothing is left to try.
void roll_back(fs_file& file, file_system& fs, const std::filesystem::path& path,
               std::uint64_t size, bool created) {
  if (created) {
    fs.remove(path);
    return;
  }
  file.cut(size);
  file.sync(sync_kind::data);
}

}  // namespace

fs_status file_append(const std::filesystem::path& path, const byte_writer& write,
                      file_system& fs) {
  interruption_hold hold;
  fs_result<std::filesystem::path> resolved = fs.resolve(path);
  if (!resolved) return resolved.error();
  const std::filesystem::path& target = *resolved;
  constexpr int kMostTries = 100;  // each try lost to a replacing writer's rename
  bool readable = true;  // false once the name turned out to be no regular file
  for (int tries = 0; tries < kMostTries; ++tries) {
    bool created = false;
    open_mode mode = readable ? open_mode::append : open_mode::append_only;
    fs_result<std::unique_ptr<fs_file>> opened = open_to_append(fs, target, mode);
    if (!opened && opened.error().kind == fs_errc::not_found) {
      mode = open_mode::create_new;
      opened = fs.open(target, mode);
      if (!opened && opened.error().kind == fs_errc::exists) continue;  // created meanwhile
      created = true;
    }
    if (!opened) return opened.error();
    fs_result<fs_info> status = (*opened)->info();
    if (!status) return status.error();
    if (status->what != fs_info::kind::regular) {
      if (mode == open_mode::append) {  // a regular file a moment ago
        readable = false;
        continue;
      }
      return write_in_place(std::move(*opened), write, target);
    }
    fs_file& file = **opened;
    if (fs_status locked = file.lock(lock_kind::exclusive, lock_wait::wait); !locked) return locked;
    if (!still_named(fs, file, target)) continue;
    status = file.info();
    if (!status) return status.error();
    const std::uint64_t before = status->identity.size;

    file_sink out(file);
    prefixed_sink sink(out, ends_in_line_break(file, before) ? "" : "\n");
    fs_status written = writer_status(write(sink), out, target);
    if (written) written = file.sync(sync_kind::data);
    if (written && created) written = fs.sync_folder(target.parent_path());
    // The lock and the way back stay with a copy of the handle until the close of the
    // one the batch went through is known to have worked. Then the batch is synced and
    // closed: the copy has nothing left to write, and its close only lets the lock go,
    // so its failure is none of the batch's (nor could anything undo the batch after it,
    // the lock being gone).
    fs_result<std::unique_ptr<fs_file>> keep = file.duplicate();
    if (written && !keep) written = keep.error();
    if (written) written = file.close();
    if (!written) roll_back(keep ? **keep : file, fs, target, before, created);
    if (keep) (*keep)->close();
    return written;
  }
  return fs_error{fs_errc::changed, fs_call::open, target, 0};
}
