// The requests that read the last run's record of names: definition,
// references, hover, symbols, highlights, completion and folding.
#include <algorithm>
#include <filesystem>

#include "assemblage/navigation.h"
#include "execution/fiche_instruction.h"
#include "protocole/lsp/champs.h"
#include "protocole/lsp/noms_pointes.h"
#include "protocole/lsp/serveur.h"
#include "socle/hexa.h"

namespace korv::lsp {

namespace {

// Numbers of the protocol's SymbolKind. Completion items use another numbering, where a constant
// is 21 and not 14, hence the second function below.
int GenreSymbole(TGenreDefinition genre) {
  switch (genre) {
    case TGenreDefinition::Etiquette: return 12;  // Function
    case TGenreDefinition::Constante: return 14;  // Constant
    case TGenreDefinition::Macro: return 6;       // Method
    case TGenreDefinition::Structure: return 23;  // Struct
    case TGenreDefinition::Champ: return 8;       // Field
    case TGenreDefinition::Publique: return 13;   // Variable
  }
  // Reached only by a value outside the enumerators, which is shown as a variable.
  return 13;
}

// Numbers of the protocol's CompletionItemKind, not to be mixed with those of GenreSymbole.
int GenreCompletion(TGenreDefinition genre) {
  switch (genre) {
    case TGenreDefinition::Etiquette: return 3;   // Function
    case TGenreDefinition::Constante: return 21;  // Constant
    case TGenreDefinition::Macro: return 2;       // Method
    case TGenreDefinition::Structure: return 22;  // Struct
    case TGenreDefinition::Champ: return 5;       // Field
    case TGenreDefinition::Publique: return 6;    // Variable
  }
  return 6;
}

// Keeps the low 16 bits, so a negative value is shown as its 16-bit pattern: -1 becomes FFFF.
std::string HexaAssembleur(std::int32_t valeur) {
  return HexaAsm(static_cast<std::uint32_t>(valeur) & 0xFFFFu, 4);
}

std::string NomFichier(const std::string& chemin) {
  return std::filesystem::path(chemin).filename().string();
}

// The name after the module's colon, for a private name "MODULE:NAME".
std::string_view NomCourt(std::string_view complet) {
  // "MOD:NOM" gives "NOM", and a name without a colon comes back whole. The result is a view into
  // the argument, so the argument must outlive it.
  const std::size_t deux = complet.rfind(':');
  return deux == std::string_view::npos ? complet : complet.substr(deux + 1);
}

json Markdown(std::string texte) {
  return {{"contents", {{"kind", "markdown"}, {"value", std::move(texte)}}}};
}

}  // namespace

// Returns the spelling held in the record, not the caller's, because later lookups compare that
// text exactly. The direct lookup comes first; the scan normalizes each recorded path, so chemin
// must already be in normal form.
std::string CheminEnregistre(const TReferences& refs, const std::string& chemin) {
  if (refs.Fichiers.Trouve(chemin) >= 0) return chemin;
  for (const std::string& lu : refs.Fichiers.Textes)
    if (CheminNormal(lu) == chemin) return lu;
  return {};
}

// Tries a recorded use first, then a definition on the line, and last falls back to the written
// word. Nom can thus be a name the run never resolved, and callers must still look it up.
TNomPointe NomPointe(const TReferences& refs, const std::string& enreg, std::int32_t ligne,
                     std::int32_t colonne, std::string_view texte) {
  TNomEnColonne ecrit = NomALaColonne(texte, colonne);
  // The cursor just past a name is on it.
  if (ecrit.Texte.empty() && colonne > 1) ecrit = NomALaColonne(texte, --colonne);
  // When the cursor stood just past the name, colonne has been moved back by one, and the search
  // for a use below relies on that corrected column.
  TNomPointe pointe{Majuscules(ecrit.Texte), Majuscules(ecrit.Texte)};
  if (pointe.Nom.empty() || enreg.empty()) return pointe;
  // A recorded use settles the matter even when it is unresolved: Nom then stays as written and no
  // definition is tried.
  if (const std::int32_t u = UsageA(refs, enreg, ligne, colonne); u >= 0) {
    const TUsage& usage = refs.Usages[static_cast<std::size_t>(u)];
    if (usage.IndNomResolu >= 0) pointe.Nom = refs.Noms[usage.IndNomResolu];
    return pointe;
  }
  // Definitions are matched by file, line and name, without a column. Entries from generated
  // bodies and Publique ones are passed over, so that Nom becomes the full name of a real
  // definition.
  const std::int32_t fichier = refs.Fichiers.Trouve(enreg);
  const std::int32_t nom = refs.Noms.Trouve(pointe.Ecrit);
  for (const TDefinition& d : refs.Definitions)
    if (d.IndFichier == fichier && d.Ligne == ligne && d.IndNom == nom &&
        d.GenreCorps == TGenreCorps::Aucun && d.Genre != TGenreDefinition::Publique)
      return {refs.Noms[d.IndNomComplet], pointe.Ecrit};
  return pointe;
}

json TServeurLsp::Definition(const json& p) {
  const TPosition pos = PositionDe(p);
  TProjetEspace* projet = ProjetPour(pos.Chemin);
  if (!projet) return nullptr;
  const TReferences& refs = projet->Ctx.References;
  const std::string enreg = CheminEnregistre(refs, pos.Chemin);
  if (!enreg.empty()) {
    // An inclusion is looked up by line alone, so it wins wherever the cursor stands on that line.
    // The answer is an empty range at the top of the included file.
    if (const std::int32_t i = InclusionA(refs, enreg, pos.Ligne); i >= 0) {
      const std::string cible = CheminNormal(refs.Fichiers[refs.Inclusions[static_cast<std::size_t>(i)].IndCible]);
      return Lieu(cible, {{"start", {{"line", 0}, {"character", 0}}},
                          {"end", {{"line", 0}, {"character", 0}}}});
    }
  }
  const TNomPointe vise = NomPointe(refs, enreg, pos.Ligne, pos.Colonne, pos.Texte);
  if (vise.Nom.empty()) return nullptr;
  // A name may have several definitions: the current file is passed along so that the choice can
  // depend on it. A negative index means there is none.
  const std::int32_t d = DefinitionPreferee(refs, DefinitionsDe(refs, vise.Nom), enreg);
  if (d < 0) return nullptr;
  const TDefinition& def = refs.Definitions[static_cast<std::size_t>(d)];
  const std::string cible = CheminNormal(refs.Fichiers[def.IndFichier]);
  // A definition is located by line only, so 0 is passed where a use gives its 1-based column, and
  // the short name is what is sought in the line.
  return Lieu(cible, PlageNom(cible, def.Ligne, 0, std::string(NomCourt(refs.Noms[def.IndNom]))));
}

// Each place added to lieux adds one flag to sontDefinitions, and the two must stay aligned
// because Surlignage reads them by the same index. Flags are appended, so the caller passes an
// empty vector.
json TServeurLsp::Occurrences(const TPosition& pos, bool declarations,
                              std::vector<bool>& sontDefinitions) {
  json lieux = json::array();
  TProjetEspace* projet = ProjetPour(pos.Chemin);
  if (!projet) return lieux;
  const TReferences& refs = projet->Ctx.References;
  const std::string enreg = CheminEnregistre(refs, pos.Chemin);
  const TNomPointe vise = NomPointe(refs, enreg, pos.Ligne, pos.Colonne, pos.Texte);
  if (vise.Nom.empty()) return lieux;
  if (declarations) {
    for (std::int32_t k : DefinitionsDe(refs, vise.Nom)) {
      const TDefinition& d = refs.Definitions[static_cast<std::size_t>(k)];
      // Definitions without a file or made in a generated body have no source line of their own to
      // show.
      if (d.IndFichier < 0 || d.GenreCorps != TGenreCorps::Aucun) continue;
      const std::string f = CheminNormal(refs.Fichiers[d.IndFichier]);
      lieux.push_back(Lieu(f, PlageNom(f, d.Ligne, 0, std::string(NomCourt(refs.Noms[d.IndNom])))));
      sontDefinitions.push_back(true);
    }
  }
  for (std::int32_t k : UsagesDe(refs, vise.Nom)) {
    const TUsage& u = refs.Usages[static_cast<std::size_t>(k)];
    if (u.IndFichier < 0) continue;
    const std::string f = CheminNormal(refs.Fichiers[u.IndFichier]);
    // The range is built from the name as written at the use, which may differ from the resolved
    // name.
    lieux.push_back(Lieu(f, PlageNom(f, u.Ligne, u.Colonne, refs.Noms[u.IndNom])));
    sontDefinitions.push_back(false);
  }
  return lieux;
}

json TServeurLsp::References(const json& p) {
  // The two branches differ in kind, so the conditional yields a temporary copy, and the const
  // reference keeps it alive to the end of the function. Without a context, declarations are
  // included.
  const json& contexte = p.contains("context") ? p["context"] : json::object();
  std::vector<bool> definitions;
  return Occurrences(PositionDe(p), contexte.value("includeDeclaration", true), definitions);
}

json TServeurLsp::Surlignage(const json& p) {
  const TPosition pos = PositionDe(p);
  std::vector<bool> definitions;
  // Occurrences covers the whole project, whereas highlights concern one document. Other files are
  // skipped in the loop rather than removed, which would shift the indices against definitions.
  const json lieux = Occurrences(pos, true, definitions);
  const std::string uri = UriDeChemin(pos.Chemin);
  json marques = json::array();
  for (std::size_t i = 0; i < lieux.size(); ++i) {
    if (lieux[i]["uri"] != uri) continue;
    // Write (3) for a definition, Read (2) for a use.
    marques.push_back({{"range", lieux[i]["range"]}, {"kind", definitions[i] ? 3 : 2}});
  }
  return marques;
}

// A definition comes first, then an instruction, then a directive; null means there is nothing to
// show. The last two are looked up by the word as written, not by the resolved name.
json TServeurLsp::Survol(const json& p) {
  const TPosition pos = PositionDe(p);
  TProjetEspace* projet = ProjetPour(pos.Chemin);
  if (!projet) return nullptr;
  const TReferences& refs = projet->Ctx.References;
  const std::string enreg = CheminEnregistre(refs, pos.Chemin);
  const TNomPointe vise = NomPointe(refs, enreg, pos.Ligne, pos.Colonne, pos.Texte);
  if (vise.Nom.empty()) return nullptr;
  const std::int32_t d = DefinitionPreferee(refs, DefinitionsDe(refs, vise.Nom), enreg);
  if (d >= 0) {
    const TDefinition& def = refs.Definitions[static_cast<std::size_t>(d)];
    std::string texte = "**" + refs.Noms[def.IndNom] + "** : " +
                        std::string(NomGenreDefinition(def.Genre));
    if (def.Genre != TGenreDefinition::Macro && def.Genre != TGenreDefinition::Structure)
      texte += "\n\nValeur : `" + HexaAssembleur(def.Valeur) + "` (" + std::to_string(def.Valeur) + ")";
    if (def.Taille > 0) texte += "\n\nTaille : " + std::to_string(def.Taille);
    texte += "\n\nModule : " + refs.Noms[def.IndModule];
    if (def.IndFichier >= 0)
      texte += "\n\nDéfinition : " + NomFichier(refs.Fichiers[def.IndFichier]) + ":" +
               std::to_string(def.Ligne);
    return Markdown(std::move(texte));
  }
  // Reached only when the name has no definition. The general description is completed with the
  // bytes of this line if the map holds a statement for it.
  if (const auto fiche = FicheInstruction(vise.Ecrit)) {
    std::string texte = "**" + fiche->Syntaxe + "** — " + fiche->Effet + "\n\nCodage : `" +
                        fiche->Codage + "`";
    // The bytes the run wrote for this very line.
    const auto& carte = projet->Ctx.Carte;
    // If the file is not in the map, the index equals the number of files. No valid statement has
    // that index, so the hover simply leaves the bytes out.
    const auto f = std::find(carte.Fichiers.begin(), carte.Fichiers.end(), enreg);
    const auto indFichier = static_cast<std::int32_t>(f - carte.Fichiers.begin());
    // Statements from generated bodies are passed over, and the loop stops at the first one
    // written on the line.
    for (const TEnonceCarte& e : carte.Enonces) {
      if (e.IndFichier != indFichier || e.Ligne != pos.Ligne || e.GenreCorps != TGenreCorps::Aucun)
        continue;
      // The copy stops at the end of the image even if the recorded length goes further.
      std::vector<std::uint8_t> octets;
      for (std::int32_t k = 0; k < e.Longueur && e.IndImage + k < TailleImage; ++k)
        octets.push_back(projet->Ctx.Code[static_cast<std::size_t>(e.IndImage + k)]);
      std::string hexa;
      // The blank goes before each byte but the first: 1 then 2 gives "01 02".
      for (std::uint8_t o : octets) hexa += (hexa.empty() ? "" : " ") + Hexa(o, 2);
      texte += "\n\nOctets de la ligne : `" + hexa + "` à l'adresse " +
               HexaAssembleur(e.Adresse);
      break;
    }
    texte += "\n\nLongueur : " + std::to_string(fiche->Longueur) + " octet" +
             (fiche->Longueur > 1 ? "s" : "");
    texte += "\n\nÉtats T : " + std::to_string(fiche->Etats);
    // A zero here, as for EtatsAvecM, means there is no second count to show.
    if (fiche->EtatsSiPris) texte += " (" + std::to_string(fiche->EtatsSiPris) + " si la condition est remplie)";
    if (fiche->EtatsAvecM) texte += " (" + std::to_string(fiche->EtatsAvecM) + " avec M)";
    texte += "\n\nDrapeaux : " + (fiche->Drapeaux.empty() ? std::string("aucun") : fiche->Drapeaux);
    if (!fiche->Precision.empty()) texte += " (" + fiche->Precision + ")";
    return Markdown(std::move(texte));
  }
  if (const std::string_view directive = DescriptionDirective(vise.Ecrit); !directive.empty())
    return Markdown("**" + vise.Ecrit + "** — " + std::string(directive));
  return nullptr;
}

json TServeurLsp::SymbolesDocument(const json& p) {
  const std::string chemin = CheminDe(p);
  json symboles = json::array();
  TProjetEspace* projet = ProjetPour(chemin);
  if (!projet) return symboles;
  const TReferences& refs = projet->Ctx.References;
  const std::string enreg = CheminEnregistre(refs, chemin);
  if (enreg.empty()) return symboles;
  // Points at the last structure, inside the array symboles. It must be cleared as soon as another
  // symbol is added, because push_back may move the elements. Fields go into its children and
  // leave symboles itself untouched, so the pointer stays good between them.
  json* structure = nullptr;
  std::string prefixe;
  // Fields are nested only if they come after their structure in this order, with no other symbol
  // between.
  for (std::int32_t k : PlanDuFichier(refs, enreg)) {
    const TDefinition& d = refs.Definitions[static_cast<std::size_t>(k)];
    std::string nom(NomCourt(refs.Noms[d.IndNom]));
    json s = {{"name", nom}, {"kind", GenreSymbole(d.Genre)},
              {"range", PlageLigne(chemin, d.Ligne)}};
    // With a structure PT the prefix is "PT.", so the field PT.X is listed under PT as X. A field
    // that does not match is listed at the top level like any other symbol.
    if (d.Genre == TGenreDefinition::Champ && structure && nom.starts_with(prefixe)) {
      s["name"] = nom.substr(prefixe.size());
      // Sought by the short name, which is the one now shown. It must be set before s is moved
      // into the children.
      s["selectionRange"] = PlageNom(chemin, d.Ligne, 0, s["name"]);
      (*structure)["children"].push_back(std::move(s));
      continue;
    }
    s["selectionRange"] = PlageNom(chemin, d.Ligne, 0, nom);
    if (d.Genre != TGenreDefinition::Macro && d.Genre != TGenreDefinition::Structure)
      s["detail"] = HexaAssembleur(d.Valeur);
    symboles.push_back(std::move(s));
    structure = nullptr;
    if (d.Genre == TGenreDefinition::Structure) {
      structure = &symboles.back();
      (*structure)["children"] = json::array();
      prefixe = nom + ".";
    }
  }
  return symboles;
}

json TServeurLsp::SymbolesEspace(const json& p) {
  // The limit holds for all projects together: the answer is cut off there, in the order of the
  // projects.
  constexpr std::size_t SymbolesMax = 2000;
  const std::string fragment = p.value("query", "");
  if (echeance_) Echu();
  json symboles = json::array();
  // Two projects may read the same file. The path, line and short name together make sure one
  // definition is listed once.
  std::set<std::tuple<std::string, std::int32_t, std::string>> vus;
  for (const auto& projet : espace_.Projets()) {
    // A project not run yet has no names to offer, so a first search may have to run several
    // projects.
    if (!projet->DejaLance) projet->Lance();
    const TReferences& refs = projet->Ctx.References;
    for (std::int32_t k : NomsContenant(refs, fragment)) {
      const TDefinition& d = refs.Definitions[static_cast<std::size_t>(k)];
      if (d.IndFichier < 0) continue;
      const std::string chemin = CheminNormal(refs.Fichiers[d.IndFichier]);
      const std::string nom(NomCourt(refs.Noms[d.IndNom]));
      if (!vus.emplace(chemin, d.Ligne, nom).second) continue;
      symboles.push_back({{"name", nom},
                          {"kind", GenreSymbole(d.Genre)},
                          {"containerName", refs.Noms[d.IndModule]},
                          {"location", Lieu(chemin, PlageNom(chemin, d.Ligne, 0, nom))}});
      if (symboles.size() >= SymbolesMax) return symboles;
    }
  }
  return symboles;
}

// Keywords and registers do not depend on a project, so they are still offered when none reads the
// file.
json TServeurLsp::Completion(const json& p) {
  const TPosition pos = PositionDe(p);
  json elements = json::array();
  TableMotsCles mots;
  for (int i = 0; i < NbMotsCles; ++i)
    elements.push_back({{"label", mots.Mot(i)},
                        {"kind", 14},  // Keyword
                        {"detail", i < NbMnemoniques ? "instruction" : "directive"}});
  for (std::string_view r : Registres)
    elements.push_back({{"label", r}, {"kind", 6}, {"detail", "registre"}});
  TProjetEspace* projet = ProjetPour(pos.Chemin);
  if (!projet) return elements;
  const TReferences& refs = projet->Ctx.References;
  // The module of the file: that of a definition written in it.
  const std::int32_t fichier = refs.Fichiers.Trouve(CheminEnregistre(refs, pos.Chemin));
  // The first definition found in the file decides the module. If there is none it stays -1, and
  // private names of the modules are then left out.
  std::int32_t module = -1;
  for (const TDefinition& d : refs.Definitions)
    if (d.IndFichier == fichier) {
      module = d.IndModule;
      break;
    }
  std::set<std::string> vus;
  for (const TDefinition& d : refs.Definitions) {
    if (d.Refusee || d.GenreCorps != TGenreCorps::Aucun || d.Genre == TGenreDefinition::Publique)
      continue;
    const std::string& complet = refs.Noms[d.IndNomComplet];
    // Another module's private names are not seen from here.
    if (complet.find(':') != std::string::npos && d.IndModule != module) continue;
    const std::string nom(NomCourt(refs.Noms[d.IndNom]));
    // Names starting with an underscore are not offered. The insertion comes last in the test, so
    // only a name that passed the others is remembered, and a label shared by several modules
    // appears once.
    if (nom.empty() || nom[0] == '_' || !vus.insert(nom).second) continue;
    json e = {{"label", nom}, {"kind", GenreCompletion(d.Genre)},
              {"detail", std::string(NomGenreDefinition(d.Genre))}};
    elements.push_back(std::move(e));
  }
  // Inside a macro's body, its parameters (written &NAME): the nearest
  // MACRO line above, with no ENDM between.
  const VuesLignes& lignes = Lignes(pos.Chemin);
  const auto avant = std::min<std::size_t>(static_cast<std::size_t>(pos.Ligne - 1), lignes.size());
  // l stays one above the index, so the unsigned counter can stop at 0 without wrapping round.
  for (std::size_t l = avant; l >= 1; --l) {
    const std::string_view ligne = lignes[l - 1];
    const TChampsLigne c = ChampsDe(ligne);
    const std::string mot = Majuscules(std::string(c.Mot.De(ligne)));
    // An ENDM met first means that the macro above is already closed and the cursor is outside it.
    if (mot == "ENDM") break;
    if (mot != "MACRO") continue;
    for (const std::string& p : ParametresMacro(ligne))
      elements.push_back({{"label", "&" + Majuscules(p)}, {"kind", 6}, {"detail", "paramètre de macro"}});
    break;
  }
  return elements;
}

// Reads the text alone, without a project or a run, so folds are available even in a file that no
// project reads. One pass handles both runs of comments and blocks.
json TServeurLsp::Replis(const json& p) {
  const std::string chemin = CheminDe(p);
  json replis = json::array();
  const VuesLignes& lignes = Lignes(chemin);
  // Open blocks: the word that closes them and their first line (0-based).
  std::vector<std::pair<std::string, std::size_t>> ouverts;
  std::size_t debutCommentaires = 0, commentaires = 0;
  auto fermeCommentaires = [&](std::size_t fin) {
    if (commentaires >= 2)
      replis.push_back({{"startLine", debutCommentaires}, {"endLine", fin - 1}, {"kind", "comment"}});
    commentaires = 0;
  };
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    const std::string_view ligne = lignes[i];
    const std::size_t premier = ligne.find_first_not_of(" \t");
    // A dot marks a comment only in the first column, a semicolon after any blanks. A blank line
    // matches neither and so ends the run.
    if (premier != std::string_view::npos && (ligne[premier] == ';' || (premier == 0 && ligne[0] == '.'))) {
      if (commentaires++ == 0) debutCommentaires = i;
      continue;
    }
    fermeCommentaires(i);
    // The words of the statement, before any comment.
    std::string code = Majuscules(std::string(ligne.substr(0, ligne.find(';'))));
    // Colons become blanks so that a label stuck to its statement is split off: "NOM:MACRO" gives
    // NOM and MACRO.
    for (char& c : code)
      if (c == '\t' || c == ':') c = ' ';
    // Two words are enough, the statement word being first or just after a label. Stopping there
    // keeps words among the operands from opening a block.
    std::vector<std::string> motsLigne;
    for (std::size_t a = 0; a < code.size();) {
      a = code.find_first_not_of(' ', a);
      if (a == std::string::npos) break;
      // find gives npos for the last word of the line, and min turns that into the end of the
      // text.
      const std::size_t b = std::min(code.find(' ', a), code.size());
      motsLigne.push_back(code.substr(a, b - a));
      if (motsLigne.size() == 2) break;
      a = b;
    }
    auto est = [&](std::string_view m) {
      return std::find(motsLigne.begin(), motsLigne.end(), m) != motsLigne.end();
    };
    auto ferme = [&](std::string_view fin) {
      for (auto o = ouverts.rbegin(); o != ouverts.rend(); ++o) {
        if (o->first != fin) continue;
        if (i > o->second) replis.push_back({{"startLine", o->second}, {"endLine", i}});
        // next(o).base() is the forward iterator to the element o points at. The erase invalidates
        // the iterators, so the function must return at once.
        ouverts.erase(std::next(o).base(), ouverts.end());
        return;
      }
    };
    // Whole words are compared, so ENDIF does not count as IF. A line opens or closes one block at
    // most.
    if (est("MACRO")) ouverts.emplace_back("ENDM", i);
    else if (est("STRUCT")) ouverts.emplace_back("ENDS", i);
    else if (est("IF")) ouverts.emplace_back("ENDIF", i);
    else if (est("ENDM")) ferme("ENDM");
    else if (est("ENDS")) ferme("ENDS");
    else if (est("ENDIF")) ferme("ENDIF");
  }
  // A run of comments that reaches the end of the file has no later line to close it. Blocks still
  // open here get no fold.
  fermeCommentaires(lignes.size());
  return replis;
}

}  // namespace korv::lsp
