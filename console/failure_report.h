// What a program says on standard error when a file routine has failed: one line that
// names the program, the file, what failed and, where the system says, why, in GBK like
// the rest of the program, for example
//   kettrel10: student.txt: 写入失败：No space left on device
#ifndef CONSOLE_FAILURE_REPORT_H_
#define CONSOLE_FAILURE_REPORT_H_

#include <string>
#include <string_view>

#include "safe_file/file_recovery.h"
#include "safe_file/file_system.h"
#include "streams/byte_stream.h"

// The reason line, with its line break, for `error` met while working on `file`; without
// a file where the failure concerns none (memory):
//   kettrel10: 内存不足
std::string failure_line(std::string_view program, std::string_view file, const fs_error& error);

// The line that tells what `recovered` undid, with its line break; empty for nothing:
//   kettrel10: student.txt: 已撤销中断的追加，截去 1024 字节，此前的记录未改动
std::string recovery_line(std::string_view program, const file_recovery& recovered);

// The line for memory run out, as failure_line() makes it, written to `into` without
// allocating: for a program that has no memory left to make it.
void put_out_of_memory_line(std::string_view program, byte_sink& into);

#endif  // CONSOLE_FAILURE_REPORT_H_
