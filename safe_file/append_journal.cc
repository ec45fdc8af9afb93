#include "safe_file/append_journal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>

namespace {

constexpr std::string_view kMagic = "append-journal 2 ";
constexpr std::size_t kMostBytes = 128;
constexpr std::uint64_t kMostTail = 64;  // bytes before the recorded length fingerprinted

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037u;
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211u;
  }
  return hash;
}

// `number` in 16 lower-case hexadecimal digits.
std::string hex16(std::uint64_t number) {
  std::string digits(16, '0');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    digits[i] = "0123456789abcdef"[(number >> (60 - 4 * i)) & 0xf];
  }
  return digits;
}

// The bytes of `file` from `at`, `size` of them at most (fewer where it ends first).
fs_result<std::string> read_range(fs_file& file, std::uint64_t at, std::uint64_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    fs_result<std::size_t> read = file.read_at(at + got, std::span<char>(bytes).subspan(got));
    if (!read) return read.error();
    if (*read == 0) break;
    got += *read;
  }
  bytes.resize(got);
  return bytes;
}

// The entry for the file open as `file`, as `info` says it is before the batch. A file
// this program may not read is named by its inode alone.
journal_entry entry_for(fs_file& file, const fs_info& info) {
  const std::uint64_t length = info.identity.size;
  const std::uint64_t tail = std::min(length, kMostTail);
  fs_result<std::string> before = read_range(file, length - tail, tail);
  if (!before || before->size() != tail)
    return journal_entry{info.identity.inode, length, 0, fnv1a({})};
  journal_entry entry = journal_entry_of(info.identity.inode, *before);
  entry.length = length;
  return entry;
}

// Whether `entry` was written for the file open as `file`: its inode, and the bytes before the
// recorded length where this program can read them.
bool written_for(const journal_entry& entry, fs_file& file, const fs_info& info) {
  if (entry.inode != info.identity.inode || entry.length > info.identity.size) return false;
  fs_result<std::string> before = read_range(file, entry.length - entry.tail, entry.tail);
  if (!before) return true;  // unreadable: the inode alone
  return before->size() == entry.tail && fnv1a(*before) == entry.fingerprint;
}

// What holds the journal's name beside a file.
enum class found_kind {
  none,      // nothing
  honoured,  // a journal for this file, of its owner or this user
  stale,     // of its owner or this user, but torn, or for a file no longer at the name
  foreign,   // another user's journal for this file, which that user's program would honour
  refused,   // one that cannot be read, or another user's that names no file here
  other,     // no regular file: a link, a folder
};
struct found_journal {
  found_kind what = found_kind::none;
  journal_entry entry;
  fs_error why;      // for refused: what kept it from being read
  bool own = false;  // this user's
};

// Reads at most kMostBytes + 1 bytes of `file` from its start.
fs_result<std::string> read_start(fs_file& file) {
  std::array<char, kMostBytes + 1> buffer;
  std::size_t got = 0;
  while (got < buffer.size()) {
    fs_result<std::size_t> read = file.read(std::span<char>(buffer).subspan(got));
    if (!read) return read.error();
    if (*read == 0) break;
    got += *read;
  }
  return std::string(buffer.data(), got);
}

fs_result<found_journal> find_journal(file_system& fs, const std::filesystem::path& journal,
                                      fs_file& locked, const fs_info& file_info) {
  const fs_error refused{fs_errc::journal_refused, fs_call::open, journal, 0};
  fs_result<fs_info> named = fs.info(journal);
  if (!named) {
    if (named.error().kind == fs_errc::not_found) return found_journal{};
    return named.error();
  }
  if (named->what != fs_info::kind::regular) return found_journal{found_kind::other, {}, refused};
  fs_result<std::unique_ptr<fs_file>> opened = fs.open(journal, open_mode::read);
  if (!opened) {
    switch (opened.error().kind) {
      case fs_errc::not_found: return found_journal{};
      case fs_errc::link_loop: return found_journal{found_kind::other, {}, refused};
      case fs_errc::access_denied: {
        fs_error why = opened.error();
        why.kind = fs_errc::journal_refused;
        return found_journal{found_kind::refused, {}, why};
      }
      default: return opened.error();
    }
  }
  fs_file& file = **opened;
  fs_result<fs_info> info = file.info();
  if (!info) return info.error();
  // The file opened is the one looked at, no link put in its place meanwhile.
  if (info->what != fs_info::kind::regular || !same_file(info->identity, named->identity)) {
    return found_journal{found_kind::other, {}, refused};
  }
  fs_result<std::string> bytes = read_start(file);
  if (!bytes) return bytes.error();
  const bool trusted = info->owner == file_info.owner || info->owner == fs.user();
  std::optional<journal_entry> entry = journal_decode(*bytes);
  const bool here = entry && written_for(*entry, locked, file_info);
  if (trusted) {
    return found_journal{here ? found_kind::honoured : found_kind::stale,
                         entry.value_or(journal_entry{}),
                         {},
                         info->owner == fs.user()};
  }
  if (here) return found_journal{found_kind::foreign, *entry, refused};
  return found_journal{found_kind::refused, {}, refused};
}

