/*
 * Holds the parts of running a child that need no system call, working on the child_io that io()
 * returns. Sent bytes wait in `pending` for pump(), and finish() ties the steps together: close
 * the input, pump until both outputs end, then collect the status.
 */
#include "support/child.h"

#include "support/child_io.h"

namespace support {

std::string run_status::describe() const {
  switch (what_) {
    case kind::exited: return "exit status " + std::to_string(number_);
    case kind::signalled: return "ended by signal " + std::to_string(number_);
    case kind::waiting: return "still waiting for input";
    case kind::timed_out: return "timed out";
  }
  return "?";
}

void set_variable(std::vector<std::string>& environment, std::string_view assignment) {
  // The "=" stays in the name, so that setting PATH leaves PATHEXT alone.
  const std::string name = std::string(assignment.substr(0, assignment.find('='))) + "=";
  std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(name); });
  environment.emplace_back(assignment);
}

child_setup run_in(std::filesystem::path program, std::filesystem::path directory) {
  child_setup setup;
  setup.program = std::move(program);
  setup.directory = std::move(directory);
  setup.environment = this_environment();
  return setup;
}

void child::send(std::string bytes) {
  child_io& io = this->io();
  if (io.pending.empty()) {
    // With nothing waiting, the bytes are moved in, which spares copying a long input.
    io.pending = std::move(bytes);
  } else {
    io.pending += bytes;
  }
}

bool child::input_written() const { return io().input_done(); }

void child::on_output(std::function<void(std::string_view)> consume) {
  io().consume = std::move(consume);
}

bool child::output_ended() const { return io().output_ended; }
bool child::errors_ended() const { return io().errors_ended; }
const std::string& child::output() const { return io().output_bytes; }
const std::string& child::errors() const { return io().error_bytes; }

run_status child::finish(time_point until) {
  close_input();
  while (!output_ended() || !errors_ended()) {
    if (!pump(until) && std::chrono::steady_clock::now() >= until) {
      // end() gives a status only if the program had already ended by itself; that one counts,
      // otherwise it timed out.
      return end().value_or(run_status::timed_out());
    }
  }
  return wait(until);
}

}  // namespace support
