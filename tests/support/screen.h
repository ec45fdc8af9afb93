// What the operator sees, written in UTF-8 as it reads on the screen: the menu, the
// messages and the prompts the three programs print. A test turns them into the bytes it
// expects (GBK, or UTF-8 on a UTF-8 terminal).
#ifndef TESTS_SUPPORT_SCREEN_H_
#define TESTS_SUPPORT_SCREEN_H_

#include <string>

namespace support {

// The twelve-line menu, `times` times over.
std::string menu(int times = 1);

// Messages.
inline const std::string closing = "本次操作成功，已录入在案！\n";
inline const std::string entered = "初始化信息成功！（信息已成功录入student文件）\n";
inline const std::string error = "error!\n";

// Prompts of record entry, printed without a line break except the last.
inline const std::string ask_no = "请输入学号";
inline const std::string ask_class = "请输入班级";
inline const std::string ask_name = "请输入姓名";
inline const std::string ask_on = "请输入上机时间";
inline const std::string ask_off = "请输入下机时间";
inline const std::string ask_more = "停止输入请按0继续输入请按1\n";

// Settlement, the three look-ups, modification and deletion.
inline const std::string ask_settle = "请输入学号：\n";
inline const std::string ask_by_no = "请输入学号：\n";
inline const std::string ask_by_class = "请输入班级:\n";
inline const std::string ask_by_name = "请输入姓名:\n";
inline const std::string ask_change = "请输入该学生的学号：\n";
inline const std::string ask_times = "请输入修改后的上机时间、下机时间：\n";
inline const std::string ask_delete = "请输入学号\n";
inline const std::string deleted = "删除成功！\n";

// The prompts of `records` whole records of an entry.
std::string entry_prompts(int records);

// One settled period: its minutes and its price, as the program prints them.
std::string settled(const std::string& minutes, const std::string& price);

// The echo of four corrected times and the confirmation, which ends no line.
std::string changed(int on_hour, int on_minute, int off_hour, int off_minute);

// What "--help" and "--version" print for one of the programs, named by its command.
std::string usage(const std::string& program);
std::string version(const std::string& program);

}  // namespace support

#endif  // TESTS_SUPPORT_SCREEN_H_
