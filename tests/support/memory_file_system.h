// A file system in memory that keeps track of what a power cut would leave, as leveldb's
// fault-injection Env does: for every file the bytes its last sync made durable, and for
// every folder its names as its last folder sync left them. cut_power() brings the state
// back to that, keeping none or the first half of the changes made since (in the order they
// were made), and ends every open file; later calls are a fresh start over what the disk
// kept, as the next program to open the file would find it.
//
// Files are inodes with content; folders map names to inodes. A path's folder is its
// parent as written ("." for a bare name); folders are made by the test and never change.
// One process: a lock held by one open file makes another's lock fail busy, also where it
// would wait (nothing else could let it go).
#ifndef TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
#define TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "safe_file/file_system.h"

namespace support {

enum class power_loss {
  lose_unsynced,  // every change since a file's last sync is lost
  keep_half,      // the first half of those bytes reached the disk, in the order written
};

class memory_file_system final : public file_system {
 public:
  memory_file_system();  // with the folder "."
  ~memory_file_system() override;
  memory_file_system(const memory_file_system&) = delete;
  memory_file_system& operator=(const memory_file_system&) = delete;

  fs_result<std::unique_ptr<fs_file>> open(const std::filesystem::path& path,
                                           open_mode mode) override;
  fs_result<fs_temporary> create_temporary(const std::filesystem::path& path,
                                           const fs_info* like) override;
  fs_result<fs_info> info(const std::filesystem::path& path) override;
  fs_result<std::filesystem::path> resolve(const std::filesystem::path& path) override;
  fs_status may_write(const std::filesystem::path& path) override;
  fs_status rename(const std::filesystem::path& from, const std::filesystem::path& to,
                   rename_mode mode) override;
  bool replaces_open_files() override { return replaces_open_; }
  fs_status link(const std::filesystem::path& existing, const std::filesystem::path& name) override;
  fs_status remove(const std::filesystem::path& path) override;
  fs_status sync_folder(const std::filesystem::path& folder) override;

  // Renames as Windows does, refusing to replace a file while it is open.
  void refuse_replacing_open_files() { replaces_open_ = false; }

  // What a test lays out and looks at, beside the interface. A folder and a file put are
  // durable at once.
  void make_folder(const std::filesystem::path& folder);
  void put(const std::filesystem::path& path, std::string_view content);
  void set_read_only(const std::filesystem::path& path, bool read_only);
  // The content of the file at `path` now; nothing when no file has that name.
  std::optional<std::string> content(const std::filesystem::path& path) const;
  // The names in `folder` now, sorted.
  std::vector<std::string> names(const std::filesystem::path& folder) const;

  // The device number that every file reports, as a remount under another number changes
  // it (1 at first).
  void set_device(std::uint64_t device) { device_ = device; }
  // From now on a new file takes the lowest inode number that no name and no open file
  // holds any longer, as a disk reuses a freed inode; else every file gets a new one.
  void reuse_inodes() { reuse_inodes_ = true; }

  // The power goes and comes back: every file holds what its last sync made durable and
  // as much of the rest as `how` says, every folder the names its last sync left, and the
  // files open before fail every call.
  void cut_power(power_loss how);

  struct inode;
  class open_file;

 private:
  struct folder {
    std::map<std::string, std::shared_ptr<inode>> names;
    std::map<std::string, std::shared_ptr<inode>> durable_names;
  };
  struct place {
    folder* in = nullptr;  // nothing when the folder does not exist
    std::string name;
  };
  place find(const std::filesystem::path& path);
  std::shared_ptr<inode> file_at(const std::filesystem::path& path);
  std::unique_ptr<fs_file> open_inode(std::shared_ptr<inode> node,
                                      const std::filesystem::path& path, open_mode mode);
  std::shared_ptr<inode> new_inode();

  std::map<std::string, folder> folders_;  // by the folder's path in generic form
  std::uint64_t next_inode_ = 1;
  std::map<std::uint64_t, std::weak_ptr<inode>> issued_;  // by number
  std::uint64_t device_ = 1;
  bool reuse_inodes_ = false;
  std::uint64_t next_temporary_ = 1;
  std::uint64_t next_file_ = 1;
  std::int64_t clock_ = 1;     // the modification time: a tick for every change
  std::uint64_t session_ = 1;  // a power cut begins a new one
  bool replaces_open_ = true;
};

}  // namespace support

#endif  // TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
