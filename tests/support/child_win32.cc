// The child process on Windows: CreateProcessW with its standard streams on named pipes
// whose test ends take overlapped reads and writes, watched with WaitForMultipleObjects;
// the status from GetExitCodeProcess, the end by TerminateProcess. What has no meaning
// here (another user, resource limits, signals, a terminal of the test's own) is refused
// when asked for; a session of its own only matters with a terminal and is ignored.
// Whether the program waits for input cannot be told here.
#include "support/child.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <system_error>
#include <utility>

#include "support/child_io.h"

namespace support {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kPipeBuffer = 1 << 16;
// The exit code a program ended by the test is given.
constexpr UINT kEndedCode = 0xC000013A;
// How often a program that Wine failed to start is started.
constexpr int kStartAttempts = 5;

[[noreturn]] void fail_win32(const std::string& what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

[[noreturn]] void refuse(const std::string& what) {
  throw std::system_error(std::make_error_code(std::errc::not_supported),
                          what + " has no form on Windows");
}

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
  return text;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

// A handle that closes itself.
class handle {
 public:
  handle() = default;
  explicit handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  handle(handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  handle& operator=(handle&& other) noexcept {
    reset(std::exchange(other.h_, nullptr));
    return *this;
  }
  ~handle() { reset(); }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void reset(HANDLE h = nullptr) {
    if (h_) CloseHandle(h_);
    h_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
  }

 private:
  HANDLE h_ = nullptr;
};

// One word of a command line, quoted so that the C runtime's parsing gives it back.
void append_quoted(std::wstring& line, const std::wstring& word) {
  if (!line.empty()) line += L' ';
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += word;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// The test's end of one standard stream: a named pipe's server end with its overlapped
// operation, or nothing. Its buffer stays where it is while an operation is in flight.
struct pipe_end {
  handle pipe;
  handle event;
  OVERLAPPED overlapped{};
  bool in_flight = false;
  std::string buffer;  // what is being written, or room for what is read

  // Cancels what is in flight and waits until it is, so the buffer is free again.
  void settle() {
    if (!in_flight) return;
    CancelIoEx(pipe.get(), &overlapped);
    DWORD done = 0;
    GetOverlappedResult(pipe.get(), &overlapped, &done, TRUE);
    in_flight = false;
  }
  void close() {
    settle();
    pipe.reset();
  }
  ~pipe_end() { settle(); }
};

// One standard stream as set up before the program starts: the inheritable handle it
// gets (closed here once it has it), and the test's end of a pipe.
struct stream_ends {
  handle child_owned;
  pipe_end test;
};

std::atomic<unsigned> pipes_made{0};

void open_stream(const stream& s, bool is_input, stream_ends& ends) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  switch (s.what) {
    case stream::kind::pipe: {
      const std::wstring name = L"\\\\.\\pipe\\lab-test-" + std::to_wstring(GetCurrentProcessId()) +
                                L"-" + std::to_wstring(pipes_made++);
      const DWORD direction = is_input ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND;
      ends.test.pipe.reset(CreateNamedPipeW(
          name.c_str(), direction | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, kPipeBuffer, kPipeBuffer, 0,
          nullptr));
      if (!ends.test.pipe) fail_win32("CreateNamedPipeW");
      ends.child_owned.reset(CreateFileW(name.c_str(), is_input ? GENERIC_READ : GENERIC_WRITE, 0,
                                         &inherited, OPEN_EXISTING, 0, nullptr));
      if (!ends.child_owned) fail_win32("CreateFileW " + narrow(name));
      ends.test.event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
      if (!ends.test.event) fail_win32("CreateEventW");
      break;
    }
    case stream::kind::file:
    case stream::kind::null: {
      const std::wstring path = s.what == stream::kind::null ? L"NUL" : s.path.wstring();
      ends.child_owned.reset(CreateFileW(path.c_str(), is_input ? GENERIC_READ : GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         &inherited, is_input ? OPEN_EXISTING : CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!ends.child_owned) fail_win32("CreateFileW " + narrow(path));
      break;
    }
    case stream::kind::terminal: refuse("a terminal opened by the test");
    case stream::kind::closed: break;
  }
}

void refuse_what_has_no_form(const child_setup& setup) {
  if (!setup.user.empty()) refuse("running the program as another user");
  if (setup.file_size_limit >= 0) refuse("a file size limit");
  if (setup.memory_limit >= 0) refuse("a memory limit");
  if (setup.stack_limit >= 0) refuse("a stack size limit");
}

}  // namespace

fs::path built_program(std::string_view name) {
  return fs::path(LAB_PROGRAM_DIR) / (std::string(name) + ".exe");
}

std::string missing_here(facility f) {
  switch (f) {
    case facility::device_links:
      return "Windows has no /dev/full or /dev/null for student.txt to link to";
    case facility::read_only_directory:
      return "a read-only attribute on a directory does not stop files being made in it";
    case facility::file_size_limit:
      return "Windows has no limit on the size of the files a process writes";
    case facility::read_only_file:  // the attribute bars everyone, administrators too
    case facility::held_open_file: break;
  }
  return "";
}

exclusive_hold::exclusive_hold(const fs::path& file)
    : handle_(CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
  if (handle_ == INVALID_HANDLE_VALUE) fail_win32("CreateFileW " + file.string());
}

exclusive_hold::~exclusive_hold() { CloseHandle(handle_); }

std::vector<std::string> this_environment() {
  std::vector<std::string> variables;
  wchar_t* block = GetEnvironmentStringsW();
  if (!block) return variables;
  for (const wchar_t* at = block; *at != L'\0'; at += std::wcslen(at) + 1) {
    // "=C:=C:\..." entries are the shell's current directories, not variables.
    if (*at != L'=') variables.push_back(narrow(at));
  }
  FreeEnvironmentStringsW(block);
  return variables;
}

struct child::state : child_io {
  handle process;
  std::optional<run_status> status;  // once it has ended and been looked at
  bool ended_here = false;           // by end()
  stream_ends input, output, errors;

  void close_input() {
    input.test.close();
    input_gone();
  }

  // Its status if it has ended.
  bool look() {
    if (status) return true;
    if (WaitForSingleObject(process.get(), 0) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    status = run_status(static_cast<int>(code));
    return true;
  }

  // Ends the program if it has not ended yet, and waits for it; true when that ended it.
  bool terminate_and_wait() {
    if (look()) return false;
    ended_here = TerminateProcess(process.get(), kEndedCode) != 0;
    WaitForSingleObject(process.get(), INFINITE);
    look();
    return ended_here;
  }

  // Starts what the stream needs next if nothing is in flight: a read, or a write of the
  // rest of what was sent. False when the stream has ended.
  bool start_read(pipe_end& end) {
    if (end.in_flight) return true;
    end.buffer.resize(kPipeBuffer);
    end.overlapped = OVERLAPPED{};
    end.overlapped.hEvent = end.event.get();
    if (!ReadFile(end.pipe.get(), end.buffer.data(), kPipeBuffer, nullptr, &end.overlapped) &&
        GetLastError() != ERROR_IO_PENDING) {
      return false;  // ERROR_BROKEN_PIPE: every writer has closed it
    }
    end.in_flight = true;
    return true;
  }
  bool start_write() {
    pipe_end& end = input.test;
    if (end.in_flight) return true;
    end.buffer.assign(pending, written,
                      std::min<std::size_t>(pending.size() - written, kPipeBuffer));
    end.overlapped = OVERLAPPED{};
    end.overlapped.hEvent = end.event.get();
    if (!WriteFile(end.pipe.get(), end.buffer.data(), static_cast<DWORD>(end.buffer.size()),
                   nullptr, &end.overlapped) &&
        GetLastError() != ERROR_IO_PENDING) {
      return false;  // the program has closed its input
    }
    end.in_flight = true;
    return true;
  }

  // What an operation that has completed gave; false at the stream's end.
  static bool finished(pipe_end& end, std::size_t& count) {
    DWORD done = 0;
    end.in_flight = false;
    const bool ok = GetOverlappedResult(end.pipe.get(), &end.overlapped, &done, FALSE) != 0;
    count = done;
    return ok;
  }

  void take(pipe_end& end, bool& ended, std::string& into, bool keep_tail) {
    std::size_t got = 0;
    // A failed read (ERROR_BROKEN_PIPE), or none at all, comes only at the pipe's end.
    if (!finished(end, got) || got == 0) {
      ended = true;
      end.close();
      return;
    }
    if (consume && &into == &output_bytes) {
      consume(std::string_view(end.buffer.data(), got));
    } else {
      into.append(end.buffer.data(), got);
      if (keep_tail && into.size() > kKeptErrors) into.erase(0, into.size() - kKeptErrors);
    }
  }
};

child::child(const child_setup& setup) : state_(std::make_unique<state>()) {
  refuse_what_has_no_form(setup);
  state& s = *state_;
  open_stream(setup.input, true, s.input);
  open_stream(setup.output, false, s.output);
  open_stream(setup.errors, false, s.errors);

  const std::wstring program = setup.program.wstring();
  std::wstring command_line;
  append_quoted(command_line, setup.name.empty() ? program : wide(setup.name));
  for (const std::string& argument : setup.arguments) append_quoted(command_line, wide(argument));
  std::wstring environment;
  for (const std::string& variable : setup.environment) environment += wide(variable) + L'\0';
  environment += L'\0';
  const std::wstring directory = setup.directory.wstring();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = s.input.child_owned.get();
  startup.hStdOutput = s.output.child_owned.get();
  startup.hStdError = s.errors.child_owned.get();
  PROCESS_INFORMATION started{};
  // Wine, busy with many processes starting at once, now and then fails to start one
  // with ERROR_INTERNAL_ERROR, which Windows does not give here: the program never ran,
  // so it is started again, a few times at most.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, environment.data(),
                       directory.empty() ? nullptr : directory.c_str(), &startup, &started)) {
      break;
    }
    if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) {
      fail_win32("CreateProcessW " + setup.program.string());
    }
    Sleep(50 * attempt);
  }
  CloseHandle(started.hThread);
  s.process.reset(started.hProcess);
  for (stream_ends* ends : {&s.input, &s.output, &s.errors}) ends->child_owned.reset();
  s.output_ended = !s.output.test.pipe;
  s.errors_ended = !s.errors.test.pipe;
}

