// The runs' messages as the protocol's diagnostics, one list per file,
// pushed for every file whose list changed; messages of no file go to the
// client's log.
#include <algorithm>
#include <set>

#include "lecture/scanner.h"
#include "protocole/lsp/champs.h"
#include "protocole/lsp/serveur.h"

namespace korv::lsp {

namespace {

std::string LieuDuCorps(const LieuCorps& corps) {
  return std::string(corps.Genre == TGenreCorps::Macro ? "Ligne du corps de la macro "
                                                       : "Ligne de la structure ") +
         corps.Nom;
}

// Where a name is written in a part of a line, as a whole word and letter
// case ignored; npos when it is not.
std::size_t OuEstNom(std::string_view texte, std::string_view nom) {
  if (nom.empty()) return std::string_view::npos;
  const std::string haut = Majuscules(texte), cherche = Majuscules(nom);
  for (std::size_t p = haut.find(cherche); p != std::string::npos; p = haut.find(cherche, p + 1)) {
    const std::size_t fin = p + cherche.size();
    const bool debutMot = p == 0 || !EstCarNom(static_cast<unsigned char>(haut[p - 1]));
    const bool finMot = fin == haut.size() || !EstCarNom(static_cast<unsigned char>(haut[fin]));
    if (debutMot && finMot) return p;
  }
  return std::string_view::npos;
}

// The part of a line a message of the run points at: an unknown name's
// columns among the operands, an unknown instruction's word; none when the
// line does not tell.
std::optional<TChamp> ChampDuMessage(std::string_view ligne, std::string_view detail) {
  const TChampsLigne champs = ChampsDe(ligne);
  if (!champs.Lue) return std::nullopt;
  if (detail == "Instruction inconnue" && !champs.Mot.Vide()) return champs.Mot;
  constexpr std::string_view avant = "Variable ", apres = " inconnue";
  if (detail.size() > avant.size() + apres.size() && detail.starts_with(avant) && detail.ends_with(apres)) {
    const std::string_view nom = detail.substr(avant.size(), detail.size() - avant.size() - apres.size());
    const std::size_t p = OuEstNom(champs.Operandes.De(ligne), nom);
    if (p != std::string_view::npos)
      return TChamp{champs.Operandes.Debut + p, champs.Operandes.Debut + p + nom.size()};
  }
  return std::nullopt;
}

}  // namespace

json TServeurLsp::PlageMessage(const EntreeMessage& m, const std::string& chemin) {
  const std::int32_t ligne = std::max(m.Lieu.Ligne, 1);
  // A line of an expansion shows its call, which is not where the name lies.
  if (m.Corps.Genre == TGenreCorps::Aucun)
    if (const auto champ = ChampDuMessage(LigneDe(chemin, ligne), m.Detail()))
      return {{"start", Position(chemin, ligne, champ->Debut)}, {"end", Position(chemin, ligne, champ->Fin)}};
  return PlageLigne(chemin, ligne);
}

void TServeurLsp::Publie() {
  if (!espace_.ProjetRetire && !essaisAPublier_ && std::none_of(espace_.Projets().begin(), espace_.Projets().end(),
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
      json d = {{"range", PlageMessage(m, chemin)},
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
  for (const auto& projet : espace_.Projets()) {
    if (!projet->APublier) continue;
    projet->APublier = false;
    for (const EntreeMessage& m : projet->Ctx.Messages) {
      if (!m.Lieu.Chemin.empty()) continue;
      rpc_.Notifie("window/logMessage", {{"type", m.Erreur ? TypeErreur : TypeJournal},
                                         {"message", m.Texte}});
    }
  }
  DiagnosticsEssais(listes);
  for (auto& [chemin, liste] : listes) {
    auto ancien = publies_.find(chemin);
    if (ancien != publies_.end() && ancien->second == liste) continue;
    json params = {{"uri", UriDeChemin(chemin)}, {"diagnostics", liste}};
    if (auto d = documents_.find(chemin); d != documents_.end()) params["version"] = d->second.Version;
    rpc_.Notifie("textDocument/publishDiagnostics", std::move(params));
  }
  for (const auto& [chemin, liste] : publies_)
    if (!listes.count(chemin))
      rpc_.Notifie("textDocument/publishDiagnostics",
                   {{"uri", UriDeChemin(chemin)}, {"diagnostics", json::array()}});
  publies_ = std::move(listes);
}

}  // namespace korv::lsp
