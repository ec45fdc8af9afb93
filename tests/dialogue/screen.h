// What the operator sees and types, written in UTF-8 so that each case reads like the
// dialogue itself; the runner turns every text into GBK before it reaches a program.
#ifndef TESTS_DIALOGUE_SCREEN_H_
#define TESTS_DIALOGUE_SCREEN_H_

#include <initializer_list>
#include <string>

namespace dialogue {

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

// The prompts of `records` whole records of an entry, and the same followed by the
// message that the batch went into the file.
std::string entry_prompts(int records);
std::string entry_dialogue(int records);

// Settlement, the three look-ups, modification and deletion.
inline const std::string ask_settle = "请输入学号：\n";
inline const std::string ask_by_no = "请输入学号：\n";
inline const std::string ask_by_class = "请输入班级:\n";
inline const std::string ask_by_name = "请输入姓名:\n";
inline const std::string ask_change = "请输入该学生的学号：\n";
inline const std::string ask_times = "请输入修改后的上机时间、下机时间：\n";
inline const std::string ask_delete = "请输入学号\n";
inline const std::string deleted = "删除成功！\n";

// One settled period: its minutes and its price, as the program prints them.
std::string settled(const std::string& minutes, const std::string& price);

// The echo of four corrected times and the confirmation, which ends no line.
std::string changed(int on_hour, int on_minute, int off_hour, int off_minute);

// One period of use as the operator types it and as the programs show and store it. The
// class is the text typed: digits for the 3.0 and 2.0 programs, any token for 1.0.
struct rec {
  int no;
  std::string classno;
  std::string name;
  int on_hour, on_minute, off_hour, off_minute;

  // The seven answers, separated by single spaces, in entry order.
  std::string typed() const;
  // The look-up line (also the 1.0 listing line): no spaces between the fields.
  std::string query() const;
  // The 3.0 listing line: one space before each label after the first.
  std::string listing() const;
  // The same period with other times.
  rec at(int new_on_hour, int new_on_minute, int new_off_hour, int new_off_minute) const;
};

// Choice 1 entering these records, each typed on one line, answering 1 to go on after each
// but the last and 0 after the last.
std::string entry(std::initializer_list<rec> records);

// Lines of several records.
std::string queries(std::initializer_list<rec> records);
std::string listings(std::initializer_list<rec> records);

// "student.txt" as the 3.0 and 2.0 programs append it: a line per record.
std::string lines_file(std::initializer_list<rec> records);
// "student.txt" as the 1.0 program writes it: all fields on one line, then one line break.
std::string one_line_file(std::initializer_list<rec> records);

}  // namespace dialogue

#endif  // TESTS_DIALOGUE_SCREEN_H_
