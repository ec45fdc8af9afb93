// The conversion between a UTF-8 terminal and the system's GBK texts: a token that
// utf8_to_gbk accepts comes back unchanged through the GBK-to-UTF-8 output sink, whether
// the GBK bytes reach the sink at once or a byte at a time; a token it refuses is not
// valid UTF-8 or holds a character that GBK lacks, as iconv itself says.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <iconv.h>

#include "console/conversion.h"
#include "streams/byte_stream.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::string through_sink(std::string_view gbk, std::size_t piece) {
  string_sink target;
  {
    std::unique_ptr<byte_sink> sink = make_utf8_sink(target);
    for (std::size_t at = 0; at < gbk.size(); at += piece) {
      if (!sink->write(gbk.substr(at, piece))) fail("the sink refused a write");
    }
  }
  return target.bytes();
}

// Whether iconv converts the whole text from UTF-8 to GBK.
bool gbk_holds(std::string_view utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) fail("iconv has no GBK");
  std::string out(utf8.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* to = out.data();
  std::size_t room = out.size();
  bool whole = iconv(cd, &in, &in_left, &to, &room) != static_cast<std::size_t>(-1) && in_left == 0;
  iconv_close(cd);
  return whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view utf8(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> gbk = utf8_to_gbk(utf8);
  if (gbk.has_value() != gbk_holds(utf8)) fail("utf8_to_gbk and iconv disagree on the token");
  if (!gbk) return 0;
  if (through_sink(*gbk, gbk->size() + 1) != utf8) fail("converted back whole, the token differs");
  if (through_sink(*gbk, 1) != utf8) fail("converted back a byte at a time, the token differs");
  return 0;
}
