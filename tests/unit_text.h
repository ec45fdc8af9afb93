// Expected texts for the unit tests. The tests are written in UTF-8; the system reads and
// prints GBK (code page 936). These convert with iconv(3) at run time, so the expected
// bytes never come from the system's own tables.
#ifndef TESTS_UNIT_TEXT_H_
#define TESTS_UNIT_TEXT_H_

#include <string>
#include <string_view>

namespace unit {

// The GBK bytes of a UTF-8 text; throws std::runtime_error when GBK cannot hold it.
std::string gbk(std::string_view utf8);

// The UTF-8 form of GBK bytes; throws std::runtime_error when they are not GBK.
std::string utf8(std::string_view gbk_bytes);

// `count` copies of `piece`.
std::string repeat(std::string_view piece, std::size_t count);

}  // namespace unit

#endif  // TESTS_UNIT_TEXT_H_
