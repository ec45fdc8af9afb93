// The record of one period of use of a lab computer: who the student is and when the
// student logged on and off. Nothing is validated: hours and minutes are whatever was
// typed, and student numbers need not be unique.
//
// The 2.0 and 3.0 programs keep the class as a whole number; the 1.0 program keeps it as
// a text of at most 19 bytes. Both shapes are the one template below.
#ifndef RECORDS_STUDENT_H_
#define RECORDS_STUDENT_H_

#include <cstdint>

#include "streams/fields.h"

template <class Class>
struct basic_student {
  int32_t no = 0;       // student number
  Class classno{};      // class
  text_field name;      // name, the bytes as typed
  int32_t on_hour = 0;  // time of logging on
  int32_t on_minute = 0;
  int32_t off_hour = 0;  // time of logging off
  int32_t off_minute = 0;

  friend bool operator==(const basic_student&, const basic_student&) = default;
};

using student = basic_student<int32_t>;       // 2.0 and 3.0
using student10 = basic_student<text_field>;  // 1.0

#endif  // RECORDS_STUDENT_H_
