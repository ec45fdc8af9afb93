// The record file "student.txt" in a given directory (the programs use the current one).
//
// Format: plain text, no header or count. Records follow one another, each as seven
// white-space separated fields: no, class, name, on_hour, on_minute, off_hour,
// off_minute. Numbers are decimal with a minus sign when negative; the class is a number
// (2.0 and 3.0) or a text (1.0); texts hold no white space and stand unquoted.
//   2.0 and 3.0 append one record per line:   "7 3 Li 8 30 10 15\n"
//   1.0 writes all records on one line, separated by one space, then one "\n":
//                                              "7 c3 Li 8 30 10 15 8 c3 Wu 9 0 9 5\n"
// The reader takes any white space between fields, so it also loads the 3.0 form.
//
// Each routine opens the file, does its whole work and closes it again; they report
// failure as a value and leave what the operator sees to the caller. The fields' order
// is in record_format.h; how the file is appended to and replaced without loss is in
// file_append.h and file_replace.h.
#ifndef RECORDS_RECORD_FILE_H_
#define RECORDS_RECORD_FILE_H_

#include <filesystem>

#include "records/record_list.h"
#include "records/student.h"
#include "records/token_reader.h"

inline constexpr const char kRecordFileName[] = "student.txt";

// Appends the records of `list`, one per line (2.0 and 3.0). False when the file cannot
// be opened, written or closed; a batch that could not be written whole is cut off again,
// so the file keeps its old content.
bool student_write(const record_list<student>& list, const std::filesystem::path& dir);

// Replaces the file's content with the records of `list` (1.0). The new content is
// written beside the file and renamed over it, so the file holds either its old or its
// new content at every moment. False, with the file as it was, when it exists and may
// not be written, or when the new content cannot be written whole.
bool student_file(const record_list<student10>& list, const std::filesystem::path& dir);

// Reads the next record of the 1.0 form from `tokens` into `record`: the loader's work
// for one record. False when the input ends or a field does not fit, and then `record`
// holds no meaningful value.
bool read_record(token_reader& tokens, student10& record);

// Loads the records of the file (1.0). A missing or unreadable file gives an empty list;
// loading stops at the first record that cannot be read whole, and that record is
// dropped.
record_list<student10> studebt_open(const std::filesystem::path& dir);

#endif  // RECORDS_RECORD_FILE_H_
