// The conversion on POSIX, by iconv. Where the C library has no GBK conversion the bytes
// pass unchanged.
#include "console/conversion.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <iconv.h>

#include "streams/token_reader.h"

namespace {

// An iconv conversion descriptor that closes itself.
class converter {
 public:
  converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~converter() {
    if (valid()) iconv_close(cd_);
  }
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts from `input` into `output` as far as both allow; returns iconv's result
  // with errno set as iconv left it.
  std::size_t convert(std::string_view& input, char*& output, std::size_t& room) {
    char* in = const_cast<char*>(input.data());
    std::size_t left = input.size();
    std::size_t result = iconv(cd_, &in, &left, &output, &room);
    input.remove_prefix(input.size() - left);
    return result;
  }

 private:
  iconv_t cd_;
};

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

// Converts without allocating, so that the output still goes out once memory has run out.
class utf8_sink final : public byte_sink {
 public:
  explicit utf8_sink(byte_sink& target) : target_(target), gbk_to_utf8_("UTF-8", "GBK") {}
  ~utf8_sink() override {
    if (held_ > 0) target_.write("?");
  }

  bool write(std::string_view bytes) override {
    if (!gbk_to_utf8_.valid()) return target_.write(bytes);
    bool ok = true;
    // A character cut at the end of the last write is completed by the first bytes of
    // this one, taken one at a time until it converts.
    while (held_ > 0 && !bytes.empty()) {
      pending_[held_++] = bytes.front();
      bytes.remove_prefix(1);
      std::string_view rest(pending_.data(), held_);
      ok = convert(rest) && ok;
      std::memmove(pending_.data(), rest.data(), rest.size());
      held_ = rest.size();
    }
    ok = convert(bytes) && ok;
    // What is left is the start of a character, shorter than pending_ (convert() takes
    // a longer rest for bytes that are not GBK); with bytes left here, none was held.
    std::memcpy(pending_.data() + held_, bytes.data(), bytes.size());
    held_ += bytes.size();
    return ok;
  }

 private:
  // Converts `input` as far as it goes and passes the result on; an incomplete character
  // at its end stays in `input`.
  bool convert(std::string_view& input) {
    bool ok = true;
    while (!input.empty()) {
      char buffer[4096];
      char* output = buffer;
      std::size_t room = sizeof buffer;
      std::size_t result = gbk_to_utf8_.convert(input, output, room);
      int error = errno;
      if (output != buffer) ok = target_.write({buffer, std::size_t(output - buffer)}) && ok;
      if (result != kFailed || error == E2BIG) continue;
      if (error == EINVAL && input.size() < pending_.size()) break;  // waits for the next write
      // Not a GBK character: shown as '?' and passed over.
      ok = target_.write("?") && ok;
      input.remove_prefix(1);
    }
    return ok;
  }

  byte_sink& target_;
  converter gbk_to_utf8_;
  std::array<char, 8> pending_{};  // the start of a character cut at the end of a write
  std::size_t held_ = 0;
};

}  // namespace

std::unique_ptr<byte_sink> make_utf8_sink(byte_sink& target) {
  return std::make_unique<utf8_sink>(target);
}

std::optional<std::string> utf8_to_gbk(std::string_view token) {
  converter utf8_to_gbk("GBK", "UTF-8");
  if (!utf8_to_gbk.valid()) return std::string(token);
  // The token reader keeps only the head of an overlong token, and its cut may fall
  // inside a character: that part of a character goes with the rest of the token.
  const bool head_only = token.size() >= token_reader::kMaxToken;
  // A GBK character never takes more bytes than its UTF-8 form: one for ASCII, as in
  // UTF-8, and two for any other, which UTF-8 writes in two to four.
  std::string gbk(token.size(), '\0');
  char* output = gbk.data();
  std::size_t room = gbk.size();
  if (utf8_to_gbk.convert(token, output, room) == kFailed && !(errno == EINVAL && head_only)) {
    return std::nullopt;
  }
  gbk.resize(gbk.size() - room);
  return gbk;
}
