// Users on Windows: a test's permissions bar every user alike, so no test needs another.
#include "support/users.h"

namespace support {

std::string ordinary_user() { return ""; }

void give_to(const std::filesystem::path&, const std::string&) {}

acting_as::acting_as(const std::string&) {}

acting_as::~acting_as() = default;

}  // namespace support
