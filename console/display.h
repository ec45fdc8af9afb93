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

template <class Class>
void put_line(text_buffer& out, const basic_student<Class>& record, std::string_view gap) {
  out.put(texts::kLabelNo);
  out.put(record.no);
  out.put(gap);
  out.put(texts::kLabelClass);
  out.put(record.classno);
  out.put(gap);
  out.put(texts::kLabelName);
  out.put(record.name);
  out.put(gap);
  out.put(texts::kLabelOn);
  out.put(record.on_hour);
  out.put(':');
  out.put(record.on_minute);
  out.put(gap);
  out.put(texts::kLabelOff);
  out.put(record.off_hour);
  out.put(':');
  out.put(record.off_minute);
  out.put('\n');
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
