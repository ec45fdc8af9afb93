/*
 * Wraps an in-memory disk so that file system calls and calls on opened files are logged and can
 * be made to fail at a chosen point. The methods that act for a caller first go through enter(),
 * which appends to the log, runs any slipped-in work, and gives a verdict; without an error in it,
 * the call is passed on to the disk or to the wrapped file. Files handed out share the file
 * system's log and plan, so counts run across all of them. A plan strikes at most once, while a
 * power cut lasts until restart().
 */
#include "support/faulty_file_system.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace support {

namespace fs = std::filesystem;

// A fault can be planned by position without knowing which call will stand there, so enter() asks
// this once the call has come. The errors and the power cuts fit any call: a power cut fits a
// read, a short write does not.
bool fault_fits(fault what, fs_call call) {
  if (what == fault::rename_loses_target) return call == fs_call::rename;
  return call == fs_call::write ||
         (what != fault::short_write && what != fault::short_write_then_no_space);
}

// Error faults are named by the errno that enter() puts in the failure, the others by what
// happens.
std::string fault_name(fault what) {
  switch (what) {
    case fault::io_error: return "EIO";
    case fault::no_space: return "ENOSPC";
    case fault::too_large: return "EFBIG";
    case fault::interrupted: return "EINTR";
    case fault::access_denied: return "EACCES";
    case fault::short_write: return "a short write";
    case fault::short_write_then_no_space: return "a short write, then ENOSPC";
    case fault::power_cut_lose_unsynced: return "a power cut losing the unsynced bytes";
    case fault::power_cut_keep_half: return "a power cut keeping half the unsynced bytes";
    case fault::rename_loses_target: return "a rename that loses its target";
  }
  return "?";
}

std::string call_name(fs_call call) {
  switch (call) {
    case fs_call::open: return "open";
    case fs_call::read: return "read";
    case fs_call::write: return "write";
    case fs_call::sync: return "sync";
    case fs_call::info: return "info";
    case fs_call::lock: return "lock";
    case fs_call::cut: return "cut";
    case fs_call::close: return "close";
    case fs_call::duplicate: return "duplicate";
    case fs_call::resolve: return "resolve";
    case fs_call::may_write: return "may_write";
    case fs_call::create_temporary: return "create_temporary";
    case fs_call::rename: return "rename";
    case fs_call::remove: return "remove";
    case fs_call::sync_folder: return "sync_folder";
  }
  return "?";
}

// An open file of the memory file system whose every call passes the faults first.
class faulty_file_system::faulty_file final : public fs_file {
 public:
  // The file keeps a reference to the file system and uses it in its calls, so the file system
  // must outlive each file it hands out.
  faulty_file(faulty_file_system& files, std::unique_ptr<fs_file> file, fs::path path)
      : files_(files), file_(std::move(file)), path_(std::move(path)) {}

