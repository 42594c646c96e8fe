// Renaming a name the run resolved: every definition and use of it across
// the project's modules and included files, and the lines of the macro
// bodies that write it, as one workspace edit. Refused, with the reason in
// French, where the new text would not name the same thing.
#include <algorithm>

#include "assemblage/navigation.h"
#include "lecture/scanner.h"
#include "protocole/lsp/champs.h"
#include "protocole/lsp/noms_pointes.h"
#include "protocole/lsp/serveur.h"

namespace korv::lsp {

namespace {

// The byte offsets where a line's code (neither strings nor the comment)
// writes a name as a whole name; with champs, also as the head of NAME.FIELD.
std::vector<std::size_t> PlacesDuNom(std::string_view ligne, std::string_view nom, bool champs) {
  std::vector<std::size_t> places;
  // Both sides are compared in upper case, so nom must come in upper case. The offsets found in
  // this copy are used on the original line.
  const std::string haut = Majuscules(ligne);
  char guillemet = 0;
  for (std::size_t i = 0; i < haut.size(); ++i) {
    const char c = haut[i];
    if (guillemet) {
      // Only the quote that opened a string closes it, so "it's" stays one string. A string left
      // open hides the rest of the line.
      if (c == guillemet) guillemet = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      guillemet = c;
      continue;
    }
    if (c == ';') break;
    // A name after & is a macro parameter, which is not the name sought.
    const bool debut = i == 0 || (!EstCarNom(static_cast<unsigned char>(haut[i - 1])) && haut[i - 1] != '&');
    if (!debut || haut.compare(i, nom.size(), nom) != 0) continue;
    const std::size_t fin = i + nom.size();
    // For TAB, "LXI H,TAB.X" gives offset 6 when champs is set, while TABLE gives nothing because
    // a name character follows.
    const bool finNom = fin >= haut.size() || !EstCarNom(static_cast<unsigned char>(haut[fin])) ||
                        (champs && haut[fin] == '.');
    if (finNom) places.push_back(i);
  }
  return places;
}

// Being noreturn, it lets callers go on as if the tested condition held, and lets PrepareRenommage
// end without a return.
[[noreturn]] void Refuse(const std::string& raison) { throw ErreurRpc(CodeRpc::RequestFailed, raison); }

}  // namespace

// Shared by PrepareRenommage and Renomme, so a place the first accepts meets the same refusals in
// the second. On return the project is not null and there is at least one definition.
TServeurLsp::TCible TServeurLsp::CibleRenommage(const TPosition& pos) {
  TProjetEspace* projet = ProjetPour(pos.Chemin);
  if (!projet) Refuse("Aucun projet ne lit ce fichier");
  const TReferences& refs = projet->Ctx.References;
  const TNomPointe vise = NomPointe(refs, CheminEnregistre(refs, pos.Chemin), pos.Ligne,
                                    pos.Colonne, pos.Texte);
  if (vise.Ecrit.empty()) Refuse("Aucun nom à renommer ici");
  // Registers and keywords are tested on the name as written, before definitions are looked up, so
  // that the user gets the precise reason.
  if (EstRegistre(vise.Ecrit)) Refuse("Un registre ne se renomme pas : " + vise.Ecrit);
  if (projet->Ctx.MotsCles.Cherche(vise.Ecrit) >= 0)
    Refuse("Une instruction ou une directive ne se renomme pas : " + vise.Ecrit);
  const auto definitions = DefinitionsDe(refs, vise.Nom);
  if (definitions.empty()) Refuse("Nom non défini : " + vise.Ecrit);
  // One generated definition or one field among them is enough to refuse the whole renaming.
  for (std::int32_t k : definitions) {
    const TDefinition& d = refs.Definitions[static_cast<std::size_t>(k)];
    if (d.GenreCorps != TGenreCorps::Aucun || refs.Noms[d.IndNomComplet].starts_with("*"))
      Refuse("Nom créé par un développement de macro ou une instance de structure : " + vise.Ecrit);
    if (d.Genre == TGenreDefinition::Champ)
      Refuse("Un champ se renomme dans la déclaration de sa structure : " + vise.Ecrit);
  }
  return {projet, vise.Nom, vise.Ecrit, definitions};
}

json TServeurLsp::PrepareRenommage(const json& p) {
  const TPosition pos = PositionDe(p);
  const TCible cible = CibleRenommage(pos);
  for (std::size_t place : PlacesDuNom(pos.Texte, cible.Ecrit, true)) {
    const auto colonne = static_cast<std::size_t>(pos.Colonne - 1);
    // The end is included, so a cursor just past the name counts. A three-letter name at offset 6
    // accepts the 1-based columns 7 to 10.
    if (colonne < place || colonne > place + cible.Ecrit.size()) continue;
    return {{"range", {{"start", Position(pos.Chemin, pos.Ligne, place)},
                       {"end", Position(pos.Chemin, pos.Ligne, place + cible.Ecrit.size())}}},
            {"placeholder", pos.Texte.substr(place, cible.Ecrit.size())}};
  }
  Refuse("Aucun nom à renommer ici");
}

json TServeurLsp::Renomme(const json& p) {
  const TPosition pos = PositionDe(p);
  const json& nouveau = p.at("newName");
  if (!nouveau.is_string()) throw ErreurRpc(CodeRpc::InvalidParams, "newName attendu");
  // The upper-case form serves the checks only: the edits insert the new name as the user typed
  // it.
  const std::string nom = Majuscules(nouveau.get<std::string>());
  const TCible cible = CibleRenommage(pos);
  if (!NomValide(nom) || nom.find(':') != std::string::npos)
    Refuse("Nom invalide : " + nouveau.get<std::string>());
  if (EstRegistre(nom) || cible.Projet->Ctx.MotsCles.Cherche(nom) >= 0)
    Refuse("Nom réservé (registre, instruction ou directive) : " + nouveau.get<std::string>());
  const TReferences& refs = cible.Projet->Ctx.References;
  // A new name that differs only in case is let through, since it would otherwise be found as
  // already defined by itself.
  if (nom != cible.Ecrit && refs.Noms.Trouve(nom) >= 0 && !DefinitionsDe(refs, nom).empty())
    Refuse("Nom déjà défini : " + nouveau.get<std::string>());

  // Edits by file, each place once.
  std::map<std::string, std::set<std::pair<std::int32_t, std::size_t>>> places;
  // Definitions and macro bodies are given by line only, so the whole line is searched. The set
  // drops a place also recorded as a use.
  auto ajouteLigne = [&](const std::string& chemin, std::int32_t ligne) {
    for (std::size_t o : PlacesDuNom(LigneDe(chemin, ligne), cible.Ecrit, true))
      places[chemin].emplace(ligne, o);
  };
  std::set<std::string> fichiersDuNom;
  for (std::int32_t k : cible.Definitions) {
    const TDefinition& d = refs.Definitions[static_cast<std::size_t>(k)];
    if (d.IndFichier < 0) continue;
    const std::string chemin = CheminNormal(refs.Fichiers[d.IndFichier]);
    fichiersDuNom.insert(chemin);
    ajouteLigne(chemin, d.Ligne);
  }
  bool dansDeveloppement = false;
  // The uses of the name and of its instance's fields (NAME.FIELD).
  std::vector<std::int32_t> usages = UsagesDe(refs, cible.Nom);
  for (std::size_t k = 0; k < refs.Usages.size(); ++k) {
    const TUsage& u = refs.Usages[k];
    if (u.IndNomResolu < 0) continue;
    // Both the resolved and the written name must begin with the old name and a dot. For TAB.X
    // only the three letters of TAB are replaced later on, and .X stays.
    if (refs.Noms[u.IndNomResolu].starts_with(cible.Nom + ".") && refs.Noms[u.IndNom].starts_with(cible.Ecrit + "."))
      usages.push_back(static_cast<std::int32_t>(k));
  }
  for (std::int32_t k : usages) {
    const TUsage& u = refs.Usages[static_cast<std::size_t>(k)];
    if (u.IndFichier < 0) continue;
    const std::string chemin = CheminNormal(refs.Fichiers[u.IndFichier]);
    fichiersDuNom.insert(chemin);
    // Recorded columns are 1-based: column 7 becomes offset 6. A use without a column has no place
    // of its own in the line, so the macro bodies must be searched.
    if (u.Colonne > 0) places[chemin].emplace(u.Ligne, static_cast<std::size_t>(u.Colonne - 1));
    else dansDeveloppement = true;
  }
  // A use in an expansion is written in the macro's body.
  if (dansDeveloppement) {
    for (const TUneMacro& m : cible.Projet->Ctx.ListeStrMac) {
      const std::string chemin = CheminNormal(m.Chemin);
      // Only macros from files that already hold a definition or a use are searched, which leaves
      // the same word in unrelated files alone.
      if (chemin.empty() || !fichiersDuNom.count(chemin)) continue;
      for (std::size_t l = 0; l < m.Code.size(); ++l)
        ajouteLigne(chemin, m.LigneCorps + static_cast<std::int32_t>(l));
    }
  }
  json changements = json::object();
  for (const auto& [chemin, lieux] : places) {
    json editions = json::array();
    for (const auto& [ligne, octet] : lieux) {
      // The offset of a use comes from the record and not from a search of the text, so the text
      // is compared before it is replaced. Another letter case still matches.
      const std::string_view texte = LigneDe(chemin, ligne);
      // Only where the line writes the old name.
      if (Majuscules(texte.substr(octet, cible.Ecrit.size())) != cible.Ecrit) continue;
      editions.push_back({{"range", {{"start", Position(chemin, ligne, octet)},
                                     {"end", Position(chemin, ligne, octet + cible.Ecrit.size())}}},
                          {"newText", nouveau.get<std::string>()}});
    }
    // A file whose places were all dropped gets no entry in the edit.
    if (!editions.empty()) changements[UriDeChemin(chemin)] = std::move(editions);
  }
  return {{"changes", std::move(changements)}};
}

}  // namespace korv::lsp
