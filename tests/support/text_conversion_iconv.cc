/*
 * Implements the conversion step with iconv, draining the input through a small fixed buffer into
 * the output string. Every call opens and closes its own descriptor, so no shift state passes from
 * one call to the next.
 */
#include "support/text_conversion.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace support {
namespace {

// One iconv conversion descriptor, closed when it goes out of scope.
class converter {
 public:
  converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      // Throwing here means the destructor never runs, so iconv_close is not given the invalid
      // descriptor.
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~converter() { iconv_close(cd_); }
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;

  bool convert(std::string_view& in, std::string& out) {
    char buffer[256];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      size_t src_left = in.size();
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      size_t result = iconv(cd_, &src, &src_left, &dst, &dst_left);
      // Saved at once, because the append below may change errno.
      int error = errno;
      out.append(buffer, dst);
      in.remove_prefix(in.size() - src_left);
      // E2BIG only means the buffer filled up: 300 ASCII bytes take two rounds, 256 and then 44.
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

}  // namespace

bool convert_step(charset from, std::string_view& in, std::string& out) {
  converter step(from == charset::utf8 ? "GBK" : "UTF-8", from == charset::utf8 ? "UTF-8" : "GBK");
  return step.convert(in, out);
}

}  // namespace support
