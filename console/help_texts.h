// The programs' usage, printed for "--help", as GBK bytes with the readable form of each
// text beside it, as in texts.h. A usage is, line by line:
//   kUsage, the program's name, kUsageOptions
//   what the program is (each version's own)
//   where it keeps its records (kKeeps...)
//   kUsageRun, kUsageHelp, kUsageVersion
//   kSeeManual, the program's name, kSeeManualEnd, a line break (or the ...Beside forms)
#ifndef CONSOLE_HELP_TEXTS_H_
#define CONSOLE_HELP_TEXTS_H_

#include <string_view>

namespace texts {

using namespace std::string_view_literals;

// The first line.
// 用法：
inline constexpr std::string_view kUsage = "\xD3\xC3\xB7\xA8\xA3\xBA"sv;
// (a space)[--help | --version]\n
inline constexpr std::string_view kUsageOptions = " [--help | --version]\n"sv;

// Where the records are kept: by 3.0 and 2.0, by 1.0.
// 每次运行从空的记录表开始，录入的记录追加到当前目录的 student.txt 文件。\n
inline constexpr std::string_view kKeepsAppending =
    "\xC3\xBF\xB4\xCE\xD4\xCB\xD0\xD0\xB4\xD3\xBF\xD5\xB5\xC4\xBC\xC7\xC2\xBC\xB1\xED\xBF\xAA\xCA\xBC\xA3\xAC\xC2\xBC\xC8\xEB\xB5\xC4\xBC\xC7\xC2\xBC\xD7\xB7\xBC\xD3\xB5\xBD\xB5\xB1\xC7\xB0\xC4\xBF\xC2\xBC\xB5\xC4 student.txt \xCE\xC4\xBC\xFE\xA1\xA3\n"sv;
// 功能 2 至 9 先从该文件读入记录，录入和退出时把当前记录写回该文件。\n
inline constexpr std::string_view kKeepsInFile =
    "\xB9\xA6\xC4\xDC 2 \xD6\xC1 9 \xCF\xC8\xB4\xD3\xB8\xC3\xCE\xC4\xBC\xFE\xB6\xC1\xC8\xEB\xBC\xC7\xC2\xBC\xA3\xAC\xC2\xBC\xC8\xEB\xBA\xCD\xCD\xCB\xB3\xF6\xCA\xB1\xB0\xD1\xB5\xB1\xC7\xB0\xBC\xC7\xC2\xBC\xD0\xB4\xBB\xD8\xB8\xC3\xCE\xC4\xBC\xFE\xA1\xA3\n"sv;

// How the program is started.
// 不带参数运行时显示菜单，输入序号选择功能。\n
inline constexpr std::string_view kUsageRun =
    "\xB2\xBB\xB4\xF8\xB2\xCE\xCA\xFD\xD4\xCB\xD0\xD0\xCA\xB1\xCF\xD4\xCA\xBE\xB2\xCB\xB5\xA5\xA3\xAC\xCA\xE4\xC8\xEB\xD0\xF2\xBA\xC5\xD1\xA1\xD4\xF1\xB9\xA6\xC4\xDC\xA1\xA3\n"sv;
//   --help     显示本说明并退出\n
inline constexpr std::string_view kUsageHelp =
    "  --help     \xCF\xD4\xCA\xBE\xB1\xBE\xCB\xB5\xC3\xF7\xB2\xA2\xCD\xCB\xB3\xF6\n"sv;
//   --version  显示版本信息并退出\n
inline constexpr std::string_view kUsageVersion =
    "  --version  \xCF\xD4\xCA\xBE\xB0\xE6\xB1\xBE\xD0\xC5\xCF\xA2\xB2\xA2\xCD\xCB\xB3\xF6\n"sv;

// An option the program does not know, on standard error before the usage's first line:
// the program's name, kReasonSeparator, kUnknownOption, the option, kUnknownOptionEnd.
// 无法识别的选项“
inline constexpr std::string_view kUnknownOption =
    "\xCE\xDE\xB7\xA8\xCA\xB6\xB1\xF0\xB5\xC4\xD1\xA1\xCF\xEE\xA1\xB0"sv;
// ”\n
inline constexpr std::string_view kUnknownOptionEnd = "\xA1\xB1\n"sv;

// The last line, around the program's name: where its manual page is installed, as
// "man" finds it, or where the text file of the page lies, beside the program (Windows).
// 详细说明：man (and a space)
inline constexpr std::string_view kSeeManual = "\xCF\xEA\xCF\xB8\xCB\xB5\xC3\xF7\xA3\xBAman "sv;
inline constexpr std::string_view kSeeManualEnd = ""sv;
// 详细说明：见程序所在文件夹中的 (and a space)
inline constexpr std::string_view kSeeManualBeside =
    "\xCF\xEA\xCF\xB8\xCB\xB5\xC3\xF7\xA3\xBA\xBC\xFB\xB3\xCC\xD0\xF2\xCB\xF9\xD4\xDA\xCE\xC4\xBC\xFE\xBC\xD0\xD6\xD0\xB5\xC4 "sv;
// .txt
inline constexpr std::string_view kSeeManualBesideEnd = ".txt"sv;

}  // namespace texts

#endif  // CONSOLE_HELP_TEXTS_H_
