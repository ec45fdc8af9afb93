// The system's texts, as the GBK bytes (code page 936) it prints. The readable form of
// each text stands beside it; the bytes are what the console and the record file carry.
// Source files stay UTF-8 and plain ASCII here, so every compiler reads them alike.
#ifndef CONSOLE_TEXTS_H_
#define CONSOLE_TEXTS_H_

#include <string_view>

namespace texts {

using namespace std::string_view_literals;

// Menu, first line.
// \t\t**************************************\t\t\n
inline constexpr std::string_view kMenuFrameTop =
    "\t\t**************************************\t\t\n"sv;
// 1.__初始化学生信息\n
inline constexpr std::string_view kMenuEntry =
    "1.__\xB3\xF5\xCA\xBC\xBB\xAF\xD1\xA7\xC9\xFA\xD0\xC5\xCF\xA2\n"sv;
// 2.__结账\n
inline constexpr std::string_view kMenuSettle = "2.__\xBD\xE1\xD5\xCB\n"sv;
// 3.__按学号查询\n
inline constexpr std::string_view kMenuByNo = "3.__\xB0\xB4\xD1\xA7\xBA\xC5\xB2\xE9\xD1\xAF\n"sv;
// 4.__按班级查询\n
inline constexpr std::string_view kMenuByClass = "4.__\xB0\xB4\xB0\xE0\xBC\xB6\xB2\xE9\xD1\xAF\n"sv;
// 5.__按姓名查询\n
inline constexpr std::string_view kMenuByName = "5.__\xB0\xB4\xD0\xD5\xC3\xFB\xB2\xE9\xD1\xAF\n"sv;
// 6.__修改学生上机档案\n
inline constexpr std::string_view kMenuModify =
    "6.__\xD0\xDE\xB8\xC4\xD1\xA7\xC9\xFA\xC9\xCF\xBB\xFA\xB5\xB5\xB0\xB8\n"sv;
// 7.__增添学生信息\n
inline constexpr std::string_view kMenuAdd =
    "7.__\xD4\xF6\xCC\xED\xD1\xA7\xC9\xFA\xD0\xC5\xCF\xA2\n"sv;
// 8.__删除学生信息\n
inline constexpr std::string_view kMenuDelete =
    "8.__\xC9\xBE\xB3\xFD\xD1\xA7\xC9\xFA\xD0\xC5\xCF\xA2\n"sv;
// 9.__显示全部上机学生信息\n
inline constexpr std::string_view kMenuShowAll =
    "9.__\xCF\xD4\xCA\xBE\xC8\xAB\xB2\xBF\xC9\xCF\xBB\xFA\xD1\xA7\xC9\xFA\xD0\xC5\xCF\xA2\n"sv;
// 0.__退出系统\n
inline constexpr std::string_view kMenuLeave = "0.__\xCD\xCB\xB3\xF6\xCF\xB5\xCD\xB3\n"sv;
// \t\t*****请选择想要实现的功能序号*****\t\t\n
inline constexpr std::string_view kMenuFrameBottom =
    "\t\t*****\xC7\xEB\xD1\xA1\xD4\xF1\xCF\xEB\xD2\xAA\xCA\xB5\xCF\xD6\xB5\xC4\xB9\xA6\xC4\xDC\xD0\xF2\xBA\xC5*****\t\t\n"sv;

// Leaving with 0.
// 本次操作成功，已录入在案！\n
inline constexpr std::string_view kClosing =
    "\xB1\xBE\xB4\xCE\xB2\xD9\xD7\xF7\xB3\xC9\xB9\xA6\xA3\xAC\xD2\xD1\xC2\xBC\xC8\xEB\xD4\xDA\xB0\xB8\xA3\xA1\n"sv;

// After an entry.
// 初始化信息成功！（信息已成功录入student文件）\n
inline constexpr std::string_view kEntrySaved =
    "\xB3\xF5\xCA\xBC\xBB\xAF\xD0\xC5\xCF\xA2\xB3\xC9\xB9\xA6\xA3\xA1\xA3\xA8\xD0\xC5\xCF\xA2\xD2\xD1\xB3\xC9\xB9\xA6\xC2\xBC\xC8\xEBstudent\xCE\xC4\xBC\xFE\xA3\xA9\n"sv;

// The record file cannot be written.
// error!\n
inline constexpr std::string_view kFileError = "error!\n"sv;

// Windows, after a failure in a console window of the program's own, before it closes.
// 按回车键关闭窗口。
inline constexpr std::string_view kPressEnter =
    "\xB0\xB4\xBB\xD8\xB3\xB5\xBC\xFC\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA\xA1\xA3"sv;

// Entry and deletion.
// 请输入学号
inline constexpr std::string_view kAskNo = "\xC7\xEB\xCA\xE4\xC8\xEB\xD1\xA7\xBA\xC5"sv;
// 请输入班级
inline constexpr std::string_view kAskClass = "\xC7\xEB\xCA\xE4\xC8\xEB\xB0\xE0\xBC\xB6"sv;
// 请输入姓名
inline constexpr std::string_view kAskName = "\xC7\xEB\xCA\xE4\xC8\xEB\xD0\xD5\xC3\xFB"sv;
// 请输入上机时间
inline constexpr std::string_view kAskOnTime =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xC9\xCF\xBB\xFA\xCA\xB1\xBC\xE4"sv;
// 请输入下机时间
inline constexpr std::string_view kAskOffTime =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xCF\xC2\xBB\xFA\xCA\xB1\xBC\xE4"sv;
// 停止输入请按0继续输入请按1\n
inline constexpr std::string_view kAskGoOn =
    "\xCD\xA3\xD6\xB9\xCA\xE4\xC8\xEB\xC7\xEB\xB0\xB4"
    "0\xBC\xCC\xD0\xF8\xCA\xE4\xC8\xEB\xC7\xEB\xB0\xB4"
    "1\n"sv;

// Settlement and look-up by number.
// 请输入学号：\n
inline constexpr std::string_view kAskNoLine =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xD1\xA7\xBA\xC5\xA3\xBA\n"sv;

// Look-up by class.
// 请输入班级:\n
inline constexpr std::string_view kAskClassLine = "\xC7\xEB\xCA\xE4\xC8\xEB\xB0\xE0\xBC\xB6:\n"sv;

// Look-up by name.
// 请输入姓名:\n
inline constexpr std::string_view kAskNameLine = "\xC7\xEB\xCA\xE4\xC8\xEB\xD0\xD5\xC3\xFB:\n"sv;

// Modification.
// 请输入该学生的学号：\n
inline constexpr std::string_view kAskChangeNo =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xB8\xC3\xD1\xA7\xC9\xFA\xB5\xC4\xD1\xA7\xBA\xC5\xA3\xBA\n"sv;
// 请输入修改后的上机时间、下机时间：\n
inline constexpr std::string_view kAskNewTimes =
    "\xC7\xEB\xCA\xE4\xC8\xEB\xD0\xDE\xB8\xC4\xBA\xF3\xB5\xC4\xC9\xCF\xBB\xFA\xCA\xB1\xBC\xE4\xA1\xA2\xCF\xC2\xBB\xFA\xCA\xB1\xBC\xE4\xA3\xBA\n"sv;
// 修改成功！
inline constexpr std::string_view kChanged = "\xD0\xDE\xB8\xC4\xB3\xC9\xB9\xA6\xA3\xA1"sv;

// Deletion.
// 请输入学号\n
inline constexpr std::string_view kAskDeleteNo = "\xC7\xEB\xCA\xE4\xC8\xEB\xD1\xA7\xBA\xC5\n"sv;
// 删除成功！\n
inline constexpr std::string_view kDeleted = "\xC9\xBE\xB3\xFD\xB3\xC9\xB9\xA6\xA3\xA1\n"sv;

// Settlement line: head, minutes, middle, price, tail.
// 本次上机时间为
inline constexpr std::string_view kBillHead =
    "\xB1\xBE\xB4\xCE\xC9\xCF\xBB\xFA\xCA\xB1\xBC\xE4\xCE\xAA"sv;
// 分钟，消费金额为
inline constexpr std::string_view kBillMiddle =
    "\xB7\xD6\xD6\xD3\xA3\xAC\xCF\xFB\xB7\xD1\xBD\xF0\xB6\xEE\xCE\xAA"sv;
// 元(注：上机0.1元/分钟)\n
inline constexpr std::string_view kBillTail =
    "\xD4\xAA(\xD7\xA2\xA3\xBA\xC9\xCF\xBB\xFA"
    "0.1\xD4\xAA/\xB7\xD6\xD6\xD3)\n"sv;

// Display line labels.
// 学号：
inline constexpr std::string_view kLabelNo = "\xD1\xA7\xBA\xC5\xA3\xBA"sv;
// 班级：
inline constexpr std::string_view kLabelClass = "\xB0\xE0\xBC\xB6\xA3\xBA"sv;
// 姓名：
inline constexpr std::string_view kLabelName = "\xD0\xD5\xC3\xFB\xA3\xBA"sv;
// 上机时间：
inline constexpr std::string_view kLabelOn = "\xC9\xCF\xBB\xFA\xCA\xB1\xBC\xE4\xA3\xBA"sv;
// 下机时间：
inline constexpr std::string_view kLabelOff = "\xCF\xC2\xBB\xFA\xCA\xB1\xBC\xE4\xA3\xBA"sv;

}  // namespace texts

#endif  // CONSOLE_TEXTS_H_
