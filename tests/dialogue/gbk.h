// Conversion between the UTF-8 in which the dialogue tests are written and the GBK bytes
// (code page 936) that the programs read and print.
#ifndef TESTS_DIALOGUE_GBK_H_
#define TESTS_DIALOGUE_GBK_H_

#include <string>
#include <string_view>

namespace dialogue {

// The GBK bytes of a UTF-8 text. A byte that cannot begin a UTF-8 sequence (0x80-0xC1,
// 0xF5-0xFF) stands for itself, so that a text can carry raw bytes such as "\xFF". Throws
// std::runtime_error on a character that GBK cannot hold.
std::string gbk(std::string_view utf8);

// A readable UTF-8 rendering of bytes that should be GBK; a byte that is not part of a
// valid GBK sequence shows as \xNN. For failure messages only.
std::string readable(std::string_view gbk_bytes);

}  // namespace dialogue

#endif  // TESTS_DIALOGUE_GBK_H_