  fs_result<std::size_t> read(std::span<char> into) override {
    if (verdict said = files_.enter(fs_call::read, path_); said.error) return *said.error;
    return file_->read(into);
  }
  // Counted as a read like the one above: after one read() and one read_at(), the next of either
  // is the third read.
  fs_result<std::size_t> read_at(std::uint64_t offset, std::span<char> into) override {
    if (verdict said = files_.enter(fs_call::read, path_); said.error) return *said.error;
    return file_->read_at(offset, into);
  }
  fs_result<std::size_t> write(std::string_view bytes) override {
    verdict said = files_.enter(fs_call::write, path_);
    if (said.error) return *said.error;
    // Half, rounded down, but at least one byte, so that a write of something makes progress: 10
    // bytes become 5, 5 become 2, 1 stays 1. An empty write stays empty. The caller learns of the
    // shortfall only from the count returned.
    if (said.short_write) bytes = bytes.substr(0, std::max<std::size_t>(1, bytes.size() / 2));
    return file_->write(bytes);
  }
  fs_status sync(sync_kind what) override {
    if (verdict said = files_.enter(fs_call::sync, path_); said.error) return *said.error;
    return file_->sync(what);
  }
  fs_result<fs_info> info() override {
    if (verdict said = files_.enter(fs_call::info, path_); said.error) return *said.error;
    return file_->info();
  }
  fs_status lock(lock_kind kind, lock_wait wait) override {
    if (verdict said = files_.enter(fs_call::lock, path_); said.error) return *said.error;
    // Comes after the verdict, so a lock that is made to fail does not run the hook. Unlike the
    // work given to before(), the hook stays set and runs again at the next lock.
    if (files_.before_lock_) files_.before_lock_(kind);
    return file_->lock(kind, wait);
  }
  fs_status cut(std::uint64_t length) override {
    if (verdict said = files_.enter(fs_call::cut, path_); said.error) return *said.error;
    return file_->cut(length);
  }
  // A close that fails still closes, as the system's does.
  fs_status close() override {
    // The verdict comes before the real close, so slipped-in work and a power cut find the file
    // still open. A planned error then takes precedence over whatever the real close returned.
    verdict said = files_.enter(fs_call::close, path_);
    fs_status closed = file_->close();
    if (said.error) return *said.error;
    return closed;
  }
  fs_result<std::unique_ptr<fs_file>> duplicate() override {
    if (verdict said = files_.enter(fs_call::duplicate, path_); said.error) return *said.error;
    fs_result<std::unique_ptr<fs_file>> copy = file_->duplicate();
    if (!copy) return copy;
    // The copy is wrapped too, under the same path; otherwise its calls would reach the disk
    // unlogged and could not be failed.
    return files_.wrap(std::move(*copy), path_);
  }

 private:
  faulty_file_system& files_;
  std::unique_ptr<fs_file> file_;
  fs::path path_;
};

// Replaces any plan not yet struck, but keeps the log. With two writes already logged, `nth` 2 can
// no longer strike and 3 means the next write.
void faulty_file_system::fail(fs_call call, int nth, fault what) {
  plan_ = planned{call, nth, what};
  struck_ = false;
}

void faulty_file_system::fail_at(int position, fault what) {
  plan_ = planned{std::nullopt, position, what};
  struck_ = false;
}

void faulty_file_system::before(fs_call call, int nth, std::function<void()> meanwhile) {
  other_ = slipped_in{call, nth, std::move(meanwhile)};
}

// Leaves the power as it is: after a cut, calls go on failing until restart(). The before_lock()
// hook stays as well.
void faulty_file_system::clear() {
  calls_.clear();
  plan_.reset();
  other_.reset();
  struck_ = false;
  next_write_full_ = false;
}

// Keeps the log and any plan, so counts run on from before the cut unless clear() is called too.
void faulty_file_system::restart() {
  powered_ = true;
  next_write_full_ = false;
}

int faulty_file_system::count(fs_call call) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                        [call](const logged_call& c) { return c.call == call; }));
}

// Logging comes first, so the counts compared below already include this call, which is why `nth`
// starts from 1. Slipped-in work runs next, even with the power off, and only then is the call's
// own fate decided.
faulty_file_system::verdict faulty_file_system::enter(fs_call call, const fs::path& path) {
  calls_.push_back({call, path});
  if (other_ && other_->call == call && count(call) == other_->nth) {
    // Taken out and dropped before it runs, so the work cannot set itself off again. Calls it
    // makes through this object would be logged and shift the counts that the plan is compared
    // with.
    std::function<void()> meanwhile = std::move(other_->meanwhile);
    other_.reset();
    meanwhile();
  }
  const auto failure = [&](fs_errc kind, int code) {
    return verdict{fs_error{kind, call, path, code}, false};
  };
  if (!powered_) return failure(fs_errc::other, EIO);
  // Strikes the next write to any file, not just the one written short; other calls in between
  // leave it waiting.
  if (call == fs_call::write && next_write_full_) {
    next_write_full_ = false;
    return failure(fs_errc::no_space, ENOSPC);
  }
  if (!plan_) return {};
  // For example, after open, write, write, sync, a plan for the second write has struck at the
  // third call, and a plan for position 4 strikes the sync.
  const bool hit = plan_->call ? *plan_->call == call && count(call) == plan_->nth
                               : static_cast<int>(calls_.size()) == plan_->nth;
  if (!hit) return {};
  const fault what = plan_->what;
  // Used up even when the fault does not fit: a short write planned for position 3, where a read
  // comes, lets the read through and strikes nothing later. struck() then stays false, which tells
  // the test so.
  plan_.reset();
  if (!fault_fits(what, call)) return {};
  struck_ = true;
  switch (what) {
    case fault::io_error: return failure(fs_errc::other, EIO);
    case fault::no_space: return failure(fs_errc::no_space, ENOSPC);
    case fault::too_large: return failure(fs_errc::too_large, EFBIG);
    case fault::interrupted: return failure(fs_errc::interrupted, EINTR);
    case fault::access_denied: return failure(fs_errc::access_denied, EACCES);
    case fault::short_write_then_no_space: next_write_full_ = true; [[fallthrough]];
    case fault::short_write: return {std::nullopt, true};
    // Only noted here, since the target's path is not known in enter(); rename() does the removal.
    case fault::rename_loses_target: lose_target_ = true; return failure(fs_errc::other, EIO);
    case fault::power_cut_lose_unsynced:
    case fault::power_cut_keep_half:
      // The disk loses its bytes before the struck call could reach it, so a write struck here
      // adds nothing to what is kept.
      disk_.cut_power(what == fault::power_cut_keep_half ? power_loss::keep_half
                                                         : power_loss::lose_unsynced);
      powered_ = false;
      return failure(fs_errc::other, EIO);
  }
  return {};
}

