// Tests whose point is that file permissions bar the program: run as root, whom they bar
// from nothing, such a test works as an ordinary user instead, so that it runs rather
// than being skipped. The POSIX form is users_posix.cc; on Windows no user is above the
// permissions a test sets, and users_win32.cc says so.
#ifndef TESTS_SUPPORT_USERS_H_
#define TESTS_SUPPORT_USERS_H_

#include <filesystem>
#include <string>

namespace support {

// The user such a test acts as: "nobody" when this process is root; empty when it is an
// ordinary user already (or the platform has no such user).
std::string ordinary_user();

// Makes `user` the owner of `tree` and of everything in it (links themselves, not what
// they lead to), so that a program run as that user finds the files a test laid out as
// an ordinary user finds their own. Nothing when `user` is empty.
void give_to(const std::filesystem::path& tree, const std::string& user);

// While it lives, this process acts on files as `user` (its effective user and group),
// and as itself again once it is gone. Nothing when `user` is empty.
class acting_as {
 public:
  explicit acting_as(const std::string& user);
  ~acting_as();
  acting_as(const acting_as&) = delete;
  acting_as& operator=(const acting_as&) = delete;

 private:
  bool changed_ = false;
};

}  // namespace support

#endif  // TESTS_SUPPORT_USERS_H_
