// A program under test run as a child process: where its standard streams go, its
// environment, working directory and limits; the bytes it is given and the bytes it
// writes; and how it ended. Every runner of the tests starts its programs through this.
// Nothing here names a system call: the form for POSIX systems is child_posix.cc, the
// Windows form child_win32.cc.
#ifndef TESTS_SUPPORT_CHILD_H_
#define TESTS_SUPPORT_CHILD_H_

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace support {

struct child_io;

// How a program ended, or why the test ended it.
class run_status {
 public:
  enum class kind {
    exited,     // by itself, with its exit code
    signalled,  // ended by a signal (not the test's)
    waiting,    // still running, waiting for input, when the test ended it as it meant to
    timed_out,  // still running when its time was up; the test ended it
  };

  // Implicit: in a table of cases an exit status reads best as the number itself.
  constexpr run_status(int exit_code = 0) : what_(kind::exited), number_(exit_code) {}
  static constexpr run_status signalled(int signal) { return {kind::signalled, signal}; }
  static constexpr run_status waiting() { return {kind::waiting, 0}; }
  static constexpr run_status timed_out() { return {kind::timed_out, 0}; }

  kind what() const { return what_; }
  // The exit code, or the signal's number.
  int number() const { return number_; }
  bool operator==(const run_status&) const = default;

  // "exit status 1", "ended by signal 9", "still waiting for input", "timed out".
  std::string describe() const;
  friend std::ostream& operator<<(std::ostream& out, const run_status& status) {
    return out << status.describe();
  }

 private:
  constexpr run_status(kind what, int number) : what_(what), number_(number) {}
  kind what_;
  int number_;
};

// The file of a program built at the top of the build tree, such as "kettrel10".
std::filesystem::path built_program(std::string_view name);

// This process's environment, as NAME=value entries.
std::vector<std::string> this_environment();
// Sets NAME=value in `environment`, in the place of every entry of that name.
void set_variable(std::vector<std::string>& environment, std::string_view assignment);

// What a test may ask the platform to set up around a program, where not every platform
// can.
enum class facility {
  device_links,         // student.txt as a symbolic link to /dev/full or /dev/null
  read_only_file,       // a read-only file that bars this process from writing it
  read_only_directory,  // a directory whose permissions bar creating files in it
  file_size_limit,      // the largest file a program may write
  held_open_file,       // a file another process holds open, sharing nothing
};
// Why `f` cannot be had here; empty when it can.
std::string missing_here(facility f);

// The platform's descriptor or handle of an open file, for a stream a test sets up itself.
#ifdef _WIN32
using native_handle = void*;
#else
using native_handle = int;
#endif

// Where one standard stream of the child goes.
struct stream {
  enum class kind {
    pipe,      // a pipe whose other end the child object holds (the default)
    file,      // a file: read from for input; created or truncated for output
    null,      // the null device
    terminal,  // a terminal the test opened: the child gets `child_end`, and the child
               // object types into and reads from `test_end`; the test keeps both open.
               // Standard error on the output's terminal is read there, as output
    closed,    // none: the child starts with that stream closed
  };
  kind what = kind::pipe;
  std::filesystem::path path;  // kind::file
  native_handle child_end{};   // kind::terminal
  native_handle test_end{};    // kind::terminal

  static stream pipe() { return {}; }
  static stream file(std::filesystem::path path) { return {kind::file, std::move(path), {}, {}}; }
  static stream null() { return {kind::null, {}, {}, {}}; }
  static stream closed() { return {kind::closed, {}, {}, {}}; }
  static stream terminal(native_handle child_end, native_handle test_end) {
    return {kind::terminal, {}, child_end, test_end};
  }
};

struct child_setup {
  std::filesystem::path program;
  std::string name;                      // argv[0]; empty: the program's path
  std::vector<std::string> arguments;    // after the name
  std::vector<std::string> environment;  // the whole environment
  std::filesystem::path directory;       // the working directory
  stream input, output, errors;
  // Largest file the program may write, in bytes; a write beyond it fails as on a full
  // disk instead of ending the program. -1: no limit.
  long file_size_limit = -1;
  long stack_limit = -1;  // in bytes; -1 keeps this process's limit
  // The most memory (address space) the program may take, in bytes, as `ulimit -v`
  // sets it; beyond it an allocation fails. -1: no limit.
  long memory_limit = -1;
  // With file_size_limit: the signal of a write beyond it is left at its default (it ends
  // the program) for the program itself to deal with.
  bool file_size_signal = false;
  // The user (and that user's group) the program runs as, such as "nobody"; empty: this
  // process's. Only root may give another; the working directory must let that user in.
  std::string user;
  // A session of its own with the terminal it is given (on its input, else its output) as
  // its controlling terminal, as a login shell starts a program.
  bool own_session = false;
};

// A file held open by this process as an editor (Notepad, Excel) may hold it, here
// sharing nothing with any other opener (no reading, writing or deletion), until this is
// destroyed. Throws std::system_error where
// the platform has no such holds (facility::held_open_file).
class exclusive_hold {
 public:
  explicit exclusive_hold(const std::filesystem::path& file);
  ~exclusive_hold();
  exclusive_hold(const exclusive_hold&) = delete;
  exclusive_hold& operator=(const exclusive_hold&) = delete;

 private:
  [[maybe_unused]] native_handle handle_{};  // where the platform has such holds
};

// `program` to run in `directory` with this process's environment, its streams on pipes.
child_setup run_in(std::filesystem::path program, std::filesystem::path directory);

// A started program. Destroying it ends the program if it still runs.
class child {
 public:
  using time_point = std::chrono::steady_clock::time_point;

  // Starts the program; throws std::system_error when it cannot be started (a program
  // that cannot be executed ends with status 127, one whose set-up fails with 126).
  explicit child(const child_setup& setup);
  ~child();
  child(const child&) = delete;
  child& operator=(const child&) = delete;

  // Bytes for its standard input, written as it takes them while pump() runs.
  void send(std::string bytes);
  // Closes its standard input (a pipe) once everything sent is written.
  void close_input();
  // Everything sent has gone into its standard input.
  bool input_written() const;

  // Closes the test's end of its standard output (a pipe), as a reader that goes away
  // early: its writes fail from then on. The output counts as ended.
  void close_output();

  // Sends it what a terminal's hang-up sends (SIGHUP on POSIX).
  void hang_up();

  // Every piece of standard output goes to `consume` instead of into output().
  void on_output(std::function<void(std::string_view)> consume);

  // Waits until there is something to do on its streams, at most until `until` (only
  // looks when that has passed), and does it: writes what was sent as far as it goes,
  // takes what the program wrote. False when nothing was to be done by `until`, and at
  // once when no stream is left to watch.
  bool pump(time_point until);

  bool output_ended() const;
  bool errors_ended() const;
  const std::string& output() const;
  const std::string& errors() const;  // the last 64 KiB

  // Closes its input after what was sent and takes its output and errors until they end;
  // then its status as wait(until) gives it. At `until` it is ended and timed_out given.
  run_status finish(time_point until);

  // Whether it is waiting for input: stopped reading its standard input, with everything
  // sent taken. `unknown` where the platform cannot tell.
  enum class input_wait { yes, no, unknown };
  input_wait waits_for_input() const;

  // Whether it is stopped in a wait for a file lock (flock, or fcntl's waiting locks), as
  // Linux shows the system call a process is stopped in. Not on Windows.
  bool waits_for_lock() const;

  // Sends it the signal of this number (SIGTERM, SIGHUP, ...), as another process would.
  void send_signal(int number);

  // Whether it has ended (without collecting its status).
  bool has_ended() const;
  // Its status once it ends; if it still runs at `until`, it is ended and timed_out given.
  run_status wait(time_point until = time_point::max());
  // Ends it at once. Nothing when that ended it; its own status when it had ended already.
  std::optional<run_status> end();

 private:
  struct state;  // the platform's, a child_io
  child_io& io() const;
  std::unique_ptr<state> state_;
};

}  // namespace support

#endif  // TESTS_SUPPORT_CHILD_H_