// Writes all of `bytes` at the file's end.
fs_status write_all(fs_file& file, std::string_view bytes) {
  while (!bytes.empty()) {
    fs_result<std::size_t> put = file.write(bytes);
    if (!put) return put.error();
    bytes.remove_prefix(std::min(*put, bytes.size()));
  }
  return {};
}

// Removes the journal and brings that to the disk; a journal gone already is removed.
fs_status remove_journal(file_system& fs, const std::filesystem::path& journal) {
  fs_status removed = fs.remove(journal);
  if (!removed && removed.error().kind != fs_errc::not_found) return removed;
  return fs.sync_folder(folder_of(journal));
}

// Removes the journal `found` at `journal` for a program that may change the file. The
// file owner's journal that this user may not remove (a shared sticky folder) is one this
// program may not honour to its end.
fs_status remove_found(file_system& fs, const std::filesystem::path& journal,
                       const found_journal& found) {
  fs_status removed = remove_journal(fs, journal);
  if (removed || found.own || removed.error().kind != fs_errc::access_denied) return removed;
  fs_error refused = removed.error();
  refused.kind = fs_errc::journal_refused;
  return refused;
}

}  // namespace

std::filesystem::path journal_path(const std::filesystem::path& file) {
  std::filesystem::path journal = file;
  journal += "-journal";
  return journal;
}

std::string journal_encode(const journal_entry& entry) {
  std::string bytes(kMagic);
  for (std::uint64_t number : {entry.inode, entry.length, entry.tail}) {
    bytes += std::to_string(number);
    bytes += ' ';
  }
  bytes += hex16(entry.fingerprint);
  bytes += ' ';
  bytes += hex16(fnv1a(bytes));
  bytes += '\n';
  return bytes;
}

journal_entry journal_entry_of(std::uint64_t inode, std::string_view before) {
  const std::size_t tail = std::min<std::size_t>(before.size(), kMostTail);
  return journal_entry{inode, before.size(), tail, fnv1a(before.substr(before.size() - tail))};
}

std::optional<journal_entry> journal_decode(std::string_view bytes) {
  if (bytes.size() > kMostBytes || !bytes.starts_with(kMagic)) return std::nullopt;
  std::string_view rest = bytes.substr(kMagic.size());
  journal_entry entry;
  for (std::uint64_t* number : {&entry.inode, &entry.length, &entry.tail}) {
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), *number);
    if (error != std::errc() || end == rest.data() + rest.size() || *end != ' ')
      return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()) + 1);
  }
  if (rest.size() < 16) return std::nullopt;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + 16, entry.fingerprint, 16);
  if (error != std::errc() || end != rest.data() + 16) return std::nullopt;
  if (entry.tail > kMostTail || entry.tail > entry.length) return std::nullopt;
  // Only the bytes journal_encode() writes for the entry: that checks the hash too, and
  // refuses leading zeros, signs and anything behind the line break.
  if (journal_encode(entry) != bytes) return std::nullopt;
  return entry;
}

