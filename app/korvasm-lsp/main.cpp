// korvasm-lsp: the language server of korvasm projects, speaking the Language
// Server Protocol on standard input and output.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "protocole/lsp/boucle.h"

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
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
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
  std::signal(SIGPIPE, SIG_IGN);
  const int code = korv::lsp::Sert(korv::LitEntreeStandard, korv::EcritSortieStandard);
  // The reader thread may still wait on the input: the process ends here.
  std::cout.flush();
  std::_Exit(code);
}
