#include "support/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace support {
namespace {

// One iconv conversion descriptor, closed when it goes out of scope.
class converter {
 public:
  converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~converter() { iconv_close(cd_); }
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;

  // Converts as much of `in` as it can into `out`; returns false when it stopped at a
  // byte sequence that is invalid or cut short, leaving `in` at that sequence.
  bool convert(std::string_view& in, std::string& out) {
    char buffer[256];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      size_t src_left = in.size();
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      size_t result = iconv(cd_, &src, &src_left, &dst, &dst_left);
      int error = errno;
      out.append(buffer, dst);
      in.remove_prefix(in.size() - src_left);
      if (result == static_cast<size_t>(-1) && error != E2BIG) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return false;
      }
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// The GBK bytes of a UTF-8 text; with `keep_raw_bytes`, a byte that cannot start a UTF-8
// character is meant as that very byte.
std::string convert_to_gbk(std::string_view utf8, bool keep_raw_bytes) {
  converter to_gbk("GBK", "UTF-8");
  std::string out;
  std::string_view rest = utf8;
  while (!to_gbk.convert(rest, out)) {
    auto byte = static_cast<unsigned char>(rest.front());
    bool raw = byte >= 0x80 && (byte < 0xC2 || byte > 0xF4);
    if (!keep_raw_bytes || !raw) {
      throw std::runtime_error("not convertible to GBK: " + std::string(utf8));
    }
    out += rest.front();
    rest.remove_prefix(1);
  }
  return out;
}

}  // namespace

std::string gbk(std::string_view utf8) { return convert_to_gbk(utf8, false); }

std::string gbk_with_raw_bytes(std::string_view utf8) { return convert_to_gbk(utf8, true); }

std::string readable(std::string_view gbk_bytes) {
  converter to_utf8("UTF-8", "GBK");
  std::string out;
  std::string_view rest = gbk_bytes;
  while (!to_utf8.convert(rest, out)) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(rest.front()));
    out += escaped;
    rest.remove_prefix(1);
  }
  return out;
}

std::string repeat(std::string_view piece, std::size_t count) {
  std::string result;
  result.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) result.append(piece);
  return result;
}

}  // namespace support
