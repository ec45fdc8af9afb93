// A full disk under each program's writer. The batch is lost and "error!" says so; the
// program ends with status 1 (1.0: choice 1 reports and goes back to the menu, choice 0
// reports and ends); "student.txt" keeps its old content byte for byte, and no temporary
// file is left behind.
//
// The disk is made full three ways: "student.txt" as a link to /dev/full, a tiny tmpfs
// filled to the last page (only as root), and a preloaded write() that fails with ENOSPC.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/batches.h"
#include "support/child.h"
#include "support/files.h"
#include "support/screen.h"
#include "support/text.h"

namespace faults {
namespace {

namespace fs = std::filesystem;
using support::gbk;
using support::read_file;
using support::scratch_directory;
using support::strays;
using support::write_file;

enum class full_by { dev_full, tiny_tmpfs, write_shim };

struct full_disk_case {
  std::string name;
  std::string program;
  full_by how;
  friend void PrintTo(const full_disk_case& c, std::ostream* os) { *os << c.name; }
};

// What stands in "student.txt" before: two records in the program's own form.
std::string old_content(const std::string& program) {
  return program == "kettrel10" ? "1 c1 Old 8 0 9 0 2 c2 Older 10 0 11 0\n"
                                : "1 1 Old 8 0 9 0\n2 2 Older 10 0 11 0\n";
}

// A batch larger than a page, so that a writer that meets the full disk half way
// through has already written some of it.
constexpr int kBatch = 300;

std::string batch_input() {
  const support::batch records(kBatch, [](int i) {
    return std::to_string(100 + i) + " 3 Name" + std::to_string(i) + " 8 30 10 15";
  });
  return records.entry() + "0\n";
}

std::string expected_output(const std::string& program) {
  std::string entry = support::menu() + support::entry_prompts(kBatch) + support::error;
  // 1.0 goes back to the menu after a failed entry; leaving writes the list again.
  if (program == "kettrel10") entry += support::menu() + support::error;
  return gbk(entry);
}

// A tmpfs of a few pages mounted for the test's lifetime, filled up to its last page.
class tiny_tmpfs {
 public:
  explicit tiny_tmpfs(const fs::path& where) : where_(where) {
    fs::create_directory(where_);
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~tiny_tmpfs() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  tiny_tmpfs(const tiny_tmpfs&) = delete;
  tiny_tmpfs& operator=(const tiny_tmpfs&) = delete;
  bool mounted() const { return mounted_; }

  // Writes a file that takes every free page; true when the disk ended up full.
  bool fill() {
    int fd = ::open((where_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::string page(4096, 'x');
    ssize_t put;
    while ((put = ::write(fd, page.data(), page.size())) > 0) {
    }
    int error = errno;
    ::close(fd);
    return put < 0 && error == ENOSPC;
  }

 private:
  fs::path where_;
  bool mounted_ = false;
};

class FullDisk : public testing::TestWithParam<full_disk_case> {};

TEST_P(FullDisk, LosesTheBatchAndReportsIt) {
  const full_disk_case& c = GetParam();
  scratch_directory scratch("full-disk-");
  fs::path dir = scratch.path();
  support::child_setup what = support::run_in(support::built_program(c.program), dir);
  std::unique_ptr<tiny_tmpfs> disk;
  std::string before;

  switch (c.how) {
    case full_by::dev_full: fs::create_symlink("/dev/full", dir / "student.txt"); break;
    case full_by::tiny_tmpfs:
      if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
      disk = std::make_unique<tiny_tmpfs>(scratch.path() / "disk");
      if (!disk->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
      dir = scratch.path() / "disk" / "work";
      what.directory = dir;
      fs::create_directory(dir);
      before = old_content(c.program);
      write_file(dir / "student.txt", before);
      ASSERT_TRUE(disk->fill()) << "the tmpfs did not fill up";
      break;
    case full_by::write_shim:
      before = old_content(c.program);
      write_file(dir / "student.txt", before);
      support::set_variable(what.environment, std::string("LD_PRELOAD=") + LAB_ENOSPC_SHIM);
      // A sanitizer's runtime would otherwise insist on being loaded first.
      support::set_variable(
          what.environment,
          "ASAN_OPTIONS=verify_asan_link_order=0:" +
              std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : ""));
      break;
  }

  support::child program(what);
  program.send(batch_input());
  EXPECT_EQ(program.finish(std::chrono::steady_clock::now() + std::chrono::minutes(10)), 1)
      << program.errors();
  const std::string& output = program.output();
  EXPECT_TRUE(output == expected_output(c.program))
      << "output of " << output.size() << " bytes ends with \""
      << output.substr(output.size() - std::min<std::size_t>(output.size(), 60)) << "\"";
  if (c.how == full_by::dev_full) {
    EXPECT_TRUE(fs::is_symlink(dir / "student.txt"));
    EXPECT_EQ(fs::read_symlink(dir / "student.txt"), "/dev/full");
  } else {
    EXPECT_EQ(read_file(dir / "student.txt"), before);
  }
  EXPECT_EQ(strays(dir), std::vector<std::string>{});
}

std::vector<full_disk_case> full_disk_cases() {
  std::vector<full_disk_case> cases;
  for (std::string program : {"ambrit30", "kettrel20", "kettrel10"}) {
    cases.push_back({program + "_dev_full", program, full_by::dev_full});
    cases.push_back({program + "_tiny_tmpfs", program, full_by::tiny_tmpfs});
    cases.push_back({program + "_write_shim", program, full_by::write_shim});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, FullDisk, testing::ValuesIn(full_disk_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace faults
