// What a command-line program asks of the system besides its files: the
// console's text, a stop asked from outside, and reading its input a byte at
// a time (one implementation for each system).
#pragma once

#include <string>
#include <vector>

namespace korv {

// The program's arguments, argv[0] left out, in UTF-8 whatever the system's
// code page (Windows hands narrow arguments over in its old code page: they
// are taken from the command line in UTF-16 instead).
std::vector<std::string> ArgumentsProgramme(int argc, char** argv);

// Once at start: on Windows the console shows UTF-8 and the standard streams
// carry bytes as they are (no CR LF translation); nothing to do elsewhere.
void PrepareConsole();

// `action` runs when the program is asked to stop: Ctrl+C, and the end of
// the session (SIGTERM and SIGHUP on POSIX; Ctrl+Break and the console's
// closing on Windows). It runs in a signal handler or on another thread: it
// may only set flags.
void SurDemandeArret(void (*action)());

// One byte read from the descriptor: 0 to 255, -1 at the end of the input,
// -2 when a stop asked while it waited ended the wait.
int LitOctet(int descripteur);

// A byte, or the end of the input, can be read from the descriptor at once.
bool OctetPret(int descripteur);

}  // namespace korv
