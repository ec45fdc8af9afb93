// The token reader: white-space separated tokens however the input is split into reads,
// numbers read as they are scanned, discarding the rest of a line, overlong tokens, and
// the hook that runs before every read that may wait.
#include "streams/token_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "number_tokens.h"
#include "streams/byte_stream.h"
#include "support/text.h"

namespace {

using support::repeat;

// Every token of the input, in order.
std::vector<std::string> all_tokens(std::string_view input, std::size_t piece) {
  memory_source source(input, piece);
  token_reader tokens(source);
  std::vector<std::string> result;
  while (auto token = tokens.next()) result.emplace_back(*token);
  return result;
}

constexpr std::size_t kPieces[] = {1, 2, 3, 7, 1 << 16};

struct split_case {
  const char* what;
  std::string input;
  std::vector<std::string> tokens;
};

const split_case kSplitCases[] = {
    {"empty input", "", {}},
    {"white space only", " \t\n\v\f\r \n", {}},
    {"one token without a line break", "abc", {"abc"}},
    {"one token and a line break", "abc\n", {"abc"}},
    {"leading and trailing space", "  12  \n", {"12"}},
    {"every kind of white space separates",
     "a b\tc\nd\ve\ff\rg",
     {"a", "b", "c", "d", "e", "f", "g"}},
    {"runs of mixed white space", "1 \t\r\n\n\v\f 2\r\n", {"1", "2"}},
    {"CR LF line ends", "7 3\r\nLi\r\n", {"7", "3", "Li"}},
    {"a whole answer line", "8 30\n10 15\n", {"8", "30", "10", "15"}},
    // Bytes outside the C locale's white space belong to the token: GBK bytes, the
    // full-width space (A1 A1), NBSP and NEL of other code pages, and NUL.
    {"GBK bytes are not white space",
     "\xC0\xEE\xCB\xC4 \xCD\xF5",
     {"\xC0\xEE\xCB\xC4", "\xCD\xF5"}},
    {"the full-width space is no separator",
     "a\xA1\xA1"
     "b",
     {"a\xA1\xA1"
      "b"}},
    {"0x85 and 0xA0 are no separators",
     "a\x85"
     "b \xA0",
     {"a\x85"
      "b",
      "\xA0"}},
    {"NUL is no separator", std::string("a\0b c", 5), {std::string("a\0b", 3), "c"}},
    {"last token at the end without a line break", "1 2 last", {"1", "2", "last"}},
};

TEST(TokenReader, SplitsOnWhiteSpaceWhateverTheReadSize) {
  for (const split_case& c : kSplitCases) {
    for (std::size_t piece : kPieces) {
      EXPECT_EQ(all_tokens(c.input, piece), c.tokens) << c.what << ", pieces of " << piece;
    }
  }
}

TEST(TokenReader, InputMuchLargerThanItsBufferLosesNoToken) {
  // Tokens of changing lengths, so that some straddle every refill of the buffer.
  std::string input;
  std::vector<std::string> expected;
  for (int i = 0; input.size() < 300'000; ++i) {
    std::string token = std::to_string(i) + repeat("x", static_cast<std::size_t>(i % 37));
    expected.push_back(token);
    input += token;
    input += (i % 5 == 0) ? "\n" : " ";
  }
  for (std::size_t piece : {std::size_t{3}, std::size_t{4099}, std::size_t{1} << 16}) {
    EXPECT_EQ(all_tokens(input, piece), expected) << "pieces of " << piece;
  }
}

TEST(TokenReader, NumbersAndTextsAcrossManyRefillsAreReadWhole) {
  // Numbers of one to ten digits between texts, so that numbers and texts alike
  // straddle refills, read as the console reads answers.
  std::string input;
  std::vector<int32_t> numbers;
  for (int i = 0; input.size() < 700'000; ++i) {
    const int32_t number = static_cast<int32_t>((i * 2654435761u) % 2'000'000'000u >> (i % 31));
    numbers.push_back(i % 7 == 0 ? -number : number);
    input += std::to_string(numbers.back()) + (i % 3 ? " " : "\n");
    input += "t" + std::to_string(i) + "\n";
  }
  for (std::size_t piece :
       {std::size_t{3}, std::size_t{4099}, std::size_t{1} << 16, std::size_t{1} << 20}) {
    memory_source source(input, piece);
    token_reader tokens(source);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      int32_t value = 0;
      ASSERT_EQ(tokens.next_number(value), token_reader::number_status::number)
          << i << ", pieces of " << piece;
      ASSERT_EQ(value, numbers[i]) << i << ", pieces of " << piece;
      auto text = tokens.next();
      ASSERT_TRUE(text) << i << ", pieces of " << piece;
      ASSERT_EQ(*text, "t" + std::to_string(i)) << ", pieces of " << piece;
    }
    int32_t value = 0;
    EXPECT_EQ(tokens.next_number(value), token_reader::number_status::end) << "pieces of " << piece;
  }
}

TEST(TokenReader, EndOfInputStaysEnded) {
  for (std::size_t piece : kPieces) {
    memory_source source("last", piece);
    token_reader tokens(source);
    auto token = tokens.next();
    ASSERT_TRUE(token) << piece;
    EXPECT_EQ(*token, "last");
    EXPECT_FALSE(tokens.next());
    EXPECT_FALSE(tokens.next());
    tokens.skip_line();
    EXPECT_FALSE(tokens.next());
  }
}

using number_status = token_reader::number_status;

// Whichever way a token takes through the reader (the scan of bytes at hand, or the token
// gathered whole across reads, cut or not), the number rule decides, and the whole token
// is taken.
TEST(TokenReader, NextNumberFollowsTheNumberRuleWhateverTheReadSize) {
  struct placing {
    const char* before;  // a token read first, or nothing
    const char* after;
    std::optional<std::string> next;  // the token after the number
  };
  const placing placings[] = {
      {"x ", "\tnext\n", "next"},  // in the middle of the input
      {"", "\n", std::nullopt},    // last, with a line break
      {"", "", std::nullopt},      // last of all
  };
  for (const number_case& c : number_cases()) {
    if (c.token.empty()) continue;  // no token at all
    const std::string shown = "token \"" + c.token.substr(0, 40) + "\"";
    for (const placing& at : placings) {
      const std::string input = at.before + c.token + at.after;
      for (std::size_t piece : kPieces) {
        memory_source source(input, piece);
        token_reader tokens(source);
        if (*at.before != '\0') {
          ASSERT_TRUE(tokens.next());
        }
        int32_t value = 0;
        EXPECT_EQ(tokens.next_number(value),
                  c.expected ? number_status::number : number_status::not_number)
            << shown << ", pieces of " << piece;
        if (c.expected) {
          EXPECT_EQ(value, *c.expected) << shown << ", pieces of " << piece;
        }
        auto next = tokens.next();
        EXPECT_EQ(next ? std::optional<std::string>(*next) : std::nullopt, at.next)
            << shown << ", pieces of " << piece;
      }
    }
  }
}

TEST(TokenReader, NextNumberAtTheEndOfInputStaysAtTheEnd) {
  for (std::string_view input : {"", " ", " \t\n\r\v\f"}) {
    for (std::size_t piece : kPieces) {
      memory_source source(input, piece);
      token_reader tokens(source);
      int32_t value = 0;
      EXPECT_EQ(tokens.next_number(value), number_status::end) << "pieces of " << piece;
      EXPECT_EQ(tokens.next_number(value), number_status::end) << "pieces of " << piece;
      EXPECT_FALSE(tokens.next());
    }
  }
}

struct skip_case {
  const char* what;
  std::string input;
  std::vector<std::string> tokens;  // one token, skip_line, then the rest
};

const skip_case kSkipCases[] = {
    {"rest of the line is discarded", "bad 1 2\n3 4\n", {"bad", "3", "4"}},
    // The token ends before its line break, which is all that skip_line then discards:
    // the next line is kept whole.
    {"token last on its line", "bad\n3 4\n", {"bad", "3", "4"}},
    {"only the first line break", "bad  \n\n3\n", {"bad", "3"}},
    {"CR LF", "bad x\r\n3\r\n", {"bad", "3"}},
    {"no line break left", "bad 1 2", {"bad"}},
    {"a long rest of line", "bad " + repeat("z ", 40'000) + "\n3", {"bad", "3"}},
};

TEST(TokenReader, SkipLineDiscardsUpToAndIncludingTheNextLineBreak) {
  for (const skip_case& c : kSkipCases) {
    for (std::size_t piece : kPieces) {
      memory_source source(c.input, piece);
      token_reader tokens(source);
      std::vector<std::string> got;
      auto token = tokens.next();
      ASSERT_TRUE(token) << c.what;
      got.emplace_back(*token);
      tokens.skip_line();
      while (auto rest = tokens.next()) got.emplace_back(*rest);
      EXPECT_EQ(got, c.tokens) << c.what << ", pieces of " << piece;
    }
  }
}

TEST(TokenReader, SkipLineBeforeAnyTokenDiscardsTheFirstLine) {
  memory_source source("one two\nthree\n", 3);
  token_reader tokens(source);
  tokens.skip_line();
  auto token = tokens.next();
  ASSERT_TRUE(token);
  EXPECT_EQ(*token, "three");
}

TEST(TokenReader, OverlongTokenKeepsItsHeadAndTheNextTokenIsIntact) {
  const std::size_t max = token_reader::kMaxToken;
  const std::string head = repeat("0123456789", max / 10 + 1).substr(0, max);
  struct overlong_case {
    const char* what;
    std::string input;
    std::vector<std::string> tokens;
  };
  const overlong_case cases[] = {
      {"exactly the limit is whole", head + " next", {head, "next"}},
      {"one byte over", head + "X next", {head, "next"}},
      {"5000 bytes", repeat("a", 5000) + " next\n", {repeat("a", max), "next"}},
      {"longer than the buffer", repeat("b", 200'000) + "\nnext", {repeat("b", max), "next"}},
      {"at the end of input", repeat("c", 5000), {repeat("c", max)}},
      {"two in a row",
       repeat("d", 5000) + " " + repeat("e", 6000) + " f",
       {repeat("d", max), repeat("e", max), "f"}},
  };
  for (const overlong_case& c : cases) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
      EXPECT_EQ(all_tokens(c.input, piece), c.tokens) << c.what << ", pieces of " << piece;
    }
  }
}

TEST(TokenReader, OverlongTokenThenSkipLineKeepsTheNextLine) {
  std::string input = repeat("a", 10'000) + " rest of line\nnext\n";
  memory_source source(input, 3);
  token_reader tokens(source);
  auto token = tokens.next();
  ASSERT_TRUE(token);
  EXPECT_EQ(token->size(), token_reader::kMaxToken);
  tokens.skip_line();
  token = tokens.next();
  ASSERT_TRUE(token);
  EXPECT_EQ(*token, "next");
}

// A source that hands out one scripted piece per read and notes, at every read, how often
// the hook had run by then.
class scripted_source final : public byte_source {
 public:
  scripted_source(std::vector<std::string> pieces, const int& hook_runs)
      : pieces_(std::move(pieces)), hook_runs_(hook_runs) {}
  std::size_t read(char* buffer, std::size_t size) override {
    hook_runs_at_read.push_back(hook_runs_);
    if (next_ == pieces_.size()) return 0;
    const std::string& piece = pieces_[next_++];
    EXPECT_LE(piece.size(), size);
    piece.copy(buffer, size);
    return std::min(piece.size(), size);
  }
  std::vector<int> hook_runs_at_read;

 private:
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
  const int& hook_runs_;
};

void count_run(void* counter) { ++*static_cast<int*>(counter); }

TEST(TokenReader, HookRunsBeforeEveryReadAndOnlyThen) {
  int hook_runs = 0;
  scripted_source source({"1 2 3\n", "4", "5\n6\n"}, hook_runs);
  token_reader tokens(source, &count_run, &hook_runs);
  EXPECT_EQ(hook_runs, 0);  // nothing is read before a token is asked for

  std::vector<std::string> got;
  std::vector<int> hook_runs_after;
  while (auto token = tokens.next()) {
    got.emplace_back(*token);
    hook_runs_after.push_back(hook_runs);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3", "45", "6"}));
  // Reads: "1 2 3\n", "4" (and "45" needs the next read), "5\n6\n", then the end.
  EXPECT_EQ(source.hook_runs_at_read, (std::vector<int>{1, 2, 3, 4}));
  // Tokens already in the buffer need no read, so the hook does not run for them.
  EXPECT_EQ(hook_runs_after, (std::vector<int>{1, 1, 1, 3, 3}));
  // After the end no read is tried again, so the hook does not run again.
  EXPECT_FALSE(tokens.next());
  tokens.skip_line();
  EXPECT_EQ(hook_runs, 4);
  EXPECT_EQ(source.hook_runs_at_read.size(), 4u);
}

TEST(TokenReader, HookRunsBeforeTheReadsOfSkipLine) {
  int hook_runs = 0;
  scripted_source source({"bad", " x", "\n", "7\n"}, hook_runs);
  token_reader tokens(source, &count_run, &hook_runs);
  ASSERT_TRUE(tokens.next());
  tokens.skip_line();
  auto token = tokens.next();
  ASSERT_TRUE(token);
  EXPECT_EQ(*token, "7");
  for (std::size_t i = 0; i < source.hook_runs_at_read.size(); ++i) {
    EXPECT_EQ(source.hook_runs_at_read[i], static_cast<int>(i) + 1) << "read " << i;
  }
}

}  // namespace
