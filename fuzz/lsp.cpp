// Fuzz target: the language server's message reader and dispatcher on any
// bytes, read as a client's stream. Every request read is answered exactly
// once, every message sent is JSON, and the projects changed are run when
// the debounce would end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "protocole/lsp/serveur.h"
#include "protocole/trame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string octets(reinterpret_cast<const char*>(donnees), taille);
  std::size_t position = 0;
  korv::TLecteurTrames lecteur([&](char* tampon, std::size_t n) {
    const std::size_t pris = std::min(n, octets.size() - position);
    octets.copy(tampon, pris, position);
    position += pris;
    return pris;
  });
  std::map<std::string, int> reponses;
  korv::lsp::TServeurLsp serveur([&](const korv::json& message) {
    const std::string texte = message.dump(-1, ' ', false, korv::json::error_handler_t::replace);
    if (korv::json::parse(texte, nullptr, false).is_discarded()) std::abort();
    if (message.contains("id") && !message.contains("method")) ++reponses[message["id"].dump()];
  });
  for (std::string corps;;) {
    const korv::ResultatTrame r = lecteur.Suivante(corps);
    if (r == korv::ResultatTrame::Fin || r == korv::ResultatTrame::Coupee) break;
    if (r != korv::ResultatTrame::Message) continue;
    const korv::json message = korv::json::parse(corps, nullptr, false);
    const bool requete = message.is_object() && message.contains("id") &&
                         message.contains("method") &&
                         (message["id"].is_string() || message["id"].is_number_integer());
    const std::string id = requete ? message["id"].dump() : "";
    const int avant = requete ? reponses[id] : 0;
    serveur.Dispatcheur().TraiteTexte(corps);
    if (requete && reponses[id] != avant + 1) std::abort();
    if (serveur.Echeance()) serveur.Echu();
    if (serveur.Fini()) break;
  }
  return 0;
}
