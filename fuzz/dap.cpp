// Fuzz target: the debug adapter's handling of messages. The input is one
// message a line (JSON; a line that is not is dropped as the program drops
// it), sent to an adapter that has launched a small program stopped at its
// entry. Launch and restart, which would read and write files, are left out.
// An input whose first line is "terminal" has a client that offers its
// terminal: the adapter asks it to run the console's helper, and the
// client's responses to that request are the input's to give.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "protocole/dap/adaptateur.h"

namespace {

// A loop that calls a routine and writes on the console port, with a HLT.
const std::string& Programme() {
  static const std::string chemin = [] {
    char modele[] = "/tmp/korvasm-fuzz-dap-XXXXXX";
    const int f = mkstemp(modele);
    const unsigned char octets[] = {0x31, 0x00, 0xFF, 0x3E, 0x41, 0xCD, 0x0C, 0x00, 0xC3, 0x05,
                                    0x00, 0x76, 0xD3, 0x10, 0x32, 0x00, 0x80, 0xC9};
    if (f < 0 || write(f, octets, sizeof octets) != static_cast<ssize_t>(sizeof octets)) std::abort();
    close(f);
    std::atexit([] { std::remove(chemin.c_str()); });
    return std::string(modele);
  }();
  return chemin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using nlohmann::json;
  std::size_t envoyes = 0;
  korv::dap::TAdaptateur adaptateur([&](const json& m) {
    envoyes += m.dump(-1, ' ', false, json::error_handler_t::replace).size();
  });
  int seq = 1;
  auto requete = [&](const char* commande, json args) {
    adaptateur.Traite({{"seq", seq++}, {"type", "request"}, {"command", commande}, {"arguments", args}});
  };
  std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  const bool terminal = texte.substr(0, 9) == "terminal\n";
  if (terminal) texte.remove_prefix(9);
  requete("initialize", {{"supportsRunInTerminalRequest", terminal}});
  requete("launch", {{"program", Programme()}, {"stopOnEntry", true}});
  requete("configurationDone", json::object());
  while (!texte.empty() && !adaptateur.Fini()) {
    const auto fin = texte.find('\n');
    const std::string_view ligne = texte.substr(0, fin);
    texte = fin == std::string_view::npos ? std::string_view() : texte.substr(fin + 1);
    auto message = json::parse(ligne, nullptr, false);
    if (message.is_discarded()) continue;
    if (message.is_object()) {
      const auto commande = message.find("command");
      if (commande != message.end() && (*commande == "launch" || *commande == "restart")) continue;
    }
    adaptateur.Traite(message);
  }
  return 0;
}
