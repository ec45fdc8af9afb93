/*
 * Converts test texts between UTF-8 and GBK through one shared helper, which throws rather than
 * return a partial result, and builds repeated strings.
 */
#include "unit_text.h"

#include <cerrno>
#include <stdexcept>

#include <iconv.h>

namespace unit {
namespace {

std::string convert(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  // Ample for a single iconv call: a two-byte GBK character needs at most three UTF-8 bytes and
  // gets eight.
  std::string result(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out = result.data();
  std::size_t out_left = result.size();
  std::size_t status = iconv(cd, &in, &in_left, &out, &out_left);
  // Closed before the status check, so the throw below cannot leak the descriptor.
  iconv_close(cd);
  if (status == static_cast<std::size_t>(-1) || in_left != 0) {
    throw std::runtime_error(std::string("cannot convert to ") + to);
  }
  // Drops the unused tail: three UTF-8 bytes that become two in GBK leave 14 of 16.
  result.resize(result.size() - out_left);
  return result;
}

}  // namespace

std::string gbk(std::string_view utf8_text) { return convert(utf8_text, "GBK", "UTF-8"); }

std::string utf8(std::string_view gbk_bytes) { return convert(gbk_bytes, "UTF-8", "GBK"); }

std::string repeat(std::string_view piece, std::size_t count) {
  std::string result;
  result.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) result.append(piece);
  return result;
}

}  // namespace unit
