// Batches of records made by a rule, for the tests that run the programs on many records:
// the answers that enter a batch with choice 1, and the bytes "student.txt" holds once a
// program saved it. Each record is its seven fields as typed and as saved, one space
// between ("<no> <class> <name> <on hour> <on minute> <off hour> <off minute>").
#ifndef TESTS_SUPPORT_BATCHES_H_
#define TESTS_SUPPORT_BATCHES_H_

#include <functional>
#include <string>
#include <utility>

namespace support {

class batch {
 public:
  // Records 1 to `count`; record i is `fields(i)`.
  batch(int count, std::function<std::string(int)> fields)
      : count_(count), fields_(std::move(fields)) {}

  int count() const { return count_; }
  std::string record(int i) const { return fields_(i); }

  // The first `count` records of this batch.
  batch first(int count) const { return batch(count, fields_); }

  // Choice 1 and the records, each followed by its answer to going on: 1, and 0 after the
  // last one when `ended` (else the entry is left waiting for the next record).
  std::string entry(bool ended = true) const;

  // The file as 2.0 and 3.0 save the batch: one record a line.
  std::string lines() const;

  // The file as 1.0 saves the batch: all records on one line, one space between, then a
  // line break.
  std::string one_line() const;

  // The file as `program` ("ambrit30", "kettrel20" or "kettrel10") saves the batch.
  std::string saved_by(const std::string& program) const;

 private:
  int count_;
  std::function<std::string(int)> fields_;
};

}  // namespace support

#endif  // TESTS_SUPPORT_BATCHES_H_
