#include "support/batches.h"

#include <algorithm>
#include <cstddef>

namespace support {
namespace {

// Room for the batch's records with their answers, each taken as long as the longer of
// the first and the last, so that a long batch is built without being copied again and
// again.
std::size_t room(const batch& records, std::size_t extra) {
  if (records.count() <= 0) return extra;
  const std::size_t longest =
      std::max(records.record(1).size(), records.record(records.count()).size());
  return static_cast<std::size_t>(records.count()) * (longest + 3) + extra;
}

}  // namespace

std::string batch::entry(bool ended) const {
  std::string input = "1\n";
  input.reserve(room(*this, input.size()));
  for (int i = 1; i <= count_; ++i) {
    input += fields_(i) + (i == count_ && ended ? " 0\n" : " 1\n");
  }
  return input;
}

std::string batch::lines() const {
  std::string text;
  text.reserve(room(*this, 0));
  for (int i = 1; i <= count_; ++i) text += fields_(i) + "\n";
  return text;
}

std::string batch::one_line() const {
  std::string text;
  text.reserve(room(*this, 1));
  for (int i = 1; i <= count_; ++i) text += (i > 1 ? " " : "") + fields_(i);
  return text + "\n";
}

std::string batch::saved_by(const std::string& program) const {
  return program == "kettrel10" ? one_line() : lines();
}

}  // namespace support
