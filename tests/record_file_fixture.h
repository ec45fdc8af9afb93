// What the tests of the record file share: records made field by field, lists of them,
// and a fixture that works in a fresh temporary directory.
#ifndef TESTS_RECORD_FILE_FIXTURE_H_
#define TESTS_RECORD_FILE_FIXTURE_H_

#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_file.h"
#include "records/record_list.h"
#include "records/student.h"
#include "support/files.h"

namespace record_file_fixture {

namespace fs = std::filesystem;

inline constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A record of either shape; text_field takes the 1.0 class as its token.
template <class Class, class ClassValue>
basic_student<Class> make_record(int32_t no, ClassValue classno, std::string_view name,
                                 int32_t on_hour, int32_t on_minute, int32_t off_hour,
                                 int32_t off_minute) {
  basic_student<Class> record;
  record.no = no;
  // For an int32_t class this is a plain copy; for a text_field it builds the field from the
  // token.
  record.classno = Class(classno);
  record.name.assign(name);
  record.on_hour = on_hour;
  record.on_minute = on_minute;
  record.off_hour = off_hour;
  record.off_minute = off_minute;
  return record;
}

inline student make(int32_t no, int32_t classno, std::string_view name, int32_t on_hour,
                    int32_t on_minute, int32_t off_hour, int32_t off_minute) {
  // Class appears only in the return type, so it cannot be deduced and has to be named; ClassValue
  // follows from the argument.
  return make_record<int32_t>(no, classno, name, on_hour, on_minute, off_hour, off_minute);
}

inline student10 make10(int32_t no, std::string_view classno, std::string_view name,
                        int32_t on_hour, int32_t on_minute, int32_t off_hour, int32_t off_minute) {
  return make_record<text_field>(no, classno, name, on_hour, on_minute, off_hour, off_minute);
}

template <class Record>
record_list<Record> list_of(const std::vector<Record>& records) {
  // Keeps the order of the vector. Callers name Record themselves, as in list_of<student>({...}),
  // because it cannot be deduced from a braced list.
  record_list<Record> list;
  for (const Record& record : records) list.append(record);
  return list;
}

template <class Record>
std::vector<Record> records_of(const record_list<Record>& list) {
  // Copies the records out, so the result stays valid when the list was a temporary, as in load(),
  // and can be compared with ==.
  return std::vector<Record>(list.begin(), list.end());
}

// Readable form of a record for failure messages.
inline std::string describe(const student10& r) {
  std::ostringstream text;
  // The brackets make an empty field or a stray blank visible. Minutes are not padded: 8:05 shows
  // as 8:5.
  text << r.no << " [" << r.classno.view() << "] [" << r.name.view() << "] " << r.on_hour << ":"
       << r.on_minute << " " << r.off_hour << ":" << r.off_minute;
  return text.str();
}

inline std::string describe(const std::vector<student10>& records) {
  // One record a line, each with its line break; no records give an empty string.
  std::string text;
  for (const student10& r : records) text += describe(r) + "\n";
  return text;
}

// GoogleTest builds a new fixture object for each test, so each one starts in its own empty
// directory. The helpers work on student.txt there and keep no copy of its content, so a test sees
// what is in the file at that moment.
class RecordFile : public ::testing::Test {
 protected:
  fs::path file() const { return dir_ / "student.txt"; }

  std::string read(const fs::path& path) const { return support::read_file(path); }
  std::string content() const { return read(file()); }

  void write(const fs::path& path, std::string_view bytes) const {
    support::write_file(path, bytes);
  }
  void write_content(std::string_view bytes) const { write(file(), bytes); }

  // The names in the directory.
  std::set<std::string> entries() const {
    // A directory is listed in no fixed order; the set sorts the names so that tests can compare
    // them whole.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::vector<student10> load() const { return records_of(studebt_open(dir_)); }

  // Must stay declared before dir_, which is initialised from it: members are initialised in the
  // order of their declaration.
  support::scratch_directory scratch_{"record_file_test."};
  const fs::path dir_ = scratch_.path();
};

}  // namespace record_file_fixture

#endif  // TESTS_RECORD_FILE_FIXTURE_H_
