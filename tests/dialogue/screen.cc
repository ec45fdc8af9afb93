#include "screen.h"

namespace dialogue {

std::string menu(int times) {
  static const std::string once =
      "\t\t**************************************\t\t\n"
      "1.__初始化学生信息\n"
      "2.__结账\n"
      "3.__按学号查询\n"
      "4.__按班级查询\n"
      "5.__按姓名查询\n"
      "6.__修改学生上机档案\n"
      "7.__增添学生信息\n"
      "8.__删除学生信息\n"
      "9.__显示全部上机学生信息\n"
      "0.__退出系统\n"
      "\t\t*****请选择想要实现的功能序号*****\t\t\n";
  std::string out;
  for (int i = 0; i < times; ++i) out += once;
  return out;
}

std::string entry_prompts(int records) {
  std::string out;
  for (int i = 0; i < records; ++i) out += ask_no + ask_class + ask_name + ask_on + ask_off + ask_more;
  return out;
}

std::string entry_dialogue(int records) { return entry_prompts(records) + entered; }

std::string settled(const std::string& minutes, const std::string& price) {
  return "本次上机时间为" + minutes + "分钟，消费金额为" + price + "元(注：上机0.1元/分钟)\n";
}

std::string changed(int on_hour, int on_minute, int off_hour, int off_minute) {
  return std::to_string(on_hour) + std::to_string(on_minute) + std::to_string(off_hour) +
         std::to_string(off_minute) + "修改成功！";
}

namespace {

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

std::string entry(std::initializer_list<rec> records) {
  std::string out = "1\n";
  std::size_t left = records.size();
  for (const rec& r : records) out += r.typed() + (--left > 0 ? "\n1\n" : "\n0\n");
  return out;
}

std::string queries(std::initializer_list<rec> records) {
  std::string out;
  for (const rec& r : records) out += r.query();
  return out;
}

std::string listings(std::initializer_list<rec> records) {
  std::string out;
  for (const rec& r : records) out += r.listing();
  return out;
}

std::string lines_file(std::initializer_list<rec> records) {
  std::string out;
  for (const rec& r : records) out += r.typed() + "\n";
  return out;
}

std::string one_line_file(std::initializer_list<rec> records) {
  std::string out;
  for (const rec& r : records) out += (out.empty() ? "" : " ") + r.typed();
  return out + "\n";
}

}  // namespace dialogue
