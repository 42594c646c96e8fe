// korvasm-lsp: the language server of korvasm projects, speaking the Language
// Server Protocol on standard input and output.
#include <cstdlib>
#include <iostream>
#include <string>

#include "protocole/lsp/boucle.h"
#include "protocole/trame.h"
#include "socle/systeme_console.h"

namespace {

constexpr const char* Aide =
    "Utilisation : korvasm-lsp [--stdio]\n"
    "\n"
    "Serveur de langage (Language Server Protocol 3.17) des projets korvasm : un\n"
    "éditeur le lance et lui parle sur l'entrée et la sortie standard. Voir\n"
    "korvasm-lsp(1).\n"
    "\n"
    "Options :\n"
    "  --stdio         parler sur l'entrée et la sortie standard (toujours le cas)\n"
    "  -h, --help      afficher cette aide\n"
    "  -V, --version   afficher la version\n";

}  // namespace

int main(int argc, char** argv) {
  korv::PrepareConsole();
  for (const std::string& a : korv::ArgumentsProgramme(argc, argv)) {
    if (a == "--help" || a == "-h") {
      std::cout << Aide;
      return 0;
    }
    if (a == "--version" || a == "-V") {
      std::cout << "korvasm-lsp 1.1 - Serveur de langage 8085 pour Korvel\n";
      return 0;
    }
    if (a != "--stdio") {
      std::cerr << "korvasm-lsp : option inconnue : " << a << "\n" << Aide;
      return 64;
    }
  }
  // A client gone: its pipe's writes fail, and the server stops at the end
  // of its input.
  korv::IgnoreLecteurParti();
  const int code = korv::lsp::Sert(korv::LitEntreeStandard, korv::EcritSortieStandard);
  // The reader thread may still wait on the input: the process ends here.
  std::cout.flush();
  std::_Exit(code);
}
