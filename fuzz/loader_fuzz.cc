// Arbitrary bytes as the 1.0 program's "student.txt". Loading always gives a list, the one
// the token rules read from the bytes taken as a whole: records of seven fields until the
// first one that does not fit. Writing that list back and loading again gives exactly the
// same records, and writing those gives exactly the same bytes.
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

struct expected_record {
  int32_t no;
  std::string classno, name;
  int32_t times[4];
};

// The records in `file`, read by the reference rules.
std::vector<expected_record> reference_records(std::string_view file) {
  std::vector<std::string_view> tokens = reference::tokens(file);
  std::vector<expected_record> records;
  for (std::size_t at = 0; at + 7 <= tokens.size(); at += 7) {
    expected_record record;
    auto no = reference::number(tokens[at]);
    record.classno = reference::text_field_bytes(tokens[at + 1]);
    record.name = reference::text_field_bytes(tokens[at + 2]);
    if (!no || record.classno.empty() || record.name.empty()) break;
    record.no = *no;
    bool whole = true;
    for (int i = 0; i < 4 && whole; ++i) {
      auto time = reference::number(tokens[at + 3 + i]);
      whole = time.has_value();
      if (whole) record.times[i] = *time;
    }
    if (!whole) break;
    records.push_back(record);
  }
  return records;
}

bool matches(const student10& got, const expected_record& want) {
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

  record_list<student10> loaded = studebt_open(dir.path());
  std::vector<expected_record> expected =
      reference_records({reinterpret_cast<const char*>(data), size});
  if (loaded.size() != expected.size()) fail("the loader read another number of records");
  auto want = expected.begin();
  for (const student10& record : loaded) {
    if (!matches(record, *want++)) fail("the loader read a record otherwise");
  }

  if (!student_file(loaded, dir.path())) fail("writing the loaded records failed");
  std::string written = support::read_file(file);
  if (written.empty() || written.back() != '\n') fail("the written file does not end in a line break");

  record_list<student10> reloaded = studebt_open(dir.path());
  if (!same_records(loaded, reloaded)) fail("the records read back differ from those written");
  if (!student_file(reloaded, dir.path())) fail("writing the reloaded records failed");
  if (support::read_file(file) != written) fail("writing the same records twice gave different bytes");
  return 0;
}
