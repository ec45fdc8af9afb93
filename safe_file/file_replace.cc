// Replacing: the old file comes through the door (safe_file/file_open.h): locked, still the
// file of that name, an append cut short finished. The new content goes to a temporary
// file beside it, made like the old one, is synced and renamed over the old file while
// the lock is held (where the system replaces no open file, the old one is let go for the
// rename, and what was appended to it meanwhile follows the new content). Where there was
// no file, a file expected to be absent is created by a rename that does not replace one
// made meanwhile. The folder is synced last, so that the rename itself is kept.
#include "safe_file/file_replace.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "safe_file/append_journal.h"
#include "safe_file/file_append.h"
#include "safe_file/file_open.h"
#include "safe_file/interruptions.h"

namespace {

// The bytes of `file` from `start` up to `end`, or to its end where no `end` is given, read
// where they are: a source that fails where a read fails or the file ends before `end`,
// keeping the read's error.
class file_range final : public byte_source {
 public:
  file_range(fs_file& file, std::uint64_t start, std::optional<std::uint64_t> end)
      : file_(file), at_(start), end_(end) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (failed_ || (end_ && at_ >= *end_)) return 0;
    if (end_) size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *end_ - at_));
    fs_result<std::size_t> got = file_.read_at(at_, std::span<char>(buffer, size));
    if (!got) status_ = got.error();
    if (!got || *got == 0) {
      failed_ = !got || end_.has_value();
      return 0;
    }
    at_ += *got;
    return *got;
  }
  bool failed() const override { return failed_; }
  const fs_status& status() const { return status_; }

 private:
  fs_file& file_;
  std::uint64_t at_;
  std::optional<std::uint64_t> end_;
  bool failed_ = false;
  fs_status status_;
};

// Appends the bytes of `from` from `start` up to `end` to the file at `path` as one batch.
fs_status append_rest(file_system& fs, fs_file& from, std::uint64_t start, std::uint64_t end,
                      const std::filesystem::path& path) {
  file_range rest(from, start, end);
  fs_status appended = file_append(path, rest, fs);
  if (!rest.status()) return rest.status();
  return appended;
}

// The rename where the system replaces no open file: the old file gets a second name and
// is let go, its lock with it; once the new file has the name, what an append put into
// the old one meanwhile (it waits for such an append to end) is appended to the new one.
// `kept` is set to the second name where the old file's records stay only there.
fs_status rename_released(file_system& fs, locked_file& old, const std::filesystem::path& temporary,
                          const std::filesystem::path& path, std::filesystem::path& kept) {
  std::filesystem::path second = temporary;
  second += "-old";
  if (fs_status linked = fs.link(path, second); !linked) return linked;
  old.file.reset();
  fs_status renamed = fs.rename(temporary, path, rename_mode::replacing);
  if (!renamed) {
    // Where the name was lost, the old file gets it back.
    if (names_file(fs, path, old.info.identity) ||
        fs.rename(second, path, rename_mode::not_replacing)) {
      (void)fs.remove(second);
    }
    return renamed;
  }
  fs_result<std::unique_ptr<fs_file>> left = fs.open(second, open_mode::read);
  fs_status moved = left.status();
  if (moved) moved = (*left)->lock(lock_kind::shared, lock_wait::wait);
  fs_result<fs_info> info = moved ? (*left)->info() : fs_result<fs_info>(fs_info{});
  if (moved && !info) moved = info.error();
  // An append cut short there ends where its journal says; the journal, which guards a
  // file that no longer has the name, goes.
  fs_result<journal_recovery> ended =
      moved ? journal_recover(fs, path, *info, **left, false) : fs_result(journal_recovery{});
  if (moved && !ended) moved = ended.error();
  if (moved && !ended->clear) (void)fs.remove(journal_path(path));
  if (moved && ended->length > old.info.identity.size) {
    moved = append_rest(fs, **left, old.info.identity.size, ended->length, path);
  }
  if (left) left->reset();
  if (!moved) {
    kept = second;
    return moved;
  }
  return fs.remove(second);
}

}  // namespace

