// The texts the tests are written in and the bytes the system reads and prints. The tests
// are written in UTF-8; the system speaks GBK (code page 936). The conversion is done at
// run time by a converter that is not the system's own (see text_conversion.h), so that no
// expected byte comes from the system's own tables.
#ifndef TESTS_SUPPORT_TEXT_H_
#define TESTS_SUPPORT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace support {

// The GBK bytes of a UTF-8 text. Throws std::runtime_error on a character GBK cannot hold
// and on bytes that are not UTF-8.
std::string gbk(std::string_view utf8);

// The same, except that a byte that cannot begin a UTF-8 sequence (0x80-0xC1, 0xF5-0xFF)
// stands for itself, so that a text can carry raw bytes such as "\xFF".
std::string gbk_with_raw_bytes(std::string_view utf8);

// A readable UTF-8 rendering of bytes that should be GBK; a byte that is not part of a
// valid GBK sequence shows as \xNN. For failure messages only.
std::string readable(std::string_view gbk_bytes);

// `count` copies of `piece`.
std::string repeat(std::string_view piece, std::size_t count);

}  // namespace support

#endif  // TESTS_SUPPORT_TEXT_H_
