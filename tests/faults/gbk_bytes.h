// The bytes the programs print, built here from UTF-8 through iconv, independently of the
// programs' own texts.
#ifndef TESTS_FAULTS_GBK_BYTES_H_
#define TESTS_FAULTS_GBK_BYTES_H_

#include <string>
#include <string_view>

namespace faults {

// The GBK bytes of a UTF-8 text; throws std::runtime_error when GBK cannot hold it.
std::string gbk(std::string_view utf8);

// The twelve lines of the menu.
std::string menu();

// What record entry prints for one record: the five prompts and the question whether to
// go on.
std::string entry_prompts();

// Counts the times `needle` stands in `haystack`.
std::size_t occurrences(std::string_view haystack, std::string_view needle);

}  // namespace faults

#endif  // TESTS_FAULTS_GBK_BYTES_H_
