// The GBK bytes (code page 936) of the UTF-8 texts the terminal tests are written in,
// converted by glibc's iconv at run time.
#ifndef TESTS_TERMINAL_GBK_TEXT_H_
#define TESTS_TERMINAL_GBK_TEXT_H_

#include <string>
#include <string_view>

namespace terminal_test {

// The GBK bytes of a UTF-8 text. Throws std::runtime_error on a text GBK cannot hold.
std::string gbk(std::string_view utf8);

// Whether the C.UTF-8 locale is installed.
bool utf8_locale_available();

}  // namespace terminal_test

#endif  // TESTS_TERMINAL_GBK_TEXT_H_