fs_result<journal_recovery> journal_recover(file_system& fs, const std::filesystem::path& path,
                                            const fs_info& file_info, fs_file& file,
                                            bool writable) {
  const std::filesystem::path journal = journal_path(path);
  const std::uint64_t size = file_info.identity.size;
  fs_result<found_journal> found = find_journal(fs, journal, file, file_info);
  if (!found) return found.error();
  switch (found->what) {
    case found_kind::none: return journal_recovery{size, true, false, {}};
    case found_kind::other:
      // No program made it, none takes it: a writer leaves the file alone while it stays.
      if (writable) return found->why;
      return journal_recovery{size, true, false, {}};
    case found_kind::refused:
      // Whether it guards a batch cannot be known here: nothing is read or written.
      return found->why;
    case found_kind::foreign:
      // Its owner's next program would cut the file back: nothing may be added meanwhile,
      // and the batch it guards is not read.
      if (writable) return found->why;
      return journal_recovery{std::min(size, found->entry.length), false, false, {}};
    case found_kind::stale:
      // It guards nothing and never will: a program that may change the file removes it.
      if (!writable) return journal_recovery{size, false, false, {}};
      if (fs_status removed = remove_found(fs, journal, *found); !removed) return removed.error();
      return journal_recovery{size, true, false, {file_recovery::kind::stale_removed, 0, journal}};
    case found_kind::honoured: break;
  }
  const std::uint64_t length = std::min(size, found->entry.length);
  if (!writable) return journal_recovery{length, false, false, {}};
  const bool cut = size > length;
  if (cut) {
    if (fs_status status = file.cut(length); !status) return status.error();
    if (fs_status status = file.sync(sync_kind::data); !status) return status.error();
  }
  if (fs_status removed = remove_found(fs, journal, *found); !removed) return removed.error();
  // No byte of the batch had reached the file: the journal alone is undone.
  if (!cut)
    return journal_recovery{length, true, false, {file_recovery::kind::stale_removed, 0, journal}};
  return journal_recovery{length, true, cut, {file_recovery::kind::cut_back, size - length, path}};
}

fs_status journal_forget(file_system& fs, const std::filesystem::path& path,
                         file_recovery* removed) {
  const std::filesystem::path journal = journal_path(path);
  fs_result<fs_info> found = fs.info(journal);
  if (!found) return found.error().kind == fs_errc::not_found ? fs_status() : found.status();
  if (found->what != fs_info::kind::regular || found->owner != fs.user()) return {};
  fs_status gone = remove_journal(fs, journal);
  if (gone && removed) *removed = {file_recovery::kind::stale_removed, 0, journal};
  return gone;
}

fs_result<append_journal> append_journal::begin(file_system& fs, const std::filesystem::path& path,
                                                fs_file& file, const fs_info& file_info) {
  std::filesystem::path journal = journal_path(path);
  fs_result<std::unique_ptr<fs_file>> opened = fs.open(journal, open_mode::create_readable);
  if (!opened) {
    // A folder that may not be written or has no room for a new name: no journal can be
    // made, and the append goes on without one. A name taken since the journal was looked
    // for under the lock is no program's: the file is left alone.
    const fs_errc kind = opened.error().kind;
    if (kind == fs_errc::access_denied || kind == fs_errc::no_space) {
      return append_journal(fs, std::move(journal), false);
    }
    if (kind == fs_errc::exists || kind == fs_errc::link_loop) {
      return fs_error{fs_errc::journal_refused, fs_call::open, journal, 0};
    }
    return opened.error();
  }
  fs_file& made_file = **opened;
  const std::string bytes = journal_encode(entry_for(file, file_info));
  fs_status made = write_all(made_file, bytes);
  if (made) made = made_file.sync(sync_kind::all);
  if (fs_status closed = made_file.close(); made) made = closed;
  if (made) made = fs.sync_folder(folder_of(journal));
  if (!made) {
    (void)remove_journal(fs, journal);
    return made.error();
  }
  return append_journal(fs, std::move(journal), true);
}

append_journal::append_journal(append_journal&& other) noexcept
    : fs_(other.fs_), path_(std::move(other.path_)), active_(std::exchange(other.active_, false)) {}

fs_status append_journal::end() {
  if (!active_) return {};
  fs_status removed = fs_->remove(path_);
  if (!removed && removed.error().kind != fs_errc::not_found) return removed;
  active_ = false;  // gone, if not yet for good: the next end() has nothing to do
  return fs_->sync_folder(folder_of(path_));
}