fs_status file_replace(const std::filesystem::path& link, byte_source& bytes,
                       const replace_request& request, file_sighting* seen, file_system& fs,
                       file_recovery* recovered) {
  fs_result<std::filesystem::path> target = fs.resolve(link);
  if (!target) return target.error();
  const std::filesystem::path& path = *target;
  // A list with nothing to save leaves the file to another program: one that changed it
  // since, or whose batch a journal holds that this program may not honour.
  const bool leave_alone = request.changed == if_changed::write_nothing;
  fs_result<locked_file> found = open_locked(fs, path, file_work::replace);
  if (!found) {
    if (leave_alone && found.error().kind == fs_errc::journal_refused) return {};
    return found.error();
  }
  locked_file& old = *found;
  if (recovered) *recovered = old.recovered;
  const bool exists = old.what != locked_file::status::missing;
  if (exists && old.info.what == fs_info::kind::directory) {
    return fs_error{fs_errc::is_directory, fs_call::open, path, 0};
  }
  if (old.what == locked_file::status::not_regular) {
    // A device keeps no content to lose: no lock, nothing to compare.
    old.file.reset();
    interruption_hold hold;
    fs_result<std::unique_ptr<fs_file>> device = fs.open(path, open_mode::overwrite);
    if (!device) return device.error();
    return write_in_place(std::move(*device), bytes, path);
  }
  const file_sighting sighting =
      exists ? file_sighting::present(old.info.identity) : file_sighting::absent();
  if (request.expected.what != file_sighting::kind::none && !(request.expected == sighting)) {
    if (leave_alone) return {};
    return fs_error{fs_errc::changed, fs_call::info, path, 0};
  }
  if (seen) *seen = sighting;
  if (exists) {
    if (fs_status allowed = fs.may_write(path); !allowed) return allowed;
    // An append cut short that this program could not finish, the file not open to it
    // for writing.
    if (!old.clear) {
      if (leave_alone) return {};
      return fs_error{fs_errc::journal_refused, fs_call::open, journal_path(path), 0};
    }
  }
  if (request.keep_from &&
      (!exists || !old.readable || *request.keep_from > old.info.identity.size)) {
    return fs_error{fs_errc::unreadable, fs_call::read, path, 0};
  }

  if (!exists) {
    if (fs_status forgotten = journal_forget(fs, path, recovered); !forgotten) return forgotten;
  }
  fs_result<fs_temporary> temporary = fs.create_temporary(path, exists ? &old.info : nullptr);
  if (!temporary) return temporary.error();
  fs_file& file = *temporary->file;
  file_sink sink(file);
  fs_status written = writer_status(write_all(bytes, sink), sink, temporary->path);
  if (written && request.keep_from) {
    file_range rest(*old.file, *request.keep_from, std::nullopt);
    written = writer_status(write_all(rest, sink), sink, temporary->path);
    if (!rest.status()) written = rest.status();
  }
  if (written) written = file.sync(sync_kind::all);
  fs_result<fs_info> new_file = written ? file.info() : fs_result<fs_info>(fs_info{});
  if (written && !new_file) written = new_file.error();
  fs_status closed = file.close();
  if (written) written = closed;
  const bool create_only = !exists && request.expected.what == file_sighting::kind::absent;
  const bool renaming = written.ok();
  std::filesystem::path kept;
  if (renaming && exists && !fs.replaces_open_files()) {
    written = rename_released(fs, old, temporary->path, path, kept);
  } else if (renaming) {
    written = fs.rename(temporary->path, path,
                        create_only ? rename_mode::not_replacing : rename_mode::replacing);
  }
  if (!written) {
    // The new file goes only where the name is known to hold the old content or the new
    // one whole; else it may be the only copy of the records, and the error names it.
    fs_error error = written.error();
    if (!kept.empty()) error = {fs_errc::kept_aside, error.call, kept, error.system_code};
    const bool whole = !renaming || !exists || names_file(fs, path, old.info.identity) ||
                       names_file(fs, path, new_file->identity);
    if (whole) {
      (void)fs.remove(temporary->path);
    } else {
      error = {fs_errc::kept_aside, error.call, temporary->path, error.system_code};
    }
    return error;
  }
  // The new content is saved only once the rename is on the disk: until the folder's sync
  // a power cut may bring back the old content. Should it fail, the file is left as seen
  // before, which it no longer is, so that the next write-back refuses rather than go by it.
  if (fs_status synced = fs.sync_folder(path.parent_path()); !synced) return synced;
  // The new file as the rename left it (a platform may give it the old one's identity).
  // An append that came in between shows in its length: the file is then left as written,
  // which it no longer is, so that the next write-back refuses it rather than lose that
  // batch.
  file_identity identity = new_file->identity;
  fs_result<fs_info> renamed = fs.info(path);
  if (renamed && renamed->identity.size == identity.size) identity = renamed->identity;
  if (seen) *seen = file_sighting::present(identity);
  return {};
}
