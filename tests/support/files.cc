#include "support/files.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace support {

namespace fs = std::filesystem;

void fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) fail("cannot write " + path.string());
}

std::vector<std::string> strays(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name != "student.txt") names.push_back(name);
  }
  return names;
}

namespace {

// Gives the owner back every permission on `dir` and on each directory inside, and the
// write permission on each file (Windows removes no read-only file), so that all of it can
// be removed.
void make_removable(const fs::path& dir) {
  std::error_code ignored;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto at = fs::recursive_directory_iterator(dir, ignored);
       at != fs::recursive_directory_iterator(); at.increment(ignored)) {
    if (at->is_symlink(ignored)) continue;
    const bool directory = at->is_directory(ignored);
    fs::permissions(at->path(), directory ? fs::perms::owner_all : fs::perms::owner_write,
                    fs::perm_options::add, ignored);
  }
}

}  // namespace

scratch_directory::scratch_directory(std::string_view prefix) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  const fs::path parent = fs::temp_directory_path();
  for (;;) {
    std::string name(prefix);
    for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
    // Creating it is the test of whether the name was free, so no other process can
    // take it in between.
    if (fs::create_directory(parent / name)) {
      path_ = parent / name;
      return;
    }
  }
}

scratch_directory::~scratch_directory() {
  make_removable(path_);
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void scratch_directory::clear() {
  make_removable(path_);
  for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path());
}

}  // namespace support
