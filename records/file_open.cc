#include "records/file_open.h"

#include <utility>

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
  fs_status locked = (*file)->lock(lock_kind::shared, lock_wait::wait);
  if (locked) info = (*file)->info();
  if (!locked || !info) {
    opened.error = locked ? info.error() : locked.error();
    return opened;
  }
  opened.what = opened_file::status::opened;
  opened.identity = info->identity;
  opened.file = std::move(*file);
  return opened;
}

bool still_named(file_system& fs, fs_file& file, const std::filesystem::path& path) {
  fs_result<fs_info> open_file = file.info();
  fs_result<fs_info> named = fs.info(path);
  return open_file && named && open_file->identity.device == named->identity.device &&
         open_file->identity.inode == named->identity.inode;
}
