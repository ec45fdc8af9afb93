// A sighting of a file is what a program last saw of it: whether it was there and, if so,
// which file it was and in which state (its device, its inode, its length, its
// modification time and its change time to the nanosecond). The change time is the
// system's own (POSIX ctime, the ChangeTime of Windows), which moves with every write and
// which no user program can set back, as tools that keep times do with the modification
// time. Two sightings that differ mean that the file was changed, replaced, created or
// removed in between. The writers of the record file report what they saw, and the
// replacing writer can refuse to write over a file that is no longer as seen.
#ifndef SAFE_FILE_FILE_IDENTITY_H_
#define SAFE_FILE_FILE_IDENTITY_H_

#include <cstdint>

struct file_identity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t seconds = 0;  // modification time
  std::int64_t nanoseconds = 0;
  std::int64_t change_seconds = 0;  // change time
  std::int64_t change_nanoseconds = 0;
  friend bool operator==(const file_identity&, const file_identity&) = default;
};

// Whether two identities are of one file (its device and inode), whatever its state.
inline bool same_file(const file_identity& a, const file_identity& b) {
  return a.device == b.device && a.inode == b.inode;
}

struct file_sighting {
  enum class kind {
    none,     // not looked at yet: nothing to compare with
    absent,   // there was no file
    present,  // there was this file
  };
  kind what = kind::none;
  file_identity identity{};
  friend bool operator==(const file_sighting&, const file_sighting&) = default;

  static file_sighting absent() { return {kind::absent, {}}; }
  static file_sighting present(const file_identity& identity) { return {kind::present, identity}; }
};

#endif  // SAFE_FILE_FILE_IDENTITY_H_
