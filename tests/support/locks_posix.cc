#include "support/locks.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace support {
namespace {

// The lines of /proc/locks that name the file at `path`, each with its line break.
std::vector<std::string> lines_naming(const std::filesystem::path& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return {};
  // The kernel names a file "major:minor:inode", the device numbers in hexadecimal.
  char file[64];
  std::snprintf(file, sizeof file, "%02x:%02x:%llu", ::major(status.st_dev), ::minor(status.st_dev),
                static_cast<unsigned long long>(status.st_ino));
  std::istringstream locks(read_file("/proc/locks"));
  std::vector<std::string> found;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    for (std::string field; fields >> field;) {
      if (field == file) {
        found.push_back(line + "\n");
        break;
      }
    }
  }
  return found;
}

}  // namespace

int lock_waiters(const std::filesystem::path& path) {
  // "1: -> FLOCK  ADVISORY  WRITE 1235 fe:00:10952788 0 EOF": a waiter, by its arrow.
  const std::vector<std::string> lines = lines_naming(path);
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find(" -> ") != std::string::npos;
  }));
}

std::string lock_lines(const std::filesystem::path& path) {
  std::string all;
  for (const std::string& line : lines_naming(path)) all += line;
  return all;
}

}  // namespace support
