// token_reader over the same bytes handed out in pieces of many sizes, with some tokens
// read as numbers and skip_line() called after some, against the token rules read over the
// whole text at once: a token is a run of bytes other than the C locale's white space; of
// a token longer than kMaxToken a leading run of more than kKeptZeros zeros is shortened to
// kKeptZeros and then the first kMaxToken bytes are kept; a token read as a number is one
// when the whole token is; skip_line() drops the rest of the line.
//
// The first byte of the input says after which tokens (counted modulo 8) the rest of the
// line is skipped, the second which tokens are read as numbers; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/reference_rules.h"
#include "streams/byte_stream.h"
#include "streams/token_reader.h"

namespace {

class reference_reader {
 public:
  explicit reference_reader(std::string_view text) : text_(text) {}

  std::optional<std::string_view> next() {
    std::optional<std::string_view> token = next_whole();
    if (!token || token->size() <= token_reader::kMaxToken) return token;
    std::size_t sign = (*token)[0] == '+' || (*token)[0] == '-' ? 1 : 0;
    std::size_t zeros = 0;
    while (sign + zeros < token->size() && (*token)[sign + zeros] == '0') ++zeros;
    if (zeros > token_reader::kKeptZeros) {
      shortened_ = std::string(token->substr(0, sign)) + std::string(token_reader::kKeptZeros, '0');
      shortened_ += token->substr(sign + zeros);
      token = shortened_;
    }
    return token->substr(0, token_reader::kMaxToken);
  }

  token_reader::number_status next_number(int32_t& value) {
    std::optional<std::string_view> token = next_whole();
    if (!token) return token_reader::number_status::end;
    std::optional<int32_t> number = reference::number(*token);
    if (!number) return token_reader::number_status::not_number;
    value = *number;
    return token_reader::number_status::number;
  }

  void skip_line() {
    std::size_t newline = text_.find('\n', at_);
    at_ = newline == std::string_view::npos ? text_.size() : newline + 1;
  }

 private:
  std::optional<std::string_view> next_whole() {
    while (at_ < text_.size() && reference::white(text_[at_])) ++at_;
    if (at_ == text_.size()) return std::nullopt;
    std::size_t start = at_;
    while (at_ < text_.size() && !reference::white(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string shortened_;
};

// What was read: each token, "#" and the value of each number ("#-" for a token that is
// not one), and "|" for each skip_line().
template <class Reader>
std::vector<std::string> read_all(Reader& reader, unsigned skips, unsigned numbers) {
  std::vector<std::string> seen;
  for (std::size_t i = 0;; ++i) {
    unsigned bit = 1u << (i % 8);
    if (numbers & bit) {
      int32_t value = 0;
      token_reader::number_status status = reader.next_number(value);
      if (status == token_reader::number_status::end) break;
      seen.push_back(status == token_reader::number_status::number ? "#" + std::to_string(value)
                                                                   : "#-");
    } else {
      std::optional<std::string_view> token = reader.next();
      if (!token) break;
      seen.emplace_back(*token);
    }
    if (skips & bit) {
      reader.skip_line();
      seen.emplace_back("|");
    }
  }
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  unsigned skips = data[0];
  unsigned numbers = data[1];
  std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  reference_reader reference(text);
  const std::vector<std::string> expected = read_all(reference, skips, numbers);
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                            std::size_t{4095}, std::size_t{4097}, std::size_t{1} << 16}) {
    memory_source source(text, piece);
    token_reader reader(source);
    if (read_all(reader, skips, numbers) != expected) {
      std::fprintf(stderr, "pieces of %zu bytes give other tokens\n", piece);
      std::abort();
    }
  }
  return 0;
}
