#include "terminal_run.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include "support/child.h"
#include "support/files.h"
#include "support/terminal.h"

namespace terminal_test {
namespace {

namespace fs = std::filesystem;
using clock = std::chrono::steady_clock;

// Generous: a run takes milliseconds, but a loaded machine or a sanitizer build is slow.
constexpr auto kRunLimit = std::chrono::seconds(60);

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

// How a session's bytes are seen: what of the output is compared, what each step adds to
// the expected output, and what the keys typed send.
struct session_view {
  std::function<std::string(std::string_view)> output;
  std::function<std::string(const step&)> expected;
  std::function<std::string(std::string_view)> keys;
};

// Takes the program's output until it holds `expected` whole; false as soon as it
// differs from it, and at the output's end or at `limit`.
bool read_until(support::child& program, const session_view& view, std::string_view expected,
                clock::time_point limit) {
  for (;;) {
    const std::string output = view.output(program.output());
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

namespace {

run_outcome run_session(const run_setup& setup, const std::vector<step>& steps,
                        const session_view& view, support::child_setup program_setup) {
  support::scratch_directory dir("terminal-");
  const fs::path record_file = dir.path() / "student.txt";
  if (setup.record_file) write_file(record_file, *setup.record_file);
  if (setup.record_folder) fs::create_directory(record_file);

  std::optional<support::pseudo_terminal> terminal;
  if (setup.input == side::terminal || setup.output == side::terminal ||
      setup.errors == side::terminal) {
    terminal.emplace(setup.mode);
  }
  program_setup.directory = dir.path();
  program_setup.environment = program_environment(setup.locale);
  if (setup.input == side::terminal) program_setup.input = terminal->for_program();
  if (setup.output == side::terminal) program_setup.output = terminal->for_program();
  if (setup.errors == side::terminal) program_setup.errors = terminal->for_program();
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
      const step& s = steps[i];
      if (!read_until(program, view, expected + view.output(s.shown), limit)) {
        outcome.stalled = "the output differed, ended or stopped before answer " +
                          std::to_string(i + 1) + " was due";
        break;
      }
      program.send(view.keys(s.typed));
      expected += view.expected(s);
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
  if (fs::is_regular_file(fs::symlink_status(record_file))) {
    outcome.record_file = read_file(record_file);
  }
  return outcome;
}

}  // namespace

run_outcome run_on_terminal(const run_setup& setup, const std::vector<step>& steps) {
  session_view view;
  view.output = [](std::string_view bytes) { return std::string(bytes); };
  view.expected = [&](const step& s) {
    return s.shown + (setup.mode == line_mode::cooked ? as_shown(s.typed, setup.mode) : "");
  };
  view.keys = [](std::string_view bytes) { return std::string(bytes); };
  // What is shown first is compared as the terminal shows it.
  std::vector<step> shown_steps = steps;
  for (step& s : shown_steps) s.shown = as_shown(s.shown, setup.mode);
  support::child_setup program_setup;
  program_setup.program = setup.program;
  program_setup.arguments = setup.arguments;
  return run_session(setup, shown_steps, view, program_setup);
}

std::string console_text(std::string_view bytes) {
  std::string text;
  // Blanks at the end of a line are not kept on a console's screen.
  auto end_line = [&] {
    while (!text.empty() && text.back() == ' ') text.pop_back();
  };
  for (std::size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    if (bytes.compare(at, kEraseScreen.size(), kEraseScreen) == 0) {
      text += kClearMark;
      at += kEraseScreen.size();
    } else if (c == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
      // A control sequence: parameters and intermediates up to its final byte.
      at += 2;
      while (at < bytes.size() && !(bytes[at] >= 0x40 && bytes[at] <= 0x7E)) ++at;
      ++at;
    } else if (c == '\x1b') {
      at += 2;  // an escape and the one character it escapes
    } else if (c == '\r' || (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t')) {
      ++at;  // a control character the console acts on (Ctrl-C) is not shown
    } else if (c == '\n') {
      end_line();
      text += '\n';
      ++at;
    } else if (c == ' ' || c == '\t') {
      // The console puts tabs and the widths of characters on a grid of its own: any run
      // of blanks is one.
      if (text.empty() || text.back() != ' ') text += ' ';
      ++at;
    } else {
      text += c;
      ++at;
    }
  }
  return text;
}

run_outcome run_on_wine_console(const run_setup& setup, const std::filesystem::path& wine,
                                const std::vector<step>& steps) {
  session_view view;
  view.output = console_text;
  // The console echoes each line typed.
  view.expected = [](const step& s) { return console_text(s.shown) + console_text(s.typed); };
  // Enter on a console keyboard is a carriage return.
  view.keys = [](std::string_view bytes) {
    std::string keys(bytes);
    std::replace(keys.begin(), keys.end(), '\n', '\r');
    return keys;
  };
  support::child_setup program_setup;
  program_setup.program = wine;
  program_setup.arguments = {setup.program.string()};
  program_setup.arguments.insert(program_setup.arguments.end(), setup.arguments.begin(),
                                 setup.arguments.end());
  return run_session(setup, steps, view, program_setup);
}

}  // namespace terminal_test
