#include "support/screen.h"

#include "support/text.h"

namespace support {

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
  return repeat(once, times > 0 ? static_cast<std::size_t>(times) : 0);
}

std::string entry_prompts(int records) {
  std::string out;
  for (int i = 0; i < records; ++i) out += ask_no + ask_class + ask_name + ask_on + ask_off + ask_more;
  return out;
}

std::string settled(const std::string& minutes, const std::string& price) {
  return "本次上机时间为" + minutes + "分钟，消费金额为" + price + "元(注：上机0.1元/分钟)\n";
}

std::string changed(int on_hour, int on_minute, int off_hour, int off_minute) {
  return std::to_string(on_hour) + std::to_string(on_minute) + std::to_string(off_hour) +
         std::to_string(off_minute) + "修改成功！";
}

}  // namespace support
