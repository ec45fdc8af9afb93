// The display formats: how a record, a settlement and the menu show on the console.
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
#include "records/text_buffer.h"

namespace display_detail {

inline char* write_field(char* at, int32_t value) { return text_buffer::write_integer(at, value); }
inline char* write_field(char* at, const text_field& value) {
  return text_buffer::write_bytes(at, value.view());
}

// The whole line is formatted into the buffer at once: it is the hot path of a listing.
template <class Class>
void put_line(text_buffer& out, const basic_student<Class>& record, std::string_view gap) {
  constexpr std::size_t kLongest = 256;  // labels, gaps, seven numbers or texts
  char* at = out.reserve(kLongest);
  at = text_buffer::write_bytes(at, texts::kLabelNo);
  at = write_field(at, record.no);
  at = text_buffer::write_bytes(at, gap);
  at = text_buffer::write_bytes(at, texts::kLabelClass);
  at = write_field(at, record.classno);
  at = text_buffer::write_bytes(at, gap);
  at = text_buffer::write_bytes(at, texts::kLabelName);
  at = write_field(at, record.name);
  at = text_buffer::write_bytes(at, gap);
  at = text_buffer::write_bytes(at, texts::kLabelOn);
  at = write_field(at, record.on_hour);
  *at++ = ':';
  at = write_field(at, record.on_minute);
  at = text_buffer::write_bytes(at, gap);
  at = text_buffer::write_bytes(at, texts::kLabelOff);
  at = write_field(at, record.off_hour);
  *at++ = ':';
  at = write_field(at, record.off_minute);
  *at++ = '\n';
  out.commit(at);
}

}  // namespace display_detail

template <class Class>
void put_query_line(text_buffer& out, const basic_student<Class>& record) {
  display_detail::put_line(out, record, "");
}

inline void put_listing_line(text_buffer& out, const student& record) {
  display_detail::put_line(out, record, " ");
}

inline void put_bill_line(text_buffer& out, int64_t minutes, float price) {
  out.put(texts::kBillHead);
  out.put_integer(minutes);
  out.put(texts::kBillMiddle);
  out.put_fixed(price);
  out.put(texts::kBillTail);
}

// The twelve lines of the menu.
std::string_view menu_text();

#endif  // CONSOLE_DISPLAY_H_
