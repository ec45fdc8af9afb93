// A directory of its own for a fuzz target: made once per process under
// $FUZZ_SCRATCH_BASE, or else under a memory file system where there is one (so the record
// file's fsync costs nothing), emptied before each input and removed when the process ends
// normally (a process that stops at a finding leaves it, which is why fuzz/run gives
// every run a base of its own and removes it).
#ifndef FUZZ_SCRATCH_DIR_H_
#define FUZZ_SCRATCH_DIR_H_

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class scratch_dir {
 public:
  scratch_dir() {
    namespace fs = std::filesystem;
    std::error_code error;
    const char* chosen = std::getenv("FUZZ_SCRATCH_BASE");
    fs::path base = chosen && *chosen                  ? fs::path(chosen)
                    : ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                       : fs::temp_directory_path(error);
    std::string pattern = (base / "lab-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ~scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Removes everything the last input left behind.
  void empty() {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      std::filesystem::remove_all(entry.path());
    }
  }

 private:
  std::filesystem::path path_;
};

#endif  // FUZZ_SCRATCH_DIR_H_
