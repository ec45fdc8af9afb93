// The conversion between the system's GBK texts and a UTF-8 terminal: the dialogue's
// output on its way to the screen, and a typed token on its way into a field. The form
// for each platform is in conversion_<platform>.cc.
#ifndef CONSOLE_CONVERSION_H_
#define CONSOLE_CONVERSION_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "streams/byte_stream.h"

// A sink that converts GBK to UTF-8 on the way to `target`. A character split between
// two writes is converted whole; a byte that is not GBK shows as '?'.
std::unique_ptr<byte_sink> make_utf8_sink(byte_sink& target);

// The GBK form of a UTF-8 token; nullopt when it is not UTF-8 or GBK cannot hold it. A
// token of token_reader::kMaxToken bytes is the kept head of a longer one: a character
// its last bytes begin is dropped, like the rest of that token.
std::optional<std::string> utf8_to_gbk(std::string_view token);

#endif  // CONSOLE_CONVERSION_H_
