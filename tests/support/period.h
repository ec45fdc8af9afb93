// One period of use as the operator types it and as the programs show and store it, in
// UTF-8 like the rest of the tests' texts.
#ifndef TESTS_SUPPORT_PERIOD_H_
#define TESTS_SUPPORT_PERIOD_H_

#include <string>
#include <vector>

namespace support {

// The class is the text typed: digits for the 3.0 and 2.0 programs, any token for 1.0.
struct rec {
  int no;
  std::string classno;
  std::string name;
  int on_hour, on_minute, off_hour, off_minute;

  // The seven answers, separated by single spaces, in entry order.
  std::string typed() const;
  // The look-up line (also the 1.0 listing line): no spaces between the fields.
  std::string query() const;
  // The 3.0 listing line: one space before each label after the first.
  std::string listing() const;
  // The same period with other times.
  rec at(int new_on_hour, int new_on_minute, int new_off_hour, int new_off_minute) const;
};

// "student.txt" as the 3.0 and 2.0 programs append it: a line per record.
std::string lines_file(const std::vector<rec>& records);
// "student.txt" as the 1.0 program writes it: all fields on one line, then one line break.
std::string one_line_file(const std::vector<rec>& records);

}  // namespace support

#endif  // TESTS_SUPPORT_PERIOD_H_
