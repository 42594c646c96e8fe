// korvasm-dap: the debug adapter, speaking the Debug Adapter Protocol on
// standard input and output.

#include <iostream>
#include <string>
#include <vector>

#include "protocole/dap/adaptateur.h"
#include "protocole/dap/terminal.h"
#include "protocole/trame.h"
#include "socle/systeme_console.h"

namespace {

using namespace korv;

// Sent to standard output when asked for, and to standard error after a wrong option, so that a
// refusal puts nothing on the protocol's stream.
constexpr const char* Aide =
    "Utilisation : korvasm-dap [--stdio]\n"
    "              korvasm-dap --console CHEMIN\n"
    "\n"
    "Adaptateur de débogage (Debug Adapter Protocol) du simulateur 8085 : un éditeur\n"
    "le lance et lui parle sur l'entrée et la sortie standard. Voir korvasm-dap(1).\n"
    "\n"
    "Options :\n"
    "  --stdio         parler sur l'entrée et la sortie standard (toujours le cas)\n"
    "  --console CHEMIN\n"
    "                  relayer la console du programme débogué dans ce terminal\n"
    "                  (l'éditeur le lance lui-même)\n"
    "  -h, --help      afficher cette aide\n"
    "  -V, --version   afficher la version\n";

}  // namespace

// Options are taken in order and the first of help, version, console relay or an error ends the
// process. With none of them, the protocol loop runs until the adapter is done or its input ends.
int main(int argc, char** argv) {
  PrepareConsole();
  const std::vector<std::string> arguments = ArgumentsProgramme(argc, argv);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--help" || a == "-h") {
      std::cout << Aide;
      return 0;
    }
    if (a == "--version" || a == "-V") {
      std::cout << "korvasm-dap 1.1 - Adaptateur de débogage 8085 pour Korvel\n";
      return 0;
    }
    if (a == "--console") {
      if (i + 1 >= arguments.size()) {
        std::cerr << "korvasm-dap : --console demande le chemin de la console\n" << Aide;
        return 64;
      }
      // In this mode the process relays a console instead of speaking the protocol, and arguments
      // after the path are not looked at.
      return dap::RelaieConsole(arguments[i + 1]);
    }
    if (a != "--stdio") {
      std::cerr << "korvasm-dap : option inconnue : " << a << "\n" << Aide;
      return 64;
    }
  }
  IgnoreLecteurParti();
  TEcrivainTrames ecrivain(EcritSortieStandard);
  // Indent -1 keeps each message on one line. The replace handler puts U+FFFD where a string holds
  // invalid UTF-8, on which dump would otherwise throw.
  dap::TAdaptateur adaptateur([&](const nlohmann::json& m) { ecrivain.Envoie(m.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)); });
  TLecteurTrames lecteur(LitEntreeStandard);
  std::string corps;
  while (!adaptateur.Fini()) {
    // The end of the input or a frame cut short ends the loop, since nothing can follow. Other
    // unreadable frames are reported and skipped, and the session goes on.
    const ResultatTrame r = lecteur.Suivante(corps);
    if (r == ResultatTrame::Fin || r == ResultatTrame::Coupee) break;
    if (r != ResultatTrame::Message) {
      std::cerr << "korvasm-dap : message illisible ignoré\n";
      continue;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    const auto message = nlohmann::json::parse(corps, nullptr, false);
    if (message.is_discarded()) {
      std::cerr << "korvasm-dap : message qui n'est pas du JSON ignoré\n";
      continue;
    }
    adaptateur.Traite(message);
  }
  return 0;
}
