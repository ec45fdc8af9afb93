// The record file's format, defined here once: a record's fields in the file's order,
// the bytes that separate fields and records, and the limits of a record as written. The
// two writers (record_file.cc) and the loader's two readers (record_load.cc) all take it
// from here; record_file.h describes it in words.
//
// A record as written is its fields, each followed by kFieldSeparator but the last:
// numbers in their written form (fields.h), texts as stored, 1 to 19 bytes. The 2.0 and
// 3.0 form puts kLineEnd behind each record; the 1.0 form is one line, kRecordSeparator
// between two records and kLineEnd behind the last, or kLineEnd alone for no records. A
// reader takes any white space where a separator stands.
#ifndef RECORDS_RECORD_FORMAT_H_
#define RECORDS_RECORD_FORMAT_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "records/student.h"
#include "streams/byte_stream.h"
#include "streams/fields.h"
#include "streams/text_buffer.h"

// Calls `field` on each field of `record`, in the file's order, for as long as it answers
// true; true when it did for all of them.
template <class Record, class Visit>
constexpr bool record_fields(Record& record, Visit&& field) {
  return field(record.no) && field(record.classno) && field(record.name) && field(record.on_hour) &&
         field(record.on_minute) && field(record.off_hour) && field(record.off_minute);
}

// How many of a record's fields are numbers and how many texts, as record_fields() gives
// them.
struct record_field_count {
  std::size_t numbers = 0;
  std::size_t texts = 0;
  constexpr std::size_t all() const { return numbers + texts; }
};

template <class Record>
constexpr record_field_count count_record_fields() {
  Record record{};
  record_field_count count;
  record_fields(record, [&count](const auto& field) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, text_field>) {
      ++count.texts;
    } else {
      ++count.numbers;
    }
    return true;
  });
  return count;
}

// The fields of a record, of either shape.
inline constexpr std::size_t kRecordFields = count_record_fields<student10>().all();
static_assert(count_record_fields<student>().all() == kRecordFields);

inline constexpr char kFieldSeparator = ' ';   // between two fields of a record
inline constexpr char kRecordSeparator = ' ';  // between two records on the 1.0 line
inline constexpr char kLineEnd = '\n';         // behind a 2.0 and 3.0 record, and the 1.0 line
static_assert(white_space(kFieldSeparator) && white_space(kRecordSeparator) &&
              white_space(kLineEnd));

// What follows a record of the 1.0 form, the last one or another.
constexpr char record_end10(bool last) { return last ? kLineEnd : kRecordSeparator; }

// The longest number as written, "-2147483648", and the longest text.
inline constexpr std::size_t kLongestWrittenNumber = 11;
static_assert(kLongestWrittenNumber == std::numeric_limits<int32_t>::digits10 + 2);
inline constexpr std::size_t kLongestWrittenText = text_field::kMaxBytes;

// The most bytes a record of either shape takes as written, with the byte that ends it,
// and the most write_record() writes at its place: each number, each text copied as all
// kSize bytes of its field, and a separator or the end behind each field.
inline constexpr std::size_t kLongestWrittenRecord = 128;
template <class Record>
constexpr std::size_t most_bytes_put() {
  constexpr record_field_count count = count_record_fields<Record>();
  return count.numbers * (kLongestWrittenNumber + 1) + count.texts * (text_field::kSize + 1);
}
static_assert(kLongestWrittenRecord >= most_bytes_put<student10>());
static_assert(kLongestWrittenRecord >= most_bytes_put<student>());
static_assert(kLongestWrittenRecord <= text_buffer::kMostReserved);

// One record as written, followed by `end`, at `at`, which has room for
// kLongestWrittenRecord bytes; the end returned is the record's.
template <class Class>
char* write_record(char* at, const basic_student<Class>& record, char end) {
  record_fields(record, [&at](const auto& field) {
    at = text_buffer::write_field(at, field);
    *at++ = kFieldSeparator;
    return true;
  });
  at[-1] = end;  // in place of the separator behind the last field
  return at;
}

// One record as written, followed by `end`.
template <class Class>
void put_record(text_buffer& out, const basic_student<Class>& record, char end) {
  out.commit(write_record(out.reserve(kLongestWrittenRecord), record, end));
}

// The 2.0 and 3.0 form of `records`: one record a line.
template <class Records>
void put_record_lines(text_buffer& out, const Records& records) {
  for (const auto& record : records) put_record(out, record, kLineEnd);
}

// The 1.0 form of `records`: all of them on one line.
template <class Records>
void put_records_line(text_buffer& out, const Records& records) {
  std::size_t left = records.size();
  for (const auto& record : records) put_record(out, record, record_end10(--left == 0));
  if (records.empty()) out.put(kLineEnd);
}

// `records` as written, in the 2.0 and 3.0 form (one record a line) or, `kOneLine`, in
// the 1.0 form, as a byte source for the file's writers: each read formats as many whole
// records as the reader's buffer has room for, straight into it, and a record that does
// not fit whole is handed out in pieces from a room of its own. Formatting allocates
// nothing. `records` must outlive the source and stay as it is meanwhile.
template <class Records, bool kOneLine>
class written_records final : public byte_source {
 public:
  explicit written_records(const Records& records)
      : next_(records.begin()), last_(records.end()), left_(records.size()) {
    if (kOneLine && left_ == 0) {
      pending_[0] = kLineEnd;
      pending_end_ = 1;
    }
  }

  std::size_t read(char* buffer, std::size_t size) override {
    char* at = buffer;
    char* const end = buffer + size;
    for (;;) {
      if (pending_at_ < pending_end_) {
        const std::size_t count =
            std::min(static_cast<std::size_t>(end - at), pending_end_ - pending_at_);
        std::memcpy(at, pending_.data() + pending_at_, count);
        at += count;
        pending_at_ += count;
        if (pending_at_ < pending_end_) break;
      }
      while (next_ != last_ && static_cast<std::size_t>(end - at) >= kLongestWrittenRecord) {
        at = write_record(at, *next_, record_end());
        ++next_;
      }
      if (next_ == last_ || at == end) break;
      pending_at_ = 0;
      pending_end_ = static_cast<std::size_t>(write_record(pending_.data(), *next_, record_end()) -
                                              pending_.data());
      ++next_;
    }
    given_ += static_cast<std::uint64_t>(at - buffer);
    return static_cast<std::size_t>(at - buffer);
  }

  // The bytes read from the source so far.
  std::uint64_t given() const { return given_; }

 private:
  char record_end() { return kOneLine ? record_end10(--left_ == 0) : kLineEnd; }

  typename Records::const_iterator next_;
  typename Records::const_iterator last_;
  std::size_t left_;
  std::array<char, kLongestWrittenRecord> pending_{};
  std::size_t pending_at_ = 0;
  std::size_t pending_end_ = 0;
  std::uint64_t given_ = 0;
};

#endif  // RECORDS_RECORD_FORMAT_H_
