#include "records/file_open.h"

#include <utility>

#include "records/append_journal.h"
#include "records/interruptions.h"

namespace {

// The regular file at `target` opened in `mode` and locked `kind`, an append cut short
// finished where the file is open to be written (`mode` append, under the exclusive lock).
opened_file open_locked(const std::filesystem::path& target, file_system& fs, open_mode mode,
                        lock_kind kind) {
  opened_file opened;
  fs_result<std::unique_ptr<fs_file>> file = fs.open(target, mode);
  if (!file) {
    if (file.error().kind == fs_errc::not_found) {
      opened.what = opened_file::status::missing;
    } else {
      opened.error = file.error();
    }
    return opened;
  }
  fs_result<fs_info> info = (*file)->info();
  if (!info) {
    opened.error = info.error();
    return opened;
  }
  if (info->what == fs_info::kind::device) {
    opened.what = opened_file::status::device;
    return opened;
  }
  if (info->what != fs_info::kind::regular) {
    opened.error = fs_error{fs_errc::not_regular, fs_call::open, target, 0};
    return opened;
  }
  // The identity is taken under the lock: no append or replacement is under way.
  fs_status locked = lock_waiting(**file, kind, target);
  if (locked) info = (*file)->info();
  if (!locked || !info) {
    opened.error = locked ? info.error() : locked.error();
    return opened;
  }
  const bool writable = mode == open_mode::append;
  fs_result<journal_recovery> recovered = journal_recover(fs, target, *info, **file, writable);
  if (recovered && recovered->cut) info = (*file)->info();
  if (!recovered || !info) {
    opened.error = recovered ? info.error() : recovered.error();
    return opened;
  }
  opened.what = opened_file::status::opened;
  opened.identity = info->identity;
  opened.length = recovered->length;
  opened.clear = recovered->clear;
  opened.file = std::move(*file);
  return opened;
}

}  // namespace

opened_file file_open_to_load(const std::filesystem::path& path, file_system& fs) {
  fs_result<std::filesystem::path> target = fs.resolve(path);
  if (!target) {
    opened_file opened;
    opened.error = target.error();
    return opened;
  }
  opened_file opened = open_locked(*target, fs, open_mode::read, lock_kind::shared);
  if (opened.what != opened_file::status::opened || opened.clear) return opened;
  // An append cut short: finished under the exclusive lock where this user may write the
  // file (the shared one going first), else read only up to where its batch began.
  opened.file.reset();
  opened_file finished = open_locked(*target, fs, open_mode::append, lock_kind::exclusive);
  if (finished.what == opened_file::status::opened && finished.clear) return finished;
  finished.file.reset();
  return open_locked(*target, fs, open_mode::read, lock_kind::shared);
}

bool still_named(file_system& fs, fs_file& file, const std::filesystem::path& path) {
  fs_result<fs_info> open_file = file.info();
  fs_result<fs_info> named = fs.info(path);
  return open_file && named && open_file->identity.device == named->identity.device &&
         open_file->identity.inode == named->identity.inode;
}

fs_status lock_waiting(fs_file& file, lock_kind kind, const std::filesystem::path& path) {
  interruptible_wait wait;
  for (;;) {
    if (wait.interrupted()) return fs_error{fs_errc::interrupted, fs_call::lock, path, 0};
    fs_status locked = file.lock(kind, lock_wait::wait);
    // Also when the lock came: an interruption just before the wait began ends it here.
    if (wait.interrupted()) return fs_error{fs_errc::interrupted, fs_call::lock, path, 0};
    if (locked || locked.error().kind != fs_errc::interrupted) return locked;
  }
}
