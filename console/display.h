// The display formats: how a record and a settlement show on the console.
// Hours and minutes show without leading zeros (five past eight is 8:5).
//
//   query line    学号：%d班级：%d姓名：%s上机时间：%d:%d下机时间：%d:%d\n
//                 (the 1.0 program's line is the same with the class as text, and it
//                 serves that program's listing too)
//   listing line  学号：%d 班级：%d 姓名：%s 上机时间：%d:%d 下机时间：%d:%d\n
//   bill line     本次上机时间为%d分钟，消费金额为%f元(注：上机0.1元/分钟)\n
#ifndef CONSOLE_DISPLAY_H_
#define CONSOLE_DISPLAY_H_

#include <cstdint>
#include <string_view>

#include "console/texts.h"
#include "records/student.h"
#include "streams/text_buffer.h"

namespace display_detail {

// The whole line is formatted into the buffer at once: it is the hot path of a listing.
// The listing line has a space before each label after the first, the query line none.
template <bool Spaced, class Class>
void put_line(text_buffer& out, const basic_student<Class>& record) {
  // The labels, four gaps, ':' twice and "\n", and seven fields of at most kSize bytes
  // (write_text() copies a text field's whole storage; a number takes up to 11).
  constexpr std::size_t kLongest = 256;
  static_assert(kLongest >= texts::kLabelNo.size() + texts::kLabelClass.size() +
                                texts::kLabelName.size() + texts::kLabelOn.size() +
                                texts::kLabelOff.size() + 4 + 2 + 1 + 7 * text_field::kSize);
  static_assert(kLongest <= text_buffer::kMostReserved);
  auto gap = [](char* at) {
    if constexpr (Spaced) *at++ = ' ';
    return at;
  };
  char* at = out.reserve(kLongest);
  at = text_buffer::write_bytes(at, texts::kLabelNo);
  at = text_buffer::write_integer(at, record.no);
  at = gap(at);
  at = text_buffer::write_bytes(at, texts::kLabelClass);
  at = text_buffer::write_field(at, record.classno);
  at = gap(at);
  at = text_buffer::write_bytes(at, texts::kLabelName);
  at = text_buffer::write_text(at, record.name);
  at = gap(at);
  at = text_buffer::write_bytes(at, texts::kLabelOn);
  at = text_buffer::write_integer(at, record.on_hour);
  *at++ = ':';
  at = text_buffer::write_integer(at, record.on_minute);
  at = gap(at);
  at = text_buffer::write_bytes(at, texts::kLabelOff);
  at = text_buffer::write_integer(at, record.off_hour);
  *at++ = ':';
  at = text_buffer::write_integer(at, record.off_minute);
  *at++ = '\n';
  out.commit(at);
}

}  // namespace display_detail

template <class Class>
void put_query_line(text_buffer& out, const basic_student<Class>& record) {
  display_detail::put_line<false>(out, record);
}

inline void put_listing_line(text_buffer& out, const student& record) {
  display_detail::put_line<true>(out, record);
}

inline void put_bill_line(text_buffer& out, int64_t minutes, float price) {
  out.put(texts::kBillHead);
  out.put_integer(minutes);
  out.put(texts::kBillMiddle);
  out.put_fixed(price);
  out.put(texts::kBillTail);
}

#endif  // CONSOLE_DISPLAY_H_
