// The records as written handed to the file's writers as a byte source: whatever the
// size of the reader's buffer, the bytes read are those the format's own writing through
// the output buffer gives, and the source counts them.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record_file_fixture.h"
#include "records/record_format.h"
#include "records/record_list.h"
#include "records/student.h"
#include "streams/byte_stream.h"
#include "streams/text_buffer.h"

namespace {

using namespace record_file_fixture;

// What `source` gives, read `size` bytes at most at a time, to its end.
template <class Source>
std::string read_all(Source& source, std::size_t size) {
  std::string bytes;
  std::vector<char> buffer(size);
  for (;;) {
    const std::size_t got = source.read(buffer.data(), buffer.size());
    EXPECT_LE(got, size);
    if (got == 0) break;
    bytes.append(buffer.data(), got);
  }
  EXPECT_FALSE(source.failed());
  return bytes;
}

template <class Records, class Put>
std::string through_text_buffer(const Records& records, Put put) {
  string_sink sink;
  text_buffer out(sink);
  put(out, records);
  EXPECT_TRUE(out.flush());
  return sink.bytes();
}

const std::vector<student> kLines = {
    make(2021, 3, "Li", 8, 30, 10, 15),
    make(-2147483647 - 1, 2147483647, "ABCDEFGHIJKLMNOPQRS", 0, 0, 23, 59),
    make(7, 7, "Wu", 1, 2, 3, 4)};
const std::vector<student10> kLine = {
    make10(1, "a", "b", 1, 2, 3, 4),
    make10(-2147483647 - 1, "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS", 12, 0, 13, 0),
    make10(5, "c5", "Other", 5, 5, 5, 5)};

// Reads `list` as a written_records source in buffers of 1 byte to more than two
// records' room, each read against what `put` writes of it through the output buffer.
template <bool kOneLine, class Record, class Put>
void expect_every_buffer_size(const record_list<Record>& list, Put put) {
  const std::string expected = through_text_buffer(list, put);
  for (std::size_t size = 1; size <= 2 * kLongestWrittenRecord + 1; ++size) {
    written_records<record_list<Record>, kOneLine> source(list);
    EXPECT_EQ(read_all(source, size), expected) << size << "-byte reads";
    EXPECT_EQ(source.given(), expected.size());
  }
}

TEST(WrittenRecords, LinesReadInBuffersOfEverySizeAreTheFormatsBytes) {
  expect_every_buffer_size<false>(list_of(kLines), [](text_buffer& out, const auto& records) {
    put_record_lines(out, records);
  });
}

TEST(WrittenRecords, OneLineReadInBuffersOfEverySizeIsTheFormatsBytes) {
  expect_every_buffer_size<true>(list_of(kLine), [](text_buffer& out, const auto& records) {
    put_records_line(out, records);
  });
}

TEST(WrittenRecords, NoRecordsAreNoBytesOrTheOneLinesEnd) {
  const record_list<student> none;
  written_records<record_list<student>, false> lines(none);
  EXPECT_EQ(read_all(lines, 1), "");
  const record_list<student10> none10;
  for (std::size_t size : {std::size_t{1}, std::size_t{4096}}) {
    written_records<record_list<student10>, true> line(none10);
    EXPECT_EQ(read_all(line, size), "\n");
    EXPECT_EQ(line.given(), 1u);
  }
}

}  // namespace
