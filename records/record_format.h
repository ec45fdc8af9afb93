// The record file's format, defined here once: a record's fields in the file's order,
// the bytes that separate fields and records, and the limits of a record as written. The
// two writers (record_file.cc) and the loader's two readers (record_load.cc) all take it
// from here; record_file.h describes it in words.
//
// A record as written is its fields, each followed by kFieldSeparator but the last:
// numbers in their written form (fields.h), texts as stored, 1 to 19 bytes. The 2.0 and
// 3.0 form puts kLineEnd behind each record; the 1.0 form is one line, kRecordSeparator
// between two records and kLineEnd behind the last, or kLineEnd alone for no records. A
// reader takes any white space where a separator stands.
#ifndef RECORDS_RECORD_FORMAT_H_
#define RECORDS_RECORD_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "records/student.h"
#include "streams/fields.h"
#include "streams/text_buffer.h"

// Calls `field` on each field of `record`, in the file's order, for as long as it answers
// true; true when it did for all of them.
template <class Record, class Visit>
constexpr bool record_fields(Record& record, Visit&& field) {
  return field(record.no) && field(record.classno) && field(record.name) && field(record.on_hour) &&
         field(record.on_minute) && field(record.off_hour) && field(record.off_minute);
}

// How many of a record's fields are numbers and how many texts, as record_fields() gives
// them.
struct record_field_count {
  std::size_t numbers = 0;
  std::size_t texts = 0;
  constexpr std::size_t all() const { return numbers + texts; }
};

template <class Record>
constexpr record_field_count count_record_fields() {
  Record record{};
  record_field_count count;
  record_fields(record, [&count](const auto& field) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, text_field>) {
      ++count.texts;
    } else {
      ++count.numbers;
    }
    return true;
  });
  return count;
}

// The fields of a record, of either shape.
inline constexpr std::size_t kRecordFields = count_record_fields<student10>().all();
static_assert(count_record_fields<student>().all() == kRecordFields);

inline constexpr char kFieldSeparator = ' ';   // between two fields of a record
inline constexpr char kRecordSeparator = ' ';  // between two records on the 1.0 line
inline constexpr char kLineEnd = '\n';         // behind a 2.0 and 3.0 record, and the 1.0 line
static_assert(white_space(kFieldSeparator) && white_space(kRecordSeparator) &&
              white_space(kLineEnd));

// What follows a record of the 1.0 form, the last one or another.
constexpr char record_end10(bool last) { return last ? kLineEnd : kRecordSeparator; }

// The longest number as written, "-2147483648", and the longest text.
inline constexpr std::size_t kLongestWrittenNumber = 11;
static_assert(kLongestWrittenNumber == std::numeric_limits<int32_t>::digits10 + 2);
inline constexpr std::size_t kLongestWrittenText = text_field::kMaxBytes;

// The most bytes a record of either shape takes as written, with the byte that ends it,
// and the most put_record() writes into its buffer: each number, each text copied as all
// kSize bytes of its field, and a separator or the end behind each field.
inline constexpr std::size_t kLongestWrittenRecord = 128;
template <class Record>
constexpr std::size_t most_bytes_put() {
  constexpr record_field_count count = count_record_fields<Record>();
  return count.numbers * (kLongestWrittenNumber + 1) + count.texts * (text_field::kSize + 1);
}
static_assert(kLongestWrittenRecord >= most_bytes_put<student10>());
static_assert(kLongestWrittenRecord >= most_bytes_put<student>());
static_assert(kLongestWrittenRecord <= text_buffer::kMostReserved);

// One record as written, followed by `end`.
template <class Class>
void put_record(text_buffer& out, const basic_student<Class>& record, char end) {
  char* at = out.reserve(kLongestWrittenRecord);
  record_fields(record, [&at](const auto& field) {
    at = text_buffer::write_field(at, field);
    *at++ = kFieldSeparator;
    return true;
  });
  at[-1] = end;  // in place of the separator behind the last field
  out.commit(at);
}

// The 2.0 and 3.0 form of `records`: one record a line.
template <class Records>
void put_record_lines(text_buffer& out, const Records& records) {
  for (const auto& record : records) put_record(out, record, kLineEnd);
}

// The 1.0 form of `records`: all of them on one line.
template <class Records>
void put_records_line(text_buffer& out, const Records& records) {
  std::size_t left = records.size();
  for (const auto& record : records) put_record(out, record, record_end10(--left == 0));
  if (records.empty()) out.put(kLineEnd);
}

#endif  // RECORDS_RECORD_FORMAT_H_
