// What a program says on standard error when a file routine has failed: one line that
// names the program, the file, what failed and, where the system says, why, in GBK like
// the rest of the program, for example
//   kettrel10: student.txt: 写入失败：No space left on device
#ifndef CONSOLE_FAILURE_REPORT_H_
#define CONSOLE_FAILURE_REPORT_H_

#include <string>
#include <string_view>

#include "records/file_system.h"

// The reason line, with its line break, for `error` met while working on `file`; without
// a file where the failure concerns none (memory):
//   kettrel10: 内存不足
std::string failure_line(std::string_view program, std::string_view file, const fs_error& error);

#endif  // CONSOLE_FAILURE_REPORT_H_
