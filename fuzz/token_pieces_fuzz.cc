// token_reader over the same bytes handed out in pieces of many sizes, with skip_line()
// called after some tokens, against a reading of the token rules over the whole text at
// once: a token is a run of bytes other than the C locale's white space; of a token longer
// than kMaxToken a leading run of more than kKeptZeros zeros is shortened to kKeptZeros and
// then the first kMaxToken bytes are kept; skip_line() drops the rest of the line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/byte_stream.h"
#include "records/token_reader.h"

namespace {

bool white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

class reference_reader {
 public:
  explicit reference_reader(std::string_view text) : text_(text) {}
  std::optional<std::string_view> next() {
    while (at_ < text_.size() && white(text_[at_])) ++at_;
    if (at_ == text_.size()) return std::nullopt;
    std::size_t start = at_;
    while (at_ < text_.size() && !white(text_[at_])) ++at_;
    std::string_view token = text_.substr(start, at_ - start);
    if (token.size() <= token_reader::kMaxToken) return token;
    // An overlong token's leading zero run is shortened before it is cut.
    std::size_t sign = token[0] == '+' || token[0] == '-' ? 1 : 0;
    std::size_t zeros = 0;
    while (sign + zeros < token.size() && token[sign + zeros] == '0') ++zeros;
    if (zeros > token_reader::kKeptZeros) {
      shortened_ = std::string(token.substr(0, sign)) + std::string(token_reader::kKeptZeros, '0');
      shortened_ += token.substr(sign + zeros);
      token = shortened_;
    }
    return token.substr(0, token_reader::kMaxToken);
  }
  void skip_line() {
    std::size_t newline = text_.find('\n', at_);
    at_ = newline == std::string_view::npos ? text_.size() : newline + 1;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::string shortened_;
};

// The tokens read, with "|" standing for each skip_line(); `skips` has bit i set when
// skip_line() follows the token i (counted modulo 8).
template <class Reader>
std::vector<std::string> read_all(Reader& reader, unsigned skips) {
  std::vector<std::string> seen;
  for (std::size_t i = 0; auto token = reader.next(); ++i) {
    seen.emplace_back(*token);
    if (skips & (1u << (i % 8))) {
      reader.skip_line();
      seen.emplace_back("|");
    }
  }
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  unsigned skips = data[0];
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  reference_reader reference(text);
  const std::vector<std::string> expected = read_all(reference, skips);
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                            std::size_t{4095}, std::size_t{4097}, std::size_t{1} << 16}) {
    memory_source source(text, piece);
    token_reader reader(source);
    if (read_all(reader, skips) != expected) {
      std::fprintf(stderr, "pieces of %zu bytes give other tokens\n", piece);
      std::abort();
    }
  }
  return 0;
}
