// Arbitrary bytes as the 1.0 program's "student.txt". Loading always gives a list; writing
// that list back and loading again gives exactly the same records, and writing those
// gives exactly the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/scratch_dir.h"
#include "records/record_file.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool same_records(const record_list<student10>& a, const record_list<student10>& b) {
  if (a.size() != b.size()) return false;
  auto at_b = b.begin();
  for (const student10& record : a) {
    if (!(record == *at_b++)) return false;
  }
  return at_b == b.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static scratch_dir dir;
  dir.empty();
  std::filesystem::path file = dir.path() / kRecordFileName;
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) fail("cannot lay out the record file");
  }

  record_list<student10> loaded = studebt_open(dir.path());
  if (!student_file(loaded, dir.path())) fail("writing the loaded records failed");
  std::string written = read_file(file);
  if (written.empty() || written.back() != '\n') fail("the written file does not end in a line break");

  record_list<student10> reloaded = studebt_open(dir.path());
  if (!same_records(loaded, reloaded)) fail("the records read back differ from those written");
  if (!student_file(reloaded, dir.path())) fail("writing the reloaded records failed");
  if (read_file(file) != written) fail("writing the same records twice gave different bytes");
  return 0;
}
