// What a command-line program asks of the system besides its files: its
// arguments, the console's text, its standard streams as bytes, and a stop
// asked from outside (one implementation for each system).
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// The program's arguments, argv[0] left out, in UTF-8 whatever the system's
// code page (Windows hands narrow arguments over in its old code page: they
// are taken from the command line in UTF-16 instead).
std::vector<std::string> ArgumentsProgramme(int argc, char** argv);

// Once at start: on Windows the console shows UTF-8 and the standard streams
// carry bytes as they are (no CR LF translation); nothing to do elsewhere.
void PrepareConsole();

// A program that speaks on a pipe: a reader gone makes a write fail
// instead of ending the program (SIGPIPE ignored on POSIX).
void IgnoreLecteurParti();

// Up to n bytes read from the descriptor, 0 at the end of its input or on an
// error; a signal that interrupts the wait does not end it.
std::size_t LitFlux(int descripteur, char* tampon, std::size_t n);
// Writes every byte to the descriptor; false when that failed.
bool EcritFlux(int descripteur, std::string_view octets);

// Why the program was asked to stop from outside.
enum TDemandeArret : int {
  ArretNonDemande = 0,
  ArretClavier,    // Ctrl+C (SIGINT)
  ArretFin,        // the end asked (SIGTERM; Ctrl+Break on Windows)
  ArretFermeture,  // the terminal or console closed (SIGHUP; its window closed)
};

// Installs, once, what catches a stop asked from outside. From then on each
// one records its TDemandeArret, calls `action` (which runs in a signal
// handler or on another thread: it may only set atomic flags) and ends at
// once a wait of LitOctet, now or to come. Not restarted: a blocked write
// on POSIX ends too.
void SurDemandeArret(void (*action)());
// The stop asked, ArretNonDemande for none: the flag a run watches.
const volatile std::sig_atomic_t& ArretDemande();
// Why the run stopped, in the system's words: "" for Ctrl+C,
// "arrêté par le signal SIGTERM"...
std::string ExplicationArret(int demande);

// One byte read from the descriptor: 0 to 255, -1 at the end of the input,
// -2 when a stop has been asked (before or during the wait).
int LitOctet(int descripteur);

// A byte, or the end of the input, can be read from the descriptor at once.
bool OctetPret(int descripteur);

}  // namespace korv
