// The loader's two readers of a record on the same bytes: the scanner takes exactly the
// records whose bytes are those that writing them gives (with a white-space byte behind
// them), and each with the fields and the length that reading token by token gives; the
// loader's reading of record after record, which joins the two, reads what the tokens
// alone read. Tricky records from a table, and records put together from pieces of every
// kind by a generator with a fixed seed.
#include "records/written_record_scanner.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "record_file_fixture.h"
#include "records/byte_stream.h"
#include "records/record_file.h"
#include "records/record_format.h"
#include "records/text_buffer.h"
#include "records/token_reader.h"
#include "support/text.h"

namespace {

using record_file_fixture::describe;

const std::string kNul(1, '\0');

// The bytes of `record` as written, without the byte that ends it.
std::string written(const student10& record) {
  string_sink sink;
  {
    text_buffer out(sink);
    put_record(out, record, kLineEnd);
    out.flush();
  }
  std::string bytes = sink.bytes();
  bytes.pop_back();
  return bytes;
}

// Whether the record at the start of `bytes`, past white space, is `record` as written,
// followed by a white-space byte.
bool in_written_form(std::string_view bytes, const student10& record) {
  while (!bytes.empty() && white_space(bytes.front())) bytes.remove_prefix(1);
  const std::string own = written(record);
  return bytes.size() > own.size() && bytes.starts_with(own) && white_space(bytes[own.size()]);
}

// What one reader made of the record at the start of some bytes.
struct reading {
  bool read = false;
  student10 record;
  std::size_t used = 0;  // the bytes up to the end of its last field
};

reading by_tokens(std::string_view bytes) {
  memory_source source(bytes);
  token_reader tokens(source);
  reading got;
  got.read = read_record_by_tokens(tokens, got.record);
  got.used = static_cast<std::size_t>(tokens.offset());
  return got;
}

// The scanner on a copy of exactly those bytes, so that a sanitizer sees a read past them.
reading by_scanner(std::string_view bytes) {
  auto copy = std::make_unique<char[]>(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  const std::string_view exact(copy.get(), bytes.size());
  written_record_scanner scanner(exact);
  reading got;
  got.read = scanner.read(got.record);
  if (got.read) got.used = scanner.used(exact);
  return got;
}

// The two readers agree on the record at the start of `bytes`.
void expect_same_record(std::string_view bytes) {
  const reading tokens = by_tokens(bytes);
  const reading scanned = by_scanner(bytes);
  const bool as_written = tokens.read && in_written_form(bytes, tokens.record);
  ASSERT_EQ(scanned.read, as_written) << support::readable(bytes);
  if (!scanned.read) return;
  EXPECT_EQ(scanned.record, tokens.record)
      << support::readable(bytes) << "\nscanned " << describe(scanned.record) << "\ntokens  "
      << describe(tokens.record);
  EXPECT_EQ(scanned.used, tokens.used) << support::readable(bytes);
}

// Record after record as the loader reads them, the input handed over in pieces of
// `piece` bytes, against the tokens alone: the same records, and each told in the written
// form exactly when it is.
void expect_same_records(const std::string& bytes, std::size_t piece) {
  memory_source loader_source(bytes, piece);
  token_reader loader(loader_source);
  memory_source plain_source(bytes);
  token_reader plain(plain_source);
  for (int count = 0;; ++count) {
    const std::optional<std::uint64_t> start = loader.next_offset();
    student10 loaded;
    bool loaded_written = false;
    const bool loaded_one = start && read_record(loader, loaded, &loaded_written);
    student10 expected;
    const bool expected_one = read_record_by_tokens(plain, expected);
    ASSERT_EQ(loaded_one, expected_one)
        << "record " << count << " in pieces of " << piece << ": " << support::readable(bytes);
    if (!loaded_one) return;
    ASSERT_EQ(loaded, expected) << "record " << count << ": " << support::readable(bytes);
    EXPECT_EQ(loader.offset(), plain.offset()) << "record " << count;
    EXPECT_EQ(loaded_written, in_written_form(std::string_view(bytes).substr(*start), expected))
        << "record " << count << " in pieces of " << piece << ": " << support::readable(bytes);
  }
}

void expect_agreement(const std::string& bytes) {
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    expect_same_record(std::string_view(bytes).substr(at));
  }
  for (std::size_t piece :
       {std::size_t{1}, std::size_t{13}, std::size_t{64}, std::size_t{1} << 16}) {
    expect_same_records(bytes, piece);
  }
}

TEST(WrittenRecordScanner, TakesTheRecordsAsWrittenAsTheTokensReadThem) {
  const std::string longest = "-2147483648 " + std::string(19, 'k') + " " + std::string(19, 'n') +
                              " -2147483648 -2147483648 -2147483648 " + "-2147483648";
  const std::string cases[] = {
      "7 c3 Li 8 30 10 15\n",
      "7 c3 Li 8 30 10 15 8 c3 Wu 9 0 9 5\n",
      "  \n\t7 c3 Li 8 30 10 15\n",          // white space before the record
      "7 c3 Li 8 30 10 15",                  // no byte behind the last field
      "7 c3 Li 8 30 10 15\t",                // any white space ends the record
      "7 c3 Li 8 30 10 15" + kNul,           // but no NUL byte
      "7  c3 Li 8 30 10 15\n",               // two spaces
      "7\tc3 Li 8 30 10 15\n",               // another separator
      "7  Li 8 30 10 15 8 c3 Wu 9 0 9 5\n",  // a field missing
      "7 c3 Li 8 30\n10 15\n",               // a line end inside the record
      "7 c3 Li 8 30 10\n",                   // a field short
      "+7 c3 Li 8 30 10 15\n",               // numbers not as written
      "07 c3 Li 8 30 10 15\n",
      "-0 c3 Li 8 30 10 15\n",
      "7 c3 Li 8 30 10 2147483648\n",  // out of range
      "7 c3 Li 8 30 10 -2147483649\n",
      "7 c3 Li 8 30 10 1x\n",
      "x c3 Li 8 30 10 15\n",
      "7 c3 " + std::string(19, 'k') + " 8 30 10 15\n",  // the longest text
      "7 c3 " + std::string(20, 'k') + " 8 30 10 15\n",  // one byte more
      "7 c3 L" + kNul + "i 8 30 10 15\n",                // a NUL byte in a text
      "7 " + kNul + "c3 Li 8 30 10 15\n",
      "7 c\x01\x1f"
      "3 \x7f\x80\xff 8 30 10 15\n",  // control and high bytes
      "7 c3 " + support::gbk("欧阳东方明月清风长") + " 8 30 10 15\n",
      longest + "\n",  // the longest record
      longest + " " + longest + "\n",
      std::string(70, ' ') + longest + "\n",  // across the windows
      "7 c3 Li 8 30 10 15 " + longest,        // the last cut short
      "",
      " ",
  };
  for (const std::string& bytes : cases) expect_agreement(bytes);
}

// Records put together at random from the pieces a record of the file may have, and many
// it may not: fields mostly as written, and now and then of the other kind or not as
// written; separators mostly those of the format; records one behind the other, the
// last sometimes cut short.
class record_generator {
 public:
  std::string bytes() {
    std::string text;
    if (one_in(8)) text += pick(separators_);
    const int records = 1 + static_cast<int>(next() % 5);
    for (int r = 0; r < records; ++r) {
      if (r > 0) text += one_in(6) ? pick(separators_) : std::string(1, record_end10(false));
      text += record();
    }
    if (!one_in(6)) text += kLineEnd;
    if (one_in(5)) text.resize(next() % (text.size() + 1));
    return text;
  }