std::unique_ptr<fs_file> faulty_file_system::wrap(std::unique_ptr<fs_file> file,
                                                  const fs::path& path) {
  return std::make_unique<faulty_file>(*this, std::move(file), path);
}

fs_result<std::unique_ptr<fs_file>> faulty_file_system::open(const fs::path& path, open_mode mode) {
  if (verdict said = enter(fs_call::open, path); said.error) return *said.error;
  fs_result<std::unique_ptr<fs_file>> opened = disk_.open(path, mode);
  if (!opened) return opened;
  return wrap(std::move(*opened), path);
}

fs_result<fs_temporary> faulty_file_system::create_temporary(const fs::path& path,
                                                             const fs_info* like) {
  if (verdict said = enter(fs_call::create_temporary, path); said.error) return *said.error;
  fs_result<fs_temporary> made = disk_.create_temporary(path, like);
  if (!made) return made;
  // Wrapped under the path the disk chose for the temporary, so later calls on the file are logged
  // with that path and not the one asked for.
  made->file = wrap(std::move(made->file), made->path);
  return made;
}

fs_result<fs_info> faulty_file_system::info(const fs::path& path) {
  if (verdict said = enter(fs_call::info, path); said.error) return *said.error;
  return disk_.info(path);
}

fs_result<fs::path> faulty_file_system::resolve(const fs::path& path) {
  if (verdict said = enter(fs_call::resolve, path); said.error) return *said.error;
  return disk_.resolve(path);
}

fs_status faulty_file_system::may_write(const fs::path& path) {
  if (verdict said = enter(fs_call::may_write, path); said.error) return *said.error;
  return disk_.may_write(path);
}

fs_status faulty_file_system::rename(const fs::path& from, const fs::path& to, rename_mode mode) {
  if (verdict said = enter(fs_call::rename, from); said.error) {
    // Removed on the disk directly, so it is neither logged nor failed. The flag is cleared in the
    // same step, so a later failing rename keeps its target.
    if (std::exchange(lose_target_, false)) (void)disk_.remove(to);
    return *said.error;
  }
  return disk_.rename(from, to, mode);
}

// Logged as a rename: it is one step of a replacement's move.
fs_status faulty_file_system::link(const fs::path& existing, const fs::path& name) {
  if (verdict said = enter(fs_call::rename, name); said.error) {
    // There is no target to take away here; the flag is dropped so that it cannot carry over to
    // the next failing rename.
    lose_target_ = false;
    return *said.error;
  }
  return disk_.link(existing, name);
}

fs_status faulty_file_system::remove(const fs::path& path) {
  if (verdict said = enter(fs_call::remove, path); said.error) return *said.error;
  return disk_.remove(path);
}

fs_status faulty_file_system::sync_folder(const fs::path& folder) {
  if (verdict said = enter(fs_call::sync_folder, folder); said.error) return *said.error;
  return disk_.sync_folder(folder);
}

}  // namespace support
