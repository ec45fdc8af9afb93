#include "support/locks.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "support/files.h"

namespace support {

int lock_waiters(const std::filesystem::path& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return 0;
  // The kernel names a file "major:minor:inode", the device numbers in hexadecimal.
  char file[64];
  std::snprintf(file, sizeof file, "%02x:%02x:%llu", ::major(status.st_dev), ::minor(status.st_dev),
                static_cast<unsigned long long>(status.st_ino));
  std::istringstream locks(read_file("/proc/locks"));
  int waiting = 0;
  // "1: -> FLOCK  ADVISORY  WRITE 1235 fe:00:10952788 0 EOF": a waiter, by its arrow.
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    bool waits = false;
    for (std::string field; fields >> field;) {
      if (field == "->") waits = true;
      if (waits && field == file) {
        ++waiting;
        break;
      }
    }
  }
  return waiting;
}

}  // namespace support
