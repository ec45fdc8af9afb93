/*
 * Converts UTF-8 literals to GBK through iconv, so that the menu and prompt texts can be matched
 * byte for byte against program output.
 */
#include "gbk_bytes.h"

#include <iconv.h>

#include <stdexcept>

namespace faults {

std::string gbk(std::string_view utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no GBK");
  // A character takes at most two bytes in GBK, so the output never runs out of room.
  std::string out(utf8.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* to = out.data();
  std::size_t room = out.size();
  std::size_t result = iconv(cd, &in, &in_left, &to, &room);
  // Closed before the check, so that the throw below leaks no descriptor.
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1) || in_left != 0) {
    throw std::runtime_error("not convertible to GBK: " + std::string(utf8));
  }
  // `room` is what iconv left unused: 9 bytes of UTF-8 for three Chinese characters give 19 - 13 =
  // 6.
  out.resize(out.size() - room);
  return out;
}

std::string menu() {
  return gbk(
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
      "\t\t*****请选择想要实现的功能序号*****\t\t\n");
}

std::string entry_prompts() {
  return gbk("请输入学号请输入班级请输入姓名请输入上机时间请输入下机时间停止输入请按0继续输入请按1\n");
}

std::size_t occurrences(std::string_view haystack, std::string_view needle) {
  std::size_t count = 0;
  // Resumes behind each match, so matches never overlap: "aa" stands twice in "aaaa".
  for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

}  // namespace faults