child::~child() { state_->terminate_and_wait(); }

child_io& child::io() const { return *state_; }

void child::close_input() {
  state_->close_when_written = true;
  if (state_->input_done() && !state_->input.test.in_flight) state_->close_input();
}

void child::close_output() {
  state_->output.test.close();
  state_->output_ended = true;
}

void child::hang_up() { refuse("a hang-up"); }

bool child::pump(time_point until) {
  state& s = *state_;
  HANDLE events[3];
  pipe_end* ends[3];
  DWORD count = 0;
  auto watch = [&](pipe_end& end) {
    events[count] = end.event.get();
    ends[count++] = &end;
  };
  // A read is kept in flight on each stream until it ends.
  auto watch_reads = [&](pipe_end& end, bool& ended) {
    if (ended) return;
    if (s.start_read(end)) {
      watch(end);
    } else {
      ended = true;
      end.close();
    }
  };
  watch_reads(s.output.test, s.output_ended);
  watch_reads(s.errors.test, s.errors_ended);
  if (s.input.test.pipe && (!s.input_done() || s.input.test.in_flight)) {
    if (s.input.test.in_flight || s.start_write()) {
      watch(s.input.test);
    } else {
      s.input.test.close();
      s.input_gone();
    }
  }
  if (count == 0) return false;

  DWORD timeout = INFINITE;
  if (until != time_point::max()) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    timeout = static_cast<DWORD>(std::clamp<long long>(left.count(), 0, INFINITE - 1));
  }
  const DWORD ready = WaitForMultipleObjects(count, events, FALSE, timeout);
  if (ready == WAIT_TIMEOUT) return false;
  if (ready >= WAIT_OBJECT_0 + count) fail_win32("WaitForMultipleObjects");

  // Every operation that has completed is taken, not only the first one signalled.
  for (DWORD i = 0; i < count; ++i) {
    if (WaitForSingleObject(events[i], 0) != WAIT_OBJECT_0) continue;
    pipe_end& end = *ends[i];
    if (&end == &s.output.test) {
      s.take(end, s.output_ended, s.output_bytes, false);
    } else if (&end == &s.errors.test) {
      s.take(end, s.errors_ended, s.error_bytes, true);
    } else {
      std::size_t put = 0;
      if (state::finished(end, put)) {
        s.written += put;
      } else {
        s.input_gone();  // the program has closed its input
      }
      if (s.input_done()) {
        if (s.close_when_written) s.close_input();
        s.input_gone();
      }
    }
  }
  return true;
}

child::input_wait child::waits_for_input() const {
  if (!state_->input_done() || state_->status) return input_wait::no;
  return input_wait::unknown;
}

bool child::waits_for_lock() const { refuse("telling a wait for a lock"); }

void child::send_signal(int) { refuse("sending a signal"); }

bool child::has_ended() const { return state_->look(); }

run_status child::wait(time_point until) {
  state& s = *state_;
  while (!s.look()) {
    DWORD timeout = INFINITE;
    if (until != time_point::max()) {
      auto left =
          std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        std::optional<run_status> own = end();
        return own ? *own : run_status::timed_out();
      }
      timeout = static_cast<DWORD>(std::min<long long>(left.count(), INFINITE - 1));
    }
    WaitForSingleObject(s.process.get(), timeout);
  }
  return *s.status;
}

std::optional<run_status> child::end() {
  state_->terminate_and_wait();
  if (state_->ended_here) return std::nullopt;
  return state_->status;
}

}  // namespace support
