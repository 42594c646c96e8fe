// The program's console in the client's terminal, on Windows: no local
// socket to relay it yet, so the adapter says so and keeps the program's
// console in the debug console.
#include <iostream>

#include "protocole/dap/terminal.h"

namespace korv::dap {

namespace {
const char* const Indisponible = "pas encore disponible sous Windows";
}  // namespace

TTerminalDap::TTerminalDap(FonctionTouches touches) : touches_(std::move(touches)), erreur_(Indisponible) {}

TTerminalDap::~TTerminalDap() = default;

void TTerminalDap::Ecrit(std::string_view) {}

int RelaieConsole(const std::string&) {
  std::cerr << "korvasm-dap : --console : " << Indisponible << "\n";
  return 2;
}

}  // namespace korv::dap
