// The record file's fields, as record_file.h describes the format: their order, written
// here once for the writers and the loader's two readers alike, and one record written.
//
// A record in the written form is the bytes put_record() gives it: its seven fields
// separated by single spaces, numbers in their written form (fields.h), texts of 1 to 19
// bytes.
#ifndef RECORDS_RECORD_FORMAT_H_
#define RECORDS_RECORD_FORMAT_H_

#include <cstddef>

#include "records/student.h"
#include "records/text_buffer.h"

// Calls `field` on each of the seven fields of `record`, in the file's order, for as long
// as it answers true; true when it did for all seven.
template <class Record, class Visit>
bool record_fields(Record& record, Visit&& field) {
  return field(record.no) && field(record.classno) && field(record.name) && field(record.on_hour) &&
         field(record.on_minute) && field(record.off_hour) && field(record.off_minute);
}

// The most bytes one record takes as written, with its end, and the most put_record()
// writes into its buffer: five numbers of up to 11 bytes ("-2147483648") and two texts,
// each copied as all kSize bytes of its field, and a space or the end after each field.
inline constexpr std::size_t kLongestWrittenRecord = 128;
static_assert(kLongestWrittenRecord >= 5 * (11 + 1) + 2 * (text_field::kSize + 1));
static_assert(kLongestWrittenRecord <= text_buffer::kMostReserved);

// The seven fields separated by single spaces, followed by `end`.
template <class Class>
void put_record(text_buffer& out, const basic_student<Class>& record, char end) {
  char* at = out.reserve(kLongestWrittenRecord);
  record_fields(record, [&at](const auto& field) {
    at = text_buffer::write_field(at, field);
    *at++ = ' ';
    return true;
  });
  at[-1] = end;  // in place of the space behind the last field
  out.commit(at);
}

#endif  // RECORDS_RECORD_FORMAT_H_
