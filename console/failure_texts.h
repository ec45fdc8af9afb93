// The reasons a program gives on standard error when it says "error!", as GBK bytes with
// the readable form of each beside it, as in texts.h. A reason line is, in order:
//   the program's name, kReasonSeparator, what failed (the file, the journal or the
//   temporary file by its name, or kFolder and the folder's full name), kReasonSeparator,
//   and the cause where the programs name it, else the call that failed and, where the
//   system says why, kReasonWhy and its words; a line break.
#ifndef CONSOLE_FAILURE_TEXTS_H_
#define CONSOLE_FAILURE_TEXTS_H_

#include <string_view>

namespace texts {

using namespace std::string_view_literals;

// ": " between the program, the file and the reason.
inline constexpr std::string_view kReasonSeparator = ": "sv;
// ：(before the system's own words)
inline constexpr std::string_view kReasonWhy = "\xA3\xBA"sv;

// What failed, by the call that failed.
// 打开失败
inline constexpr std::string_view kOpenFailed = "\xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC"sv;
// 读取失败
inline constexpr std::string_view kReadFailed = "\xB6\xC1\xC8\xA1\xCA\xA7\xB0\xDC"sv;
// 写入失败
inline constexpr std::string_view kWriteFailed = "\xD0\xB4\xC8\xEB\xCA\xA7\xB0\xDC"sv;
// 写入磁盘失败
inline constexpr std::string_view kSyncFailed =
    "\xD0\xB4\xC8\xEB\xB4\xC5\xC5\xCC\xCA\xA7\xB0\xDC"sv;
// 加锁失败
inline constexpr std::string_view kLockFailed = "\xBC\xD3\xCB\xF8\xCA\xA7\xB0\xDC"sv;
// 截断失败
inline constexpr std::string_view kCutFailed = "\xBD\xD8\xB6\xCF\xCA\xA7\xB0\xDC"sv;
// 关闭失败
inline constexpr std::string_view kCloseFailed = "\xB9\xD8\xB1\xD5\xCA\xA7\xB0\xDC"sv;
// 访问失败
inline constexpr std::string_view kAccessFailed = "\xB7\xC3\xCE\xCA\xCA\xA7\xB0\xDC"sv;
// 创建临时文件失败
inline constexpr std::string_view kTemporaryFailed =
    "\xB4\xB4\xBD\xA8\xC1\xD9\xCA\xB1\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC"sv;
// 替换失败
inline constexpr std::string_view kReplaceFailed = "\xCC\xE6\xBB\xBB\xCA\xA7\xB0\xDC"sv;
// 删除失败
inline constexpr std::string_view kRemoveFailed = "\xC9\xBE\xB3\xFD\xCA\xA7\xB0\xDC"sv;
// 目录写入磁盘失败
inline constexpr std::string_view kFolderSyncFailed =
    "\xC4\xBF\xC2\xBC\xD0\xB4\xC8\xEB\xB4\xC5\xC5\xCC\xCA\xA7\xB0\xDC"sv;

// What failed, where it is the folder, before the folder's name.
// 目录
inline constexpr std::string_view kFolder = "\xC4\xBF\xC2\xBC"sv;

// The causes the programs name themselves, in the same words on every platform.
// 没有权限
inline constexpr std::string_view kNoPermission = "\xC3\xBB\xD3\xD0\xC8\xA8\xCF\xDE"sv;
// 磁盘已满
inline constexpr std::string_view kDiskFull = "\xB4\xC5\xC5\xCC\xD2\xD1\xC2\xFA"sv;
// 超出文件大小限制
inline constexpr std::string_view kTooLarge =
    "\xB3\xAC\xB3\xF6\xCE\xC4\xBC\xFE\xB4\xF3\xD0\xA1\xCF\xDE\xD6\xC6"sv;
// 被其他程序占用
inline constexpr std::string_view kHeldByAnother =
    "\xB1\xBB\xC6\xE4\xCB\xFB\xB3\xCC\xD0\xF2\xD5\xBC\xD3\xC3"sv;
// 文件在读取后已被其他程序修改
inline constexpr std::string_view kChangedSinceRead =
    "\xCE\xC4\xBC\xFE\xD4\xDA\xB6\xC1\xC8\xA1\xBA\xF3\xD2\xD1\xB1\xBB\xC6\xE4\xCB\xFB\xB3\xCC\xD0\xF2\xD0\xDE\xB8\xC4"sv;
// 文件内容未能全部读取
inline constexpr std::string_view kNotAllRead =
    "\xCE\xC4\xBC\xFE\xC4\xDA\xC8\xDD\xCE\xB4\xC4\xDC\xC8\xAB\xB2\xBF\xB6\xC1\xC8\xA1"sv;
// 不是普通文件
inline constexpr std::string_view kNotRegular =
    "\xB2\xBB\xCA\xC7\xC6\xD5\xCD\xA8\xCE\xC4\xBC\xFE"sv;
// 共享目录中他人的链接未被跟随
inline constexpr std::string_view kLinkRefused =
    "\xB9\xB2\xCF\xED\xC4\xBF\xC2\xBC\xD6\xD0\xCB\xFB\xC8\xCB\xB5\xC4\xC1\xB4\xBD\xD3\xCE\xB4\xB1\xBB\xB8\xFA\xCB\xE6"sv;
// 内存不足
inline constexpr std::string_view kOutOfMemory = "\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3"sv;
// 写入不完整
inline constexpr std::string_view kShortWrite = "\xD0\xB4\xC8\xEB\xB2\xBB\xCD\xEA\xD5\xFB"sv;

// Where the records are when a failed replacement could not leave them in the file: the
// name of the file that holds them follows.
// ，记录保存在
inline constexpr std::string_view kRecordsKeptIn =
    "\xA3\xAC\xBC\xC7\xC2\xBC\xB1\xA3\xB4\xE6\xD4\xDA"sv;
// After an interruption in an entry, on a line of its own after the program's name:
// 输入的这条记录未保存
inline constexpr std::string_view kRecordNotSaved =
    "\xCA\xE4\xC8\xEB\xB5\xC4\xD5\xE2\xCC\xF5\xBC\xC7\xC2\xBC\xCE\xB4\xB1\xA3\xB4\xE6"sv;
// 追加日志属于其他用户或无法读取
inline constexpr std::string_view kJournalRefused =
    "\xD7\xB7\xBC\xD3\xC8\xD5\xD6\xBE\xCA\xF4\xD3\xDA\xC6\xE4\xCB\xFB\xD3\xC3\xBB\xA7\xBB\xF2\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1"sv;

// What a program undid before its own work, of an append that another one left cut short:
// a line of its own on standard error, as the reason lines are,
//   kettrel10: student.txt: 已撤销中断的追加，截去 1024 字节，此前的记录未改动
//   kettrel10: student.txt-journal: 已删除失效的追加日志，记录未改动
// 已撤销中断的追加，截去 (before the number of bytes)
inline constexpr std::string_view kAppendUndone =
    "\xD2\xD1\xB3\xB7\xCF\xFA\xD6\xD0\xB6\xCF\xB5\xC4\xD7\xB7\xBC\xD3\xA3\xAC\xBD\xD8\xC8\xA5\x20"sv;
//  字节，此前的记录未改动 (after it)
inline constexpr std::string_view kAppendUndoneBytes =
    "\x20\xD7\xD6\xBD\xDA\xA3\xAC\xB4\xCB\xC7\xB0\xB5\xC4\xBC\xC7\xC2\xBC\xCE\xB4\xB8\xC4\xB6\xAF"sv;
// 已删除失效的追加日志，记录未改动
inline constexpr std::string_view kStaleJournalRemoved =
    "\xD2\xD1\xC9\xBE\xB3\xFD\xCA\xA7\xD0\xA7\xB5\xC4\xD7\xB7\xBC\xD3\xC8\xD5\xD6\xBE\xA3\xAC\xBC\xC7\xC2\xBC\xCE\xB4\xB8\xC4\xB6\xAF"sv;

// The dialogue itself.
// 标准输出
inline constexpr std::string_view kStandardOutput = "\xB1\xEA\xD7\xBC\xCA\xE4\xB3\xF6"sv;

}  // namespace texts

#endif  // CONSOLE_FAILURE_TEXTS_H_
