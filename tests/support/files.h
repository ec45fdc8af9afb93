// Files a test lays out and reads back, and the fresh directory it does that in. A failing
// system call throws std::system_error, which stops the test that met it.
#ifndef TESTS_SUPPORT_FILES_H_
#define TESTS_SUPPORT_FILES_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// Throws std::system_error for the failed call `what`, with errno.
[[noreturn]] void fail(const std::string& what);

// The exact bytes of a file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Creates or truncates a file to hold exactly `bytes`.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// The names in a program's working directory other than "student.txt": what a run left
// behind.
std::vector<std::string> strays(const std::filesystem::path& dir);

// A fresh directory under the system's temporary directory ($TMPDIR, else /tmp), named
// `prefix` and six random characters, removed with all its content when it goes out of
// scope, also where a test took the write permission away from it or from a directory
// inside.
class scratch_directory {
 public:
  explicit scratch_directory(std::string_view prefix);
  ~scratch_directory();
  scratch_directory(const scratch_directory&) = delete;
  scratch_directory& operator=(const scratch_directory&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Removes everything in it, for a fresh start in the same place.
  void clear();

 private:
  std::filesystem::path path_;
};

}  // namespace support

#endif  // TESTS_SUPPORT_FILES_H_
