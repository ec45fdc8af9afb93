/*
 * Builds the UTF-8 texts a test expects from each program by joining fixed wording with the values
 * the caller passes. Nothing here converts to GBK or runs a program. The help and version texts
 * each choose their variant by comparing the command name, so a new program needs a branch in
 * both.
 */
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
  // The sign is tested before the cast: -1 as a size_t would be a huge count. Zero or less gives
  // an empty text.
  return repeat(once, times > 0 ? static_cast<std::size_t>(times) : 0);
}

std::string entry_prompts(int records) {
  std::string out;
  for (int i = 0; i < records; ++i)
    out += ask_no + ask_class + ask_name + ask_on + ask_off + ask_more;
  return out;
}

std::string settled(const std::string& minutes, const std::string& price) {
  // Both values go in verbatim, so the caller fixes the digits, as in "90" and "9.000000".
  return "本次上机时间为" + minutes + "分钟，消费金额为" + price + "元(注：上机0.1元/分钟)\n";
}

std::string changed(int on_hour, int on_minute, int off_hour, int off_minute) {
  // No separator or zero padding: 8, 5, 9, 30 begins the text with "85930".
  return std::to_string(on_hour) + std::to_string(on_minute) + std::to_string(off_hour) +
         std::to_string(off_minute) + "修改成功！";
}

std::string usage(const std::string& program) {
  const std::string keeps_appending =
      "每次运行从空的记录表开始，录入的记录追加到当前目录的 student.txt 文件。\n";
  std::string about;
  if (program == "ambrit30") {
    about = "学生上机计费系统 3.0 版：录入、结账、查询、修改、增添、删除和显示上机记录。\n" +
            keeps_appending;
  } else if (program == "kettrel20") {
    about = "学生上机计费系统 2.0 版：同 3.0 版，但功能 6 和 9 不起作用，删除时不列出记录。\n" +
            keeps_appending;
  } else {
    // Any other name lands here, unchecked.
    about =
        "学生上机计费系统 1.0 版：班级为文字，记录保存在当前目录的 student.txt 文件中。\n"
        "功能 2 至 9 先从该文件读入记录，录入和退出时把当前记录写回该文件。\n";
  }
  return "用法：" + program + " [--help | --version]\n" + about +
         "不带参数运行时显示菜单，输入序号选择功能。\n"
         "  --help     显示本说明并退出\n"
         "  --version  显示版本信息并退出\n"
#ifdef _WIN32
         "详细说明：见程序所在文件夹中的 " +
         program + ".txt\n";
#else
         "详细说明：man " +
         program + "\n";
#endif
}

// The release comes from the build, as the programs have it.
std::string version(const std::string& program) {
  const std::string own = program == "ambrit30" ? "3.0" : program == "kettrel20" ? "2.0" : "1.0";
  // The LAB_ macros must be string literals, as they are joined to their neighbours at compile
  // time.
  return program + " " + own + " (" LAB_PACKAGE " " LAB_VERSION ")\n";
}

}  // namespace support
