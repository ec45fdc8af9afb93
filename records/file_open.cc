#include "records/file_open.h"

#include <utility>

#include "records/append_journal.h"
#include "records/interruptions.h"

namespace {

// Under the shared lock: an append cut short is finished through a handle that may write
// the file, where this user may; else only its batch is not to be read. Readers at the same
// time read no further than its start either way.
fs_result<journal_recovery> finish_append(file_system& fs, const std::filesystem::path& path,
                                          const fs_info& info) {
  fs_result<journal_recovery> found = journal_recover(fs, path, info, nullptr);
  if (!found || found->clear) return found;
  fs_result<std::unique_ptr<fs_file>> writable = fs.open(path, open_mode::append);
  if (!writable) return found;
  fs_result<fs_info> same = (*writable)->info();
  if (!same || same->identity.device != info.identity.device ||
      same->identity.inode != info.identity.inode) {
    return found;
  }
  fs_result<journal_recovery> finished = journal_recover(fs, path, info, writable->get());
  return finished ? finished : found;
}

}  // namespace

opened_file file_open_to_load(const std::filesystem::path& path, file_system& fs) {
  opened_file opened;
  fs_result<std::filesystem::path> target = fs.resolve(path);
  if (!target) {
    opened.error = target.error();
    return opened;
  }
  fs_result<std::unique_ptr<fs_file>> file = fs.open(*target, open_mode::read);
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
    opened.error = fs_error{fs_errc::not_regular, fs_call::open, *target, 0};
    return opened;
  }
  // The identity is taken under the lock: no append or replacement is under way.
  fs_status locked = lock_waiting(**file, lock_kind::shared, *target);
  if (locked) info = (*file)->info();
  if (!locked || !info) {
    opened.error = locked ? info.error() : locked.error();
    return opened;
  }
  fs_result<journal_recovery> recovered = finish_append(fs, *target, *info);
  if (!recovered) {
    opened.error = recovered.error();
    return opened;
  }
  if (recovered->cut) info = (*file)->info();
  if (!info) {
    opened.error = info.error();
    return opened;
  }
  opened.what = opened_file::status::opened;
  opened.identity = info->identity;
  opened.length = recovered->length;
  opened.file = std::move(*file);
  return opened;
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
