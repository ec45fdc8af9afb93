// A program that takes the record file's lock as the programs take it, for a test on the
// other platform to see whether the two exclude each other. "lock_probe FILE try" says
// "free" or "busy" for the exclusive lock, not waiting; "lock_probe FILE hold" says
// "waiting", takes the lock, says "locked", and holds it until its input ends.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string_view>

#include "safe_file/file_system.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: lock_probe FILE try|hold\n", stderr);
    return 2;
  }
  const std::string_view how = argv[2];
  fs_result<std::unique_ptr<fs_file>> file = system_files().open(argv[1], open_mode::append);
  if (!file) {
    std::fputs("cannot open the file\n", stderr);
    return 1;
  }
  if (how == "try") {
    fs_status locked = (*file)->lock(lock_kind::exclusive, lock_wait::try_once);
    std::puts(locked ? "free" : locked.error().kind == fs_errc::busy ? "busy" : "failed");
    return 0;
  }
  std::puts("waiting");
  std::fflush(stdout);
  if (!(*file)->lock(lock_kind::exclusive, lock_wait::wait)) return 1;
  std::puts("locked");
  std::fflush(stdout);
  for (char c; std::cin.get(c);) {
  }
  return 0;
}
