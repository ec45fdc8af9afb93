/*
 * Decides from the command line whether a program runs its menu loop, tells its usage or version,
 * or refuses an option. run_program() reduces the arguments to one request, and each outcome then
 * goes through run_on_terminal(), which is handed either the menu loop or a small function that
 * prints and returns the exit status. The option kept in a request is a view into argv, not a
 * copy.
 */
#include "console/arguments.h"

#include <optional>
#include <span>
#include <string>

#include "console/conversion.h"
#include "console/failure_texts.h"

#ifndef LAB_PACKAGE
#error "LAB_PACKAGE and LAB_VERSION name the release: the build defines them"
#endif
#ifndef LAB_MANUAL_BESIDE
#error "LAB_MANUAL_BESIDE says where the manual is: the build defines it"
#endif

namespace {

enum class request { menu_loop, usage, version, unknown_option };

struct request_made {
  request what = request::menu_loop;
  std::string_view option;  // the option refused
};

// The first argument that decides ends the scan: "a --help" gives the usage, since operands are
// passed over, while "-x --help" refuses "-x" and "-- --help" runs the menu loop.
request_made requested(std::span<const char* const> arguments) {
  for (std::string_view argument : arguments) {
    if (argument == "--") break;
    if (argument == "--help") return {request::usage, {}};
    if (argument == "--version") return {request::version, {}};
    // A lone "-" counts as an operand, and an empty argument fails the size test before front(),
    // which needs at least one character.
    if (argument.size() > 1 && argument.front() == '-') return {request::unknown_option, argument};
  }
  return {};
}

// Where the manual is: a page that "man" finds, or a text file beside the program.
#if LAB_MANUAL_BESIDE
constexpr std::string_view kSeeManual = texts::kSeeManualBeside;
constexpr std::string_view kSeeManualEnd = texts::kSeeManualBesideEnd;
#else
constexpr std::string_view kSeeManual = texts::kSeeManual;
constexpr std::string_view kSeeManualEnd = texts::kSeeManualEnd;
#endif

void print_usage(console& io, const program_about& about) {
  for (std::string_view text :
       {texts::kUsage, about.name, texts::kUsageOptions, about.what, about.keeps, texts::kUsageRun,
        texts::kUsageHelp, texts::kUsageVersion, kSeeManual, about.name, kSeeManualEnd,
        std::string_view("\n")}) {
    io.print(text);
  }
}

void print_version(console& io, const program_about& about) {
  // LAB_PACKAGE and LAB_VERSION must be string literals, as they are joined to their neighbours at
  // compile time.
  for (std::string_view text : {about.name, std::string_view(" "), about.version,
                                std::string_view(" (" LAB_PACKAGE " " LAB_VERSION ")\n")}) {
    io.print(text);
  }
}

// Prints what the program tells of itself, status 0.
int tell(const program_about& about, void (*print)(console&, const program_about&)) {
  return run_on_terminal(about.name,
                         [&about, print](console& io, const std::filesystem::path&, file_system&) {
                           print(io, about);
                           return 0;
                         });
}

// Refuses `option` on standard error, status 2. The option is shown in GBK where it is
// UTF-8 that GBK can hold, else as it was given.
int refuse(const program_about& about, std::string_view option) {
  return run_on_terminal(about.name, [&about, option](console& io, const std::filesystem::path&,
                                                      file_system&) {
    // Kept in a named variable because the list below takes a view of it, which must stay valid
    // until the text is appended to lines.
    const std::optional<std::string> shown = utf8_to_gbk(option);
    std::string lines(about.name);
    for (std::string_view text :
         {texts::kReasonSeparator, texts::kUnknownOption, shown ? std::string_view(*shown) : option,
          texts::kUnknownOptionEnd, texts::kUsage, about.name, texts::kUsageOptions}) {
      lines += text;
    }
    io.report_line(lines);
    return 2;
  });
}

}  // namespace

int run_program(const program_about& about, program_main menu_loop, int argc,
                const char* const* argv) {
  std::span<const char* const> arguments;
  // Without the test, an argc of 0 would wrap to a huge size; the span stays empty instead and the
  // menu loop is chosen.
  if (argc > 1) arguments = {argv + 1, static_cast<std::size_t>(argc - 1)};
  const request_made made = requested(arguments);
  switch (made.what) {
    case request::menu_loop: break;
    case request::usage: return tell(about, print_usage);
    case request::version: return tell(about, print_version);
    case request::unknown_option: return refuse(about, made.option);
  }
  return run_on_terminal(about.name, menu_loop);
}
