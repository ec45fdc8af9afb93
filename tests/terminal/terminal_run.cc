#include "terminal_run.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "support/child.h"
#include "support/files.h"
#include "support/terminal.h"

namespace terminal_test {
namespace {

namespace fs = std::filesystem;
using clock = std::chrono::steady_clock;

// Generous: a run takes milliseconds, but a loaded machine or a sanitizer build is slow.
constexpr auto kRunLimit = std::chrono::seconds(30);

using support::read_file;
using support::write_file;

// The environment of the program: this one without any locale variable, plus LC_ALL.
std::vector<std::string> program_environment(const std::string& locale) {
  std::vector<std::string> variables = support::this_environment();
  std::erase_if(variables, [](std::string_view variable) {
    return variable.starts_with("LC_") || variable.starts_with("LANG=") ||
           variable.starts_with("LANGUAGE=");
  });
  variables.push_back("LC_ALL=" + locale);
  return variables;
}

std::string as_shown(std::string_view bytes, line_mode mode) {
  if (mode != line_mode::cooked) return std::string(bytes);
  std::string shown;
  for (char c : bytes) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

// Takes the program's output until it holds `expected` whole; false as soon as it
// differs from it, and at the output's end or at `limit`.
bool read_until(support::child& program, std::string_view expected, clock::time_point limit) {
  for (;;) {
    const std::string& output = program.output();
    std::size_t common = std::min(output.size(), expected.size());
    if (output.compare(0, common, expected, 0, common) != 0) return false;
    if (output.size() >= expected.size()) return true;
    if (program.output_ended()) return false;
    if (!program.pump(limit) && clock::now() >= limit) return false;
  }
}

// Takes the output and standard error until both end; false at `limit`.
bool read_to_end(support::child& program, clock::time_point limit) {
  while (!program.output_ended() || !program.errors_ended()) {
    if (!program.pump(limit) && clock::now() >= limit) return false;
  }
  return true;
}

}  // namespace

std::string transcript(const std::vector<step>& steps, line_mode mode) {
  std::string shown;
  for (const step& s : steps) {
    shown += as_shown(s.shown, mode);
    if (mode == line_mode::cooked) shown += as_shown(s.typed, mode);
  }
  return shown;
}

run_outcome run_on_terminal(const run_setup& setup, const std::vector<step>& steps) {
  support::scratch_directory dir("terminal-");
  const fs::path record_file = dir.path() / "student.txt";
  if (setup.record_file) write_file(record_file, *setup.record_file);

  std::optional<support::pseudo_terminal> terminal;
  if (setup.input == side::terminal || setup.output == side::terminal) terminal.emplace(setup.mode);
  support::child_setup program_setup = support::run_in(setup.program, dir.path());
  program_setup.environment = program_environment(setup.locale);
  program_setup.arguments = setup.arguments;
  if (setup.input == side::terminal) program_setup.input = terminal->for_program();
  if (setup.output == side::terminal) program_setup.output = terminal->for_program();
  // A session of its own with the terminal as its controlling terminal, as a login shell
  // would start it.
  program_setup.own_session = true;

  run_outcome outcome;
  {
    support::child program(program_setup);
    if (terminal) terminal->close_program_side();
    const auto limit = clock::now() + kRunLimit;
    std::string expected;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      expected += as_shown(steps[i].shown, setup.mode);
      if (!read_until(program, expected, limit)) {
        outcome.stalled = "the output differed, ended or stopped before answer " +
                          std::to_string(i + 1) + " was due";
        break;
      }
      program.send(steps[i].typed);
      if (setup.mode == line_mode::cooked) expected += as_shown(steps[i].typed, setup.mode);
    }
    if (setup.input == side::pipe) program.close_input();
    if (outcome.stalled.empty() && !read_to_end(program, limit)) {
      outcome.stalled = "the program did not end";
    }
    // A program that went astray is ended at once rather than waited for.
    outcome.status = outcome.stalled.empty()
                         ? program.wait(limit)
                         : program.end().value_or(support::run_status::timed_out());
    outcome.output = program.output();
    outcome.errors = program.errors();
  }
  if (fs::exists(fs::symlink_status(record_file))) outcome.record_file = read_file(record_file);
  return outcome;
}

}  // namespace terminal_test