 private:
  struct pieces {
    std::vector<std::string> written;
    std::vector<std::string> other;
  };

  std::string record() {
    std::string text;
    for (std::size_t field = 0; field < kRecordFields; ++field) {
      if (field > 0) text += one_in(12) ? pick(separators_) : std::string(1, kFieldSeparator);
      const bool is_text = field == 1 || field == 2;
      const pieces& kind = is_text != one_in(12) ? texts_ : numbers_;
      text += one_in(10) ? pick(kind.other) : pick(kind.written);
    }
    return text;
  }

  std::uint32_t next() { return static_cast<std::uint32_t>(random_()); }
  bool one_in(std::uint32_t n) { return next() % n == 0; }
  std::string pick(const std::vector<std::string>& from) { return from[next() % from.size()]; }

  std::mt19937 random_{20240501};
  const pieces numbers_ = {
      {"0", "7", "-1", "59", "2147483647", "-2147483648", "20236357", "100000000"},
      {"+5", "08", "-0", "00", "2147483648", "-2147483649", "99999999999", "1x", "-", "1" + kNul,
       ""},
  };
  const pieces texts_ = {
      {"c3", "L", "7", std::string(8, 'k'), std::string(16, 'k'), std::string(19, 'k'),
       support::gbk("张伟"), support::gbk("欧阳东方明月清风长") + "x", "\x80\xff", "\x7f\x10",
       "a\x01\x1f"
       "b"},
      {std::string(20, 'k'), std::string(20, '\xd6'), "Li" + kNul + "Wu", kNul + "Li", "L" + kNul,
       ""},
  };
  const std::vector<std::string> separators_ = {"  ",   "\t", "\n",   "\r\n", "\v",  "\f",
                                                "\x01", kNul, "\x1f", "",     " \n "};
};

TEST(WrittenRecordScanner, AgreesWithTheTokensOnGeneratedRecords) {
  record_generator generate;
  for (int i = 0; i < 3000 && !::testing::Test::HasFatalFailure(); ++i) {
    expect_agreement(generate.bytes());
  }
}

}  // namespace
