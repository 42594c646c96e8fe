// Runs a program as a whole process and measures what it cost.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace korv::bench {

// One run of a process.
struct TExecution {
  double Reel = 0;        // wall time, in seconds
  double Cpu = 0;         // user + system time, in seconds
  double MemoireMio = 0;  // peak resident set, in MiB
};

// Thrown by Execute once SIGINT or SIGTERM has been received.
struct TInterruption {};

// Thrown by Execute when the program ran but did not exit with code 0.
struct TEchecExecution : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// From now on, SIGINT and SIGTERM end the measurement at the end of the
// current run instead of killing it, so that its files can be removed.
void InstalleInterruption();

// Runs `args` (args[0] the program's path), its standard output to /dev/null,
// and waits for it. Throws, with a French message, std::runtime_error when it
// cannot start and TEchecExecution, naming the command, when it fails.
TExecution Execute(const std::vector<std::string>& args);

// Why a system call failed, in French, for the few failures a measurement meets.
std::string Raison(int code);

}  // namespace korv::bench
