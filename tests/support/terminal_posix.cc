// The pseudo-terminal on POSIX systems: posix_openpt and termios.
#include "support/terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/files.h"

namespace support {
namespace {

// Closes what was opened so far and throws for `what`, with the errno it failed with.
[[noreturn]] void fail_closing(int test_side, int program_side, const std::string& what) {
  const int error = errno;
  if (program_side >= 0) ::close(program_side);
  if (test_side >= 0) ::close(test_side);
  errno = error;
  fail(what);
}

}  // namespace

pseudo_terminal::pseudo_terminal(line_mode mode)
    : test_side_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)), program_side_(-1) {
  if (test_side_ < 0) fail("posix_openpt");
  char name[128];
  if (::grantpt(test_side_) != 0 || ::unlockpt(test_side_) != 0 ||
      ::ptsname_r(test_side_, name, sizeof name) != 0) {
    fail_closing(test_side_, -1, "grantpt, unlockpt or ptsname_r");
  }
  program_side_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The settings are made before any program starts, so that they hold from its first
  // byte on.
  termios settings;
  if (program_side_ < 0 || ::tcgetattr(program_side_, &settings) != 0) {
    fail_closing(test_side_, program_side_, std::string("open ") + name);
  }
  settings.c_iflag &= ~(ISTRIP | IXON | INLCR | IGNCR);
  settings.c_lflag |= ICANON;
  const bool unbuffered = mode == line_mode::unbuffered || mode == line_mode::keys;
  if (mode == line_mode::exact || unbuffered) {
    settings.c_lflag &= ~(ECHO | ECHONL);
    settings.c_oflag &= ~OPOST;
  }
  if (mode == line_mode::keys) settings.c_iflag &= ~ICRNL;
  if (unbuffered) {
    settings.c_lflag &= ~ICANON;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
  }
  if (mode == line_mode::cooked) {
    settings.c_lflag |= ECHO;
    settings.c_lflag &= ~ECHONL;
    settings.c_oflag |= OPOST | ONLCR;
    settings.c_oflag &= ~(OCRNL | ONOCR | ONLRET | TABDLY);
  }
  if (::tcsetattr(program_side_, TCSANOW, &settings) != 0) {
    fail_closing(test_side_, program_side_, "tcsetattr");
  }
}

pseudo_terminal::~pseudo_terminal() {
  close_program_side();
  if (test_side_ >= 0) ::close(test_side_);
  test_side_ = -1;
}

void pseudo_terminal::close_program_side() {
  if (program_side_ >= 0) ::close(program_side_);
  program_side_ = -1;
}

}  // namespace support
