#include "safe_file/file_open.h"

#include <utility>

#include "safe_file/append_journal.h"

namespace {

// One try at the door: the file found, or another try to make (the name changed under it).
enum class tried { found, again };

// The file at `target` opened for `work`: the first of the modes the work takes that the
// system allows. `found.created` is set when this open made the file, `regular` false
// once the name turned out to be no regular file (an append then writes alone).
fs_result<std::unique_ptr<fs_file>> open_for(file_system& fs, const std::filesystem::path& target,
                                             file_work work, lock_kind lock, bool regular,
                                             locked_file& found) {
  fs_result<fs_info> named = fs.info(target);
  const bool is_regular = named && named->what == fs_info::kind::regular;
  fs_result<std::unique_ptr<fs_file>> opened =
      fs_error{fs_errc::access_denied, fs_call::open, target, 0};
  found.readable = true;
  found.writable = false;
  switch (work) {
    case file_work::load:
    case file_work::replace:
      // Opened for writing too only to change a regular file; else read, so that a file
      // this user may not write is still seen, or written alone where it may not be read.
      if (lock == lock_kind::exclusive && is_regular) opened = fs.open(target, open_mode::append);
      found.writable = opened.ok();
      if (!opened) opened = fs.open(target, open_mode::read);
      if (!opened && work == file_work::replace && opened.error().kind == fs_errc::access_denied) {
        found.readable = false;
        opened = fs.open(target, open_mode::append_only);
      }
      return opened;
    case file_work::append: {
      // A FIFO opened for reading as well would take in the batch itself.
      const bool readable = regular && (!named || is_regular);
      opened = fs.open(target, readable ? open_mode::append : open_mode::append_only);
      if (!opened && readable && opened.error().kind == fs_errc::access_denied) {
        opened = fs.open(target, open_mode::append_only);
        found.readable = false;
      } else {
        found.readable = readable;
      }
      if (!opened && opened.error().kind == fs_errc::not_found) {
        opened = fs.open(target, open_mode::create_new);
        found.created = opened.ok();
        found.readable = true;
      }
      found.writable = opened.ok();
      return opened;
    }
  }
  return opened;
}

fs_result<tried> try_once(file_system& fs, const std::filesystem::path& target, file_work work,
                          lock_kind lock, bool& regular, locked_file& found) {
  found = locked_file{};
  fs_result<std::unique_ptr<fs_file>> opened = open_for(fs, target, work, lock, regular, found);
  if (!opened) {
    if (opened.error().kind == fs_errc::exists) return tried::again;  // created meanwhile
    // An append creates a missing file: not found then, its folder is missing.
    if (opened.error().kind != fs_errc::not_found || work == file_work::append) {
      return opened.error();
    }
    found.what = locked_file::status::missing;
    return tried::found;
  }
  found.file = std::move(*opened);
  fs_result<fs_info> info = found.file->info();
  if (!info) return info.error();
  found.info = *info;
  if (info->what != fs_info::kind::regular) {
    if (work == file_work::append && regular && found.readable) {  // regular a moment ago
      regular = false;
      return tried::again;
    }
    found.what = locked_file::status::not_regular;
    return tried::found;
  }
  if (fs_status locked = lock_waiting(*found.file, lock, target); !locked) return locked.error();
  // Held once the lock is taken: the wait for it can be interrupted, the change cannot.
  if (lock == lock_kind::exclusive) found.hold = std::make_unique<interruption_hold>();
  if (!still_named(fs, *found.file, target)) return tried::again;
  info = found.file->info();
  if (!info) return info.error();
  fs_result<journal_recovery> recovered =
      journal_recover(fs, target, *info, *found.file, found.writable);
  if (!recovered) return recovered.error();
  if (recovered->cut) info = found.file->info();
  if (!info) return info.error();
  found.what = locked_file::status::opened;
  found.info = *info;
  found.length = recovered->length;
  found.clear = recovered->clear;
  found.recovered = recovered->undone;
  return tried::found;
}

// The door for one lock: tries again while the name is taken by another file meanwhile.
fs_result<locked_file> open_under(file_system& fs, const std::filesystem::path& target,
                                  file_work work, lock_kind lock) {
  constexpr int kMostTries = 100;  // each try lost to another writer's rename
  bool regular = true;
  locked_file found;
  for (int tries = 0; tries < kMostTries; ++tries) {
    fs_result<tried> done = try_once(fs, target, work, lock, regular, found);
    if (!done) return done.error();
    if (*done == tried::found) return found;
  }
  return fs_error{fs_errc::changed, fs_call::open, target, 0};
}

}  // namespace

fs_result<locked_file> open_locked(file_system& fs, const std::filesystem::path& target,
                                   file_work work) {
  if (work != file_work::load) return open_under(fs, target, work, lock_kind::exclusive);
  fs_result<locked_file> shared = open_under(fs, target, work, lock_kind::shared);
  if (!shared || shared->clear) return shared;
  // An append cut short, or a journal that guards nothing: finished under the exclusive
  // lock where this user may write the file (the shared one going first), else read only
  // up to where its batch began.
  shared->file.reset();
  fs_result<locked_file> finished = open_under(fs, target, work, lock_kind::exclusive);
  if (finished && finished->what == locked_file::status::opened && finished->clear) {
    finished->hold.reset();
    return finished;
  }
  if (finished) *finished = locked_file{};  // its lock goes first
  return open_under(fs, target, work, lock_kind::shared);
}

opened_file file_open_to_load(const std::filesystem::path& path, file_system& fs) {
  opened_file opened;
  fs_result<std::filesystem::path> target = fs.resolve(path);
  if (!target) {
    opened.error = target.error();
    return opened;
  }
  fs_result<locked_file> found = open_locked(fs, *target, file_work::load);
  if (!found) {
    opened.error = found.error();
    return opened;
  }
  switch (found->what) {
    case locked_file::status::missing: opened.what = opened_file::status::missing; return opened;
    case locked_file::status::not_regular:
      if (found->info.what == fs_info::kind::device) {
        opened.what = opened_file::status::device;
      } else {
        opened.error = fs_error{fs_errc::not_regular, fs_call::open, *target, 0};
      }
      return opened;
    case locked_file::status::opened: break;
  }
  opened.what = opened_file::status::opened;
  opened.identity = found->info.identity;
  opened.length = found->length;
  opened.clear = found->clear;
  opened.recovered = found->recovered;
  opened.file = std::move(found->file);
  return opened;
}

bool still_named(file_system& fs, fs_file& file, const std::filesystem::path& path) {
  fs_result<fs_info> open_file = file.info();
  return open_file && names_file(fs, path, open_file->identity);
}

bool names_file(file_system& fs, const std::filesystem::path& path, const file_identity& identity) {
  fs_result<fs_info> named = fs.info(path);
  return named && same_file(named->identity, identity);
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
