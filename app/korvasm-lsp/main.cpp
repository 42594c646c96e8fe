// korvasm-lsp: the language server of korvasm projects, over standard input
// and output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "protocole/lsp/boucle.h"

namespace {

std::size_t Lit(char* tampon, std::size_t n) {
  for (;;) {
    const ssize_t lus = ::read(STDIN_FILENO, tampon, n);
    if (lus >= 0) return static_cast<std::size_t>(lus);
    if (errno != EINTR) return 0;
  }
}

bool Ecrit(std::string_view octets) {
  while (!octets.empty()) {
    const ssize_t ecrits = ::write(STDOUT_FILENO, octets.data(), octets.size());
    if (ecrits < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    octets.remove_prefix(static_cast<std::size_t>(ecrits));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--version") {
      std::puts("korvasm-lsp 1.1");
      return 0;
    }
    if (a == "--help" || a == "-h") {
      std::puts("Usage : korvasm-lsp [--stdio]\n"
                "Serveur de langage (LSP 3.17) des projets korvasm, sur l'entrée et la sortie "
                "standard.");
      return 0;
    }
    if (a != "--stdio") {
      std::fprintf(stderr, "korvasm-lsp : option inconnue %s\n", argv[i]);
      return 2;
    }
  }
  // Whatever is written to standard output is the protocol's: the engine
  // writes nothing there.
  const int code = korv::lsp::Sert(Lit, Ecrit);
  std::fflush(stdout);
  std::_Exit(code);
}
