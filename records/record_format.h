// The record file's fields, as record_file.h describes the format: their order, written
// here once for the writers and the loader's two readers alike, and one record written.
#ifndef RECORDS_RECORD_FORMAT_H_
#define RECORDS_RECORD_FORMAT_H_

#include <cstddef>

#include "records/student.h"
#include "records/text_buffer.h"

// Calls `field` on each of the seven fields of `record`, in the file's order, for as long
// as it answers true; true when it did for all seven.
template <class Record, class Visit>
bool record_fields(Record& record, Visit&& field) {
  return field(record.no) && field(record.classno) && field(record.name) &&
         field(record.on_hour) && field(record.on_minute) && field(record.off_hour) &&
         field(record.off_minute);
}

// The most bytes one record takes as written, with its end: seven numbers or texts and
// their spaces.
inline constexpr std::size_t kLongestWrittenRecord = 128;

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
