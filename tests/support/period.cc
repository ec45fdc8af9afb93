/*
 * Builds the texts a test expects around one record: the answers as typed, the two printed lines,
 * and whole file contents. Both file builders join the output of typed(), so what a test types and
 * what it expects in the file share one field order.
 */
#include "support/period.h"

namespace support {
namespace {

// Neither number is padded: hour 8 and minute 5 give "8:5".
std::string time_of(int hour, int minute) {
  return std::to_string(hour) + ":" + std::to_string(minute);
}

}  // namespace

std::string rec::typed() const {
  return std::to_string(no) + " " + classno + " " + name + " " + std::to_string(on_hour) + " " +
         std::to_string(on_minute) + " " + std::to_string(off_hour) + " " +
         std::to_string(off_minute);
}

std::string rec::query() const {
  return "学号：" + std::to_string(no) + "班级：" + classno + "姓名：" + name + "上机时间：" +
         time_of(on_hour, on_minute) + "下机时间：" + time_of(off_hour, off_minute) + "\n";
}

std::string rec::listing() const {
  return "学号：" + std::to_string(no) + " 班级：" + classno + " 姓名：" + name + " 上机时间：" +
         time_of(on_hour, on_minute) + " 下机时间：" + time_of(off_hour, off_minute) + "\n";
}

rec rec::at(int new_on_hour, int new_on_minute, int new_off_hour, int new_off_minute) const {
  rec other = *this;
  other.on_hour = new_on_hour;
  other.on_minute = new_on_minute;
  other.off_hour = new_off_hour;
  other.off_minute = new_off_minute;
  return other;
}

std::string lines_file(const std::vector<rec>& records) {
  std::string out;
  for (const rec& r : records) out += r.typed() + "\n";
  return out;
}

// An empty list still gives a lone line break here, while lines_file gives an empty string.
std::string one_line_file(const std::vector<rec>& records) {
  std::string out;
  for (const rec& r : records) out += (out.empty() ? "" : " ") + r.typed();
  return out + "\n";
}

}  // namespace support
