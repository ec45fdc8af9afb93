// What the micro-benchmarks work on: a few records shaped like the lab's (eight-digit
// student numbers, classes as numbers or texts, GBK names of one to nine characters),
// a sink that drops what it is given, and a source that repeats one text without end. The
// record file's directory is the tests' scratch directory (support/files.h).
#ifndef BENCH_MICRO_DATA_H_
#define BENCH_MICRO_DATA_H_

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "records/record_list.h"
#include "records/student.h"
#include "streams/byte_stream.h"

namespace micro {

// Names in GBK: 王, 张伟, 李秀英, 欧阳明华, and nine characters (the longest that fits).
inline constexpr std::string_view kNames[] = {
    "\xCD\xF5",
    "\xD5\xC5\xCE\xB0",
    "\xC0\xEE\xD0\xE3\xD3\xA2",
    "\xC5\xB7\xD1\xF4\xC3\xF7\xBB\xAA",
    "\xBA\xAD\xCF\xBC\xB4\xDE\xD3\xA2\xBD\xA8\xC5\xB5\xE8\xF7\xD6\xEC\xC6\xBD",
};
inline constexpr std::string_view kClassTexts[] = {"cs202309", "2022A8", "informatics2020-c07",
                                                   "c3", "math2021-b12"};

template <class Record>
Record sample_record(std::size_t i);

template <>
inline student sample_record<student>(std::size_t i) {
  student record;
  record.no = static_cast<int32_t>(20200000 + (i * 7919) % 300000);
  record.classno = static_cast<int32_t>(201900 + i % 600);
  record.name.assign(kNames[i % std::size(kNames)]);
  record.on_hour = static_cast<int32_t>(8 + i % 12);
  record.on_minute = static_cast<int32_t>(i * 13 % 60);
  record.off_hour = record.on_hour + static_cast<int32_t>(i % 4);
  record.off_minute = static_cast<int32_t>(i * 29 % 60);
  return record;
}

template <>
inline student10 sample_record<student10>(std::size_t i) {
  student shape = sample_record<student>(i);
  student10 record;
  record.no = shape.no;
  record.classno.assign(kClassTexts[i % std::size(kClassTexts)]);
  record.name = shape.name;
  record.on_hour = shape.on_hour;
  record.on_minute = shape.on_minute;
  record.off_hour = shape.off_hour;
  record.off_minute = shape.off_minute;
  return record;
}

template <class Record>
record_list<Record> sample_list(std::size_t count) {
  record_list<Record> list;
  for (std::size_t i = 0; i < count; ++i) list.append(sample_record<Record>(i));
  return list;
}

class null_sink final : public byte_sink {
 public:
  bool write(std::string_view bytes) override {
    written_ += bytes.size();
    return true;
  }
  std::size_t written() const { return written_; }

 private:
  std::size_t written_ = 0;
};

// Hands out `text` again and again, so that a reader never meets the end of its input.
class repeating_source final : public byte_source {
 public:
  explicit repeating_source(std::string text) : text_(std::move(text)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    std::size_t count = std::min(size, text_.size() - at_);
    std::copy_n(text_.data() + at_, count, buffer);
    at_ = (at_ + count) % text_.size();
    return count;
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

}  // namespace micro

#endif  // BENCH_MICRO_DATA_H_
