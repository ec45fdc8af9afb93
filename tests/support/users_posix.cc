// Users on POSIX systems: root acts as "nobody" through its effective user and group,
// keeping its saved user to come back to.
#include "support/users.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "support/files.h"

namespace support {
namespace {

const passwd& account(const std::string& user) {
  const passwd* found = ::getpwnam(user.c_str());
  if (!found) throw std::system_error(ENOENT, std::generic_category(), "no user " + user);
  return *found;
}

void change_owner(const std::filesystem::path& path, uid_t owner, gid_t group) {
  if (::lchown(path.c_str(), owner, group) != 0) fail("cannot hand " + path.string() + " over");
}

}  // namespace

std::string ordinary_user() { return ::geteuid() == 0 ? "nobody" : ""; }

void give_to(const std::filesystem::path& tree, const std::string& user) {
  if (user.empty()) return;
  const passwd& owner = account(user);
  change_owner(tree, owner.pw_uid, owner.pw_gid);
  namespace fs = std::filesystem;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
    change_owner(entry.path(), owner.pw_uid, owner.pw_gid);
  }
}

acting_as::acting_as(const std::string& user) {
  if (user.empty()) return;
  const passwd& as = account(user);
  if (::setegid(as.pw_gid) != 0) fail("setegid");
  if (::seteuid(as.pw_uid) != 0) {
    const int error = errno;
    (void)!::setegid(::getgid());
    errno = error;
    fail("seteuid");
  }
  changed_ = true;
}

acting_as::~acting_as() {
  if (!changed_) return;
  // Back to the real user first: only as root may the group be set back.
  (void)!::seteuid(::getuid());
  (void)!::setegid(::getgid());
}

}  // namespace support
