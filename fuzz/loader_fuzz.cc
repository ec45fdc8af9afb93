// Arbitrary bytes as the 1.0 program's "student.txt". Loading always gives a list, the one
// the token rules read from the bytes taken as a whole: records of seven fields until the
// first one that does not fit; the loader tells the file in the written form exactly when
// writing that list gives the same bytes. Writing that list back and loading again gives
// exactly the same records, and writing those gives exactly the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/reference_rules.h"
#include "records/record_file.h"
#include "support/files.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool matches(const student10& got, const reference::record10& want) {
  return got.no == want.no && got.classno.view() == want.classno && got.name.view() == want.name &&
         got.on_hour == want.times[0] && got.on_minute == want.times[1] &&
         got.off_hour == want.times[2] && got.off_minute == want.times[3];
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
  static support::scratch_directory dir("lab-fuzz-");
  dir.clear();
  std::filesystem::path file = dir.path() / kRecordFileName;
  support::write_file(file, {reinterpret_cast<const char*>(data), size});

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  loaded_records load = student_load(dir.path());
  const record_list<student10>& loaded = load.list;
  std::vector<reference::record10> expected = reference::records10(input);
  if (loaded.size() != expected.size()) fail("the loader read another number of records");
  auto want = expected.begin();
  for (const student10& record : loaded) {
    if (!matches(record, *want++)) fail("the loader read a record otherwise");
  }

  if (!student_file(loaded, dir.path())) fail("writing the loaded records failed");
  std::string written = support::read_file(file);
  if (written.empty() || written.back() != '\n')
    fail("the written file does not end in a line break");
  // The file was in the written form exactly when writing its records gives its bytes.
  if (load.file.written_form != (written == input))
    fail("the loader told the written form otherwise");

  record_list<student10> reloaded = studebt_open(dir.path());
  if (!same_records(loaded, reloaded)) fail("the records read back differ from those written");
  if (!student_file(reloaded, dir.path())) fail("writing the reloaded records failed");
  if (support::read_file(file) != written)
    fail("writing the same records twice gave different bytes");
  return 0;
}
