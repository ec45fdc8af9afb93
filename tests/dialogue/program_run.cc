#include "program_run.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "support/child.h"
#include "support/files.h"
#include "support/users.h"

namespace dialogue {
namespace {

namespace fs = std::filesystem;
using clock = std::chrono::steady_clock;

// Generous limits against a hang: a run takes milliseconds, but a loaded machine or a
// sanitizer build is slow.
constexpr auto kRunLimit = std::chrono::seconds(60);
constexpr auto kHoldLimit = std::chrono::seconds(60);
// How often a held program is looked at to see whether it waits for input yet.
constexpr auto kHoldStep = std::chrono::milliseconds(1);
// Where the platform cannot tell, a quiet this long after the expected output stands for
// waiting.
constexpr auto kHoldQuiet = std::chrono::milliseconds(300);

using support::read_file;
using support::write_file;

// Lays out `before` at `record_file`; the hold of a held file is kept in `hold`.
void lay_out(const fs::path& record_file, const file_state& before,
             std::optional<support::exclusive_hold>& hold) {
  switch (before.what) {
    case file_state::kind::absent: break;
    case file_state::kind::regular: write_file(record_file, before.bytes); break;
    case file_state::kind::directory:
      // Not empty, so that removing it the way one removes a file fails too.
      fs::create_directory(record_file);
      write_file(record_file / "keep", "");
      break;
    case file_state::kind::full_device: fs::create_symlink("/dev/full", record_file); break;
    case file_state::kind::null_device: fs::create_symlink("/dev/null", record_file); break;
    case file_state::kind::read_only_file:
    case file_state::kind::read_only_directory:
      write_file(record_file, before.bytes);
      fs::permissions(record_file,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      if (before.what == file_state::kind::read_only_directory) {
        fs::permissions(record_file.parent_path(),
                        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
      }
      break;
    case file_state::kind::held_open_file:
      write_file(record_file, before.bytes);
      hold.emplace(record_file);
      break;
    case file_state::kind::other:
      throw std::invalid_argument("cannot lay out an unknown kind of file");
  }
}

file_state look_at(const fs::path& record_file) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(record_file, error);
  if (error || !fs::exists(status)) return {file_state::kind::absent, ""};
  if (fs::is_regular_file(status)) return {file_state::kind::regular, read_file(record_file)};
  if (fs::is_directory(status)) return {file_state::kind::directory, ""};
  if (fs::is_symlink(status)) {
    const fs::path target = fs::read_symlink(record_file, error);
    if (target == "/dev/full") return {file_state::kind::full_device, ""};
    if (target == "/dev/null") return {file_state::kind::null_device, ""};
  }
  return {file_state::kind::other, ""};
}

// Commands that clear a screen, placed first on the program's PATH: each one run notes
// itself in `log` and prints nothing.
void lay_traps(const fs::path& bin, const fs::path& log) {
  fs::create_directory(bin);
  for (const char* command : {"cls", "clear", "tput", "reset", "printf", "echo"}) {
    const fs::path trap = bin / command;
    write_file(trap,
               "#!/bin/sh\necho \"" + std::string(command) + " $*\" >> '" + log.string() + "'\n");
    fs::permissions(trap, fs::perms::owner_all);
  }
}

// The environment of the program: the C locale, the traps first on PATH; sanitizer
// settings pass.
std::vector<std::string> program_environment(const fs::path& bin) {
  std::vector<std::string> env = {"LC_ALL=C", "PATH=" + bin.string() + ":/usr/bin:/bin"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

// Feeds the input and collects the output until the program ends, or until it waits for
// more input when the input is held open, or until its time is up. Returns the status.
support::run_status converse(const run_request& request, support::child& program) {
  program.send(request.input);
  if (!request.hold_input) return program.finish(clock::now() + kRunLimit);

  const auto limit = clock::now() + kHoldLimit;
  auto quiet_since = clock::now();
  std::size_t seen = 0;
  while (!program.output_ended() || !program.errors_ended()) {
    const support::child::input_wait waiting = program.waits_for_input();
    const auto now = clock::now();
    if (program.output().size() != seen) {
      seen = program.output().size();
      quiet_since = now;
    }
    const bool quiet = waiting == support::child::input_wait::unknown &&
                       seen >= request.hold_until && now - quiet_since >= kHoldQuiet;
    if (waiting == support::child::input_wait::yes || quiet) {
      // Whatever it wrote before it began to wait is in the pipe by now.
      while (program.pump(now)) {
      }
      // Ended while its input is still open, so that it cannot take the end of its input
      // for a reason to leave. If it had ended by itself already, its own status counts.
      return program.end().value_or(kWaiting);
    }
    if (!program.pump(std::min(limit, now + kHoldStep)) && clock::now() >= limit) {
      return program.end().value_or(support::run_status::timed_out());
    }
  }
  // It closed its output and errors: it is ending by itself.
  return program.wait(limit);
}

}  // namespace

run_result run_program(const run_request& request) {
  support::scratch_directory scratch("dialogue-");
  const fs::path work = scratch.path() / "work";
  const fs::path bin = scratch.path() / "bin";
  const fs::path commands = scratch.path() / "commands";
  fs::create_directory(work);
  lay_traps(bin, commands);
  const fs::path record_file = work / "student.txt";
  std::optional<support::exclusive_hold> hold;
  lay_out(record_file, request.before, hold);

  support::child_setup setup;
  setup.program = request.program;
  setup.name = fs::path(request.program).filename().string();
  setup.environment = program_environment(bin);
  setup.directory = work;
  setup.file_size_limit = request.file_size_limit;
  setup.arguments = request.arguments;
  // Permissions bar root from nothing: a run that they must bar is an ordinary user's,
  // whose files these are.
  if (request.before.what == file_state::kind::read_only_file ||
      request.before.what == file_state::kind::read_only_directory) {
    setup.user = support::ordinary_user();
    support::give_to(scratch.path(), setup.user);
  }

  run_result result;
  {
    support::child program(setup);
    result.status = converse(request, program);
    result.output = program.output();
    result.errors = program.errors();
  }
  hold.reset();
  result.file = look_at(record_file);
  result.strays = support::strays(work);
  result.commands = read_file(commands);
  return result;
}

}  // namespace dialogue
