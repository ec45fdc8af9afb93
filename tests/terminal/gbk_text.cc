/*
 * Converts text through an iconv descriptor opened per call, and probes for a locale by creating
 * one without switching the process to it.
 */
#include "gbk_text.h"

#include <iconv.h>
#include <locale.h>

#include <stdexcept>

namespace terminal_test {

std::string gbk(std::string_view utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no GBK converter");
  // GBK never outgrows UTF-8: 张三 is 6 bytes in and 4 out, so 3 of 7 are trimmed below.
  std::string out(utf8.size() + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* at = out.data();
  std::size_t out_left = out.size();
  std::size_t result = iconv(cd, &in, &in_left, &at, &out_left);
  // Closed before the check, so the throw leaks no descriptor.
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1) || in_left != 0) {
    throw std::runtime_error("not convertible to GBK: " + std::string(utf8));
  }
  out.resize(out.size() - out_left);
  return out;
}

bool utf8_locale_available() {
  locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t{});
  if (locale == locale_t{}) return false;
  freelocale(locale);
  return true;
}

}  // namespace terminal_test
