// The runs' messages as the protocol's diagnostics, one list per file,
// pushed for every file whose list changed; messages of no file go to the
// client's log.
#include <algorithm>
#include <set>

#include "protocole/lsp/serveur.h"

namespace korv::lsp {

namespace {

// The protocol's severities and message types.
constexpr int SeveriteErreur = 1;
constexpr int SeveriteInformation = 3;
constexpr int TypeErreur = 1;
constexpr int TypeJournal = 4;

std::string LieuDuCorps(const LieuCorps& corps) {
  return std::string(corps.Genre == TGenreCorps::Macro ? "Ligne du corps de la macro "
                                                       : "Ligne de la structure ") +
         corps.Nom;
}

}  // namespace

// Rebuilds the lists from the messages of every project, not just those that ran again, because a
// file's list may mix messages of several projects. Only the comparison with publies_, what was
// last sent, decides what goes out.
void TServeurLsp::Publie() {
  if (!espace_.ProjetRetire && std::none_of(espace_.Projets().begin(), espace_.Projets().end(),
                                     [](const auto& p) { return p->APublier; }))
    return;
  espace_.ProjetRetire = false;
  std::map<std::string, json> listes;
  std::map<std::string, std::set<std::pair<std::int32_t, std::string>>> vus;
  for (const auto& projet : espace_.Projets()) {
    for (const EntreeMessage& m : projet->Ctx.Messages) {
      if (m.Lieu.Chemin.empty()) continue;
      const std::string chemin = CheminNormal(m.Lieu.Chemin);
      const std::string texte(m.Detail());
      // A file of two projects has the same message once.
      if (!vus[chemin].emplace(m.Lieu.Ligne, texte).second) continue;
      json d = {{"range", PlageLigne(chemin, std::max(m.Lieu.Ligne, 1))},
                {"severity", m.Erreur ? SeveriteErreur : SeveriteInformation},
                {"source", "korvasm"},
                {"message", texte}};
      if (m.Corps.Genre != TGenreCorps::Aucun && !m.Corps.Chemin.empty() && m.Corps.Ligne > 0) {
        const std::string corps = CheminNormal(m.Corps.Chemin);
        d["relatedInformation"] = json::array(
            {{{"location", Lieu(corps, PlageLigne(corps, m.Corps.Ligne))},
              {"message", LieuDuCorps(m.Corps)}}});
      }
      auto [it, nouveau] = listes.try_emplace(chemin, json::array());
      it->second.push_back(std::move(d));
    }
  }
  // Messages without a file stay in Ctx.Messages until the next run, so they are logged only for
  // projects with APublier set; otherwise each call would log them again.
  for (const auto& projet : espace_.Projets()) {
    if (!projet->APublier) continue;
    projet->APublier = false;
    for (const EntreeMessage& m : projet->Ctx.Messages) {
      if (!m.Lieu.Chemin.empty()) continue;
      rpc_.Notifie("window/logMessage", {{"type", m.Erreur ? TypeErreur : TypeJournal},
                                         {"message", m.Texte}});
    }
  }
  for (auto& [chemin, liste] : listes) {
    auto ancien = publies_.find(chemin);
    // The whole list is compared, so a run that yields the same messages in the same order sends
    // nothing for this file.
    if (ancien != publies_.end() && ancien->second == liste) continue;
    json params = {{"uri", UriDeChemin(chemin)}, {"diagnostics", liste}};
    // The version is given only for a document that is open, as documents_ has none for the
    // others.
    if (auto d = documents_.find(chemin); d != documents_.end()) params["version"] = d->second.Version;
    rpc_.Notifie("textDocument/publishDiagnostics", std::move(params));
  }
  // The client keeps showing a file's diagnostics until a new list replaces them, so a file that
  // had some and now has none gets an empty list.
  for (const auto& [chemin, liste] : publies_)
    if (!listes.count(chemin))
      rpc_.Notifie("textDocument/publishDiagnostics",
                   {{"uri", UriDeChemin(chemin)}, {"diagnostics", json::array()}});
  // Replaced last, since both loops above need the previous lists.
  publies_ = std::move(listes);
}

}  // namespace korv::lsp
