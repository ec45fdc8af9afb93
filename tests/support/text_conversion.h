// One step of the conversion between the tests' UTF-8 texts and GBK, by a converter that
// is not the system's own: glibc's iconv on Linux, Windows' code page 936 on Windows.
#ifndef TESTS_SUPPORT_TEXT_CONVERSION_H_
#define TESTS_SUPPORT_TEXT_CONVERSION_H_

#include <string>
#include <string_view>

namespace support {

enum class charset { utf8, gbk };

// Converts as much of `in` as it can from `from` to the other charset, appending to
// `out`; false when it stopped at a byte sequence that is invalid or cut short, leaving
// `in` at that sequence. Throws std::runtime_error when there is no converter.
bool convert_step(charset from, std::string_view& in, std::string& out);

}  // namespace support

#endif  // TESTS_SUPPORT_TEXT_CONVERSION_H_
