// What the editor shows beside the text: the listing's address and bytes of
// each line (inlay hints), the T-states of a routine's straight path (code
// lens), the colours of each token (semantic tokens), a macro call's
// parameters (signature help), and the formatting of the columns.
#include <algorithm>

#include "execution/fiche_instruction.h"
#include "protocole/lsp/champs.h"
#include "protocole/lsp/formatage.h"
#include "protocole/lsp/noms_pointes.h"
#include "protocole/lsp/serveur.h"
#include "lecture/scanner.h"
#include "simulation/etats.h"
#include "socle/hexa.h"

namespace korv::lsp {

namespace {

// Bytes an inlay hint shows before it stops with "…".
constexpr std::int32_t OctetsMontres = 8;

// The statements of the map written at each line of a file, by line.
std::map<std::int32_t, std::vector<const TEnonceCarte*>> EnoncesParLigne(const TCarte& carte,
                                                                        const std::string& chemin) {
  // The keys keep the lines in ascending order. The pointers refer into carte, which must outlive
  // the result and stay unchanged. chemin has to be in the form CheminNormal gives, or no file
  // matches and the map is empty.
  std::map<std::int32_t, std::vector<const TEnonceCarte*>> lignes;
  std::int32_t fichier = -1;
  for (std::size_t i = 0; i < carte.Fichiers.size(); ++i)
    if (CheminNormal(carte.Fichiers[i]) == chemin) fichier = static_cast<std::int32_t>(i);
  if (fichier < 0) return lignes;
  for (const TEnonceCarte& e : carte.Enonces)
    if (e.IndFichier == fichier) lignes[e.Ligne].push_back(&e);
  return lignes;
}

bool EstMnemonique(const TContexteAsm& ctx, std::string_view mot) {
  // The keyword table holds the mnemonics first: an index from NbMnemoniques up is another
  // keyword, a negative one no keyword.
  const int i = ctx.MotsCles.Cherche(mot);
  return i >= 0 && i < NbMnemoniques;
}

// The protocol's semantic token types and modifiers, in the legend's order.
enum TypeJeton : int {
  // Each value is an index into TypesJetons below, so both lists must change together.
  JetonEtiquette, JetonConstante, JetonMacro, JetonStructure, JetonChamp, JetonMnemonique,
  JetonDirective, JetonRegistre, JetonNombre, JetonChaine, JetonCommentaire, JetonParametre,
};
constexpr const char* TypesJetons[] = {"label", "enumMember", "macro", "struct", "property",
                                       "keyword", "modifier", "variable", "number", "string",
                                       "comment", "parameter"};
// A bit mask, not an index: bit 0 stands for the first entry of tokenModifiers in the legend.
constexpr int ModificateurDeclaration = 1;

int TypeDe(TGenreDefinition genre) {
  switch (genre) {
    case TGenreDefinition::Etiquette: return JetonEtiquette;
    case TGenreDefinition::Constante: return JetonConstante;
    case TGenreDefinition::Macro: return JetonMacro;
    case TGenreDefinition::Structure: return JetonStructure;
    case TGenreDefinition::Champ: return JetonChamp;
    case TGenreDefinition::Publique: return JetonEtiquette;
  }
  return JetonEtiquette;
}

}  // namespace

// The client decodes the numbers sent by Jetons through their position in these arrays.
json TServeurLsp::LegendeJetons() {
  json types = json::array();
  for (const char* t : TypesJetons) types.push_back(t);
  return {{"tokenTypes", types}, {"tokenModifiers", json::array({"declaration"})}};
}

// One hint for each line of the range that has statements in the map, placed at the end of its
// text. A file outside any project gets an empty list, not an error.
json TServeurLsp::IndicationsEnLigne(const json& p) {
  const std::string chemin = CheminDe(p);
  json indications = json::array();
  TProjetEspace* projet = ProjetPour(chemin);
  if (!projet) return indications;
  // Mixing p["range"] with a new object makes a copy, which the reference keeps alive to the end
  // of the method.
  const json& plage = p.contains("range") ? p["range"] : json::object();
  const std::int64_t premiere = plage.contains("start") ? plage["start"].value("line", 0) + 1 : 1;
  const std::int64_t derniere = plage.contains("end") ? plage["end"].value("line", INT32_MAX - 1) + 1 : INT32_MAX;
  const TContexteAsm& ctx = projet->Ctx;
  for (const auto& [ligne, enonces] : EnoncesParLigne(ctx.Carte, chemin)) {
    if (ligne < premiere || ligne > derniere) continue;
    const TEnonceCarte& premier = *enonces.front();
    std::string texte = Hexa(static_cast<std::uint32_t>(premier.Adresse) & 0xFFFF, 4) + " :";
    std::int32_t montres = 0, total = 0;
    for (const TEnonceCarte* e : enonces) {
      // total goes on counting when a byte is skipped, either past the eighth or beyond the image.
      // A line of 10 bytes therefore shows 8 and then "…".
      for (std::int32_t k = 0; k < e->Longueur; ++k, ++total) {
        if (montres >= OctetsMontres || e->IndImage + k >= TailleImage) continue;
        texte += " " + Hexa(ctx.Code[static_cast<std::size_t>(e->IndImage + k)], 2);
        ++montres;
      }
    }
    if (total > montres) texte += " …";
    const std::string_view source = LigneDe(chemin, ligne);
    if (etatsEnLigne_) {
      const TChampsLigne c = ChampsDe(source);
      // T-states are given only for a line holding one statement that starts with a mnemonic; with
      // several statements, the first opcode alone would give a misleading figure.
      if (c.Lue && enonces.size() == 1 && EstMnemonique(ctx, c.Mot.De(source)) &&
          premier.IndImage < TailleImage) {
        const std::uint8_t code = ctx.Code[static_cast<std::size_t>(premier.IndImage)];
        texte += " (" + std::to_string(EtatsT[code]);
        // EtatsSiPris holds what a condition adds when met, not the total: 7 with 3 more shows as
        // 7/10.
        if (EtatsSiPris[code]) texte += "/" + std::to_string(EtatsT[code] + EtatsSiPris[code]);
        texte += " états T)";
      }
    }
    indications.push_back({{"position", Position(chemin, ligne, source.size())},
                           {"label", texte},
                           {"paddingLeft", true}});
  }
  return indications;
}

// Finds the labels of this file that some call reaches, then adds up the T-states from each label
// to its RET. A routine whose path cannot be followed to a RET gets no lens.
json TServeurLsp::LentillesCode(const json& p) {
  const std::string chemin = CheminDe(p);
  json lentilles = json::array();
  TProjetEspace* projet = ProjetPour(chemin);
  if (!projet) return lentilles;
  const TContexteAsm& ctx = projet->Ctx;
  const TReferences& refs = ctx.References;
  const std::string enreg = CheminEnregistre(refs, chemin);
  const std::int32_t fichier = refs.Fichiers.Trouve(enreg);
  if (fichier < 0) return lentilles;
  // The names a CALL (or a conditional call) reaches.
  std::set<std::int32_t> appeles;
  // Usages of the whole project are read, not just this file's, since a routine may be called from
  // elsewhere.
  for (const TUsage& u : refs.Usages) {
    if (u.IndNomResolu < 0 || u.IndFichier < 0 || u.Colonne == 0) continue;
    static constexpr std::string_view appels[] = {"CALL", "CNZ", "CZ", "CNC", "CC",
                                                  "CPO", "CPE", "CP", "CM"};
    // A usage does not tell which instruction holds it, so the first word of its source line
    // decides. CP is "call if positive" here; comparing is CMP or CPI.
    const std::string_view ligne = LigneDe(CheminNormal(refs.Fichiers[u.IndFichier]), u.Ligne);
    const std::string mot = Majuscules(ChampsDe(ligne).Mot.De(ligne));
    if (std::find(std::begin(appels), std::end(appels), mot) != std::end(appels))
      appeles.insert(u.IndNomResolu);
  }
  // Statements in order of address, to walk a routine's straight path.
  std::vector<const TEnonceCarte*> enonces;
  for (const TEnonceCarte& e : ctx.Carte.Enonces) enonces.push_back(&e);
  for (const TDefinition& d : refs.Definitions) {
    // Leaves out labels of other files, refused definitions, names born inside a body and labels
    // that nothing calls.
    if (d.IndFichier != fichier || d.Genre != TGenreDefinition::Etiquette || d.Refusee ||
        d.GenreCorps != TGenreCorps::Aucun || !appeles.count(d.IndNomComplet))
      continue;
    // From the statement at the label's address, instruction by instruction
    // up to an unconditional return; a jump back, or anything that leaves
    // the straight line, gives no count.
    auto it = std::find_if(enonces.begin(), enonces.end(),
                           [&](const TEnonceCarte* e) { return e->Adresse == d.Valeur; });
    // etats supposes that no condition is met, etatsMax that each one is. droit becomes true only
    // at a RET, so leaving the loop any other way drops the lens.
    std::int64_t etats = 0, etatsMax = 0;
    bool droit = false;
    // The limit of 10000 statements bounds the work on code that never meets a RET.
    for (int n = 0; it != enonces.end() && n < 10000; ++it, ++n) {
      const TEnonceCarte& e = **it;
      if (e.IndImage >= TailleImage || e.IndFichier < 0) break;
      const std::string source(LigneDe(CheminNormal(ctx.Carte.Fichiers[static_cast<std::size_t>(e.IndFichier)]), e.Ligne));
      const TChampsLigne c = ChampsDe(source);
      // Outside a body, a line without a mnemonic, such as data, ends the walk. Statements from a
      // body are not held to this test.
      if (e.GenreCorps == TGenreCorps::Aucun && (!c.Lue || !EstMnemonique(ctx, c.Mot.De(source)))) break;
      const std::uint8_t code = ctx.Code[static_cast<std::size_t>(e.IndImage)];
      // Added before the RET test, so the RET itself is counted. A CALL counts for its own states,
      // without those of the routine it calls.
      etats += EtatsT[code];
      etatsMax += EtatsT[code] + EtatsSiPris[code];
      if (code == 0xC9) {  // RET
        droit = true;
        break;
      }
      // The mask drops the three bits that choose the condition: CAH & C7H gives C2H, as for the
      // other conditional jumps.
      const bool saut = code == 0xC3 || code == 0xE9 || code == 0x76 ||  // JMP, PCHL, HLT
                        (code & 0xC7) == 0xC2;                            // Jcc
      if (saut && (code != 0xC3 && (code & 0xC7) == 0xC2) && e.IndImage + 2 < TailleImage) {
        // The target is stored low byte first: C2 00 01 jumps to 0100H.
        const int cible = ctx.Code[static_cast<std::size_t>(e.IndImage + 1)] |
                          ctx.Code[static_cast<std::size_t>(e.IndImage + 2)] << 8;
        // A target at or before the jump repeats code an unknown number of times, so no sum would
        // hold.
        if (cible <= (e.Adresse & 0xFFFF)) break;  // a loop
        continue;  // forward, not taken on the straight path
      }
      // JMP, PCHL and HLT leave the straight line, so the walk stops without a count.
      if (saut) break;
    }
    if (!droit) continue;
    std::string titre = std::to_string(etats) + " états T en ligne droite";
    if (etatsMax != etats) titre += " (" + std::to_string(etatsMax) + " si chaque condition est remplie)";
    // An empty command leaves the client a title to show and nothing to run.
    lentilles.push_back({{"range", PlageLigne(chemin, d.Ligne)}, {"command", {{"title", titre}, {"command", ""}}}});
  }
  return lentilles;
}

json TServeurLsp::AideSignature(const json& p) {
  const TPosition pos = PositionDe(p);
  const TChampsLigne c = ChampsDe(pos.Texte);
  // Help starts once the cursor is past the first word. Colonne counts from 1 and Fin from 0:
  // after a 3-letter word at the margin, column 4 is the first to pass.
  if (!c.Lue || c.Mot.Vide() || static_cast<std::size_t>(pos.Colonne - 1) < c.Mot.Fin) return nullptr;
  TProjetEspace* projet = ProjetPour(pos.Chemin);
  if (!projet) return nullptr;
  const TReferences& refs = projet->Ctx.References;
  const std::int32_t nom = refs.Noms.Trouve(Majuscules(c.Mot.De(pos.Texte)));
  for (const TDefinition& d : refs.Definitions) {
    if (d.Genre != TGenreDefinition::Macro || d.IndNom != nom || d.IndFichier < 0) continue;
    // The parameters as the MACRO line names them.
    const std::string_view macro = LigneDe(CheminNormal(refs.Fichiers[d.IndFichier]), d.Ligne);
    const std::vector<std::string> params = ParametresMacro(macro);
    std::string libelle = refs.Noms[d.IndNom];
    json parametres = json::array();
    for (std::size_t i = 0; i < params.size(); ++i) {
      // Builds "NOM X, Y". Each parameter's label is the same text as in the signature, which lets
      // the client find and highlight it.
      libelle += i ? ", " : " ";
      parametres.push_back({{"label", params[i]}});
      libelle += params[i];
    }
    // Limited to the text's length, as the iterators below would otherwise run past its end. The
    // test at the top ensures that it does not fall before the word.
    const std::size_t fin = std::min(static_cast<std::size_t>(pos.Colonne - 1), pos.Texte.size());
    const auto virgules = std::count(pos.Texte.begin() + static_cast<std::ptrdiff_t>(c.Mot.Fin),
                                     pos.Texte.begin() + static_cast<std::ptrdiff_t>(fin), ',');
    // Held at 0 for a macro without parameters. With 2 parameters, 3 commas before the cursor
    // still point at the second one.
    const std::int64_t dernier = std::max<std::int64_t>(0, static_cast<std::int64_t>(params.size()) - 1);
    return {{"signatures", json::array({{{"label", libelle}, {"parameters", parametres},
                                         {"documentation", "macro"}}})},
            {"activeSignature", 0},
            {"activeParameter", std::min<std::int64_t>(virgules, dernier)}};
  }
  return nullptr;
}

json TServeurLsp::Formate(const json& p) {
  const std::string chemin = CheminDe(p);
  const json& options = p.contains("options") ? p["options"] : json::object();
  TReglagesFormat r;
  // Clamped so that an odd client setting cannot give a zero or huge column. The other columns
  // follow from it: a tab size of 8 puts operands at 16 and comments at 32.
  r.Tabulation = std::clamp(options.value("tabSize", 8), 1, 16);
  r.Espaces = options.value("insertSpaces", false);
  r.ColonneOperandes = 2 * r.Tabulation;
  r.ColonneCommentaire = 4 * r.Tabulation;
  json editions = json::array();
  const VuesLignes& lignes = Lignes(chemin);
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    const std::string nouvelle = FormateLigne(lignes[i], r);
    // Lines already in shape give no edit, so formatting a tidy file answers an empty list.
    if (nouvelle == lignes[i]) continue;
    editions.push_back({{"range", PlageLigne(chemin, static_cast<std::int32_t>(i + 1))}, {"newText", nouvelle}});
  }
  return editions;
}

// Colours come from two sources: the line's own fields and, when a project is known, its
// definitions and usages. Without a project, names in operands are left plain, but mnemonics,
// numbers, strings and comments are still coloured.
std::vector<std::int32_t> TServeurLsp::Jetons(const std::string& chemin) {
  std::vector<std::int32_t> donnees;
  TProjetEspace* projet = ProjetPour(chemin);
  const TReferences* refs = projet ? &projet->Ctx.References : nullptr;
  const std::string enreg = refs ? CheminEnregistre(*refs, chemin) : "";
  const std::int32_t fichier = refs ? refs->Fichiers.Trouve(enreg) : -1;
  // The kinds of the names used and defined on each line.
  std::map<std::pair<std::int32_t, std::int32_t>, int> usages;  // (line, column) -> type
  std::map<std::int32_t, int> definitions;                       // line -> type of its label
  std::map<std::string, int> genres;                             // full name -> type
  if (refs) {
    // This loop must end before the usages are read, since they look their type up in genres.
    // Publique is skipped and the first definition of a name wins, so a name takes its type from
    // its real definition.
    for (const TDefinition& d : refs->Definitions) {
      if (d.Genre != TGenreDefinition::Publique) genres.try_emplace(refs->Noms[d.IndNomComplet], TypeDe(d.Genre));
      if (d.IndFichier == fichier && d.GenreCorps == TGenreCorps::Aucun && d.Genre != TGenreDefinition::Publique)
        definitions.try_emplace(d.Ligne, TypeDe(d.Genre));
    }
    for (const TUsage& u : refs->Usages)
      if (u.IndFichier == fichier && u.Colonne > 0 && u.IndNomResolu >= 0)
        if (auto g = genres.find(refs->Noms[u.IndNomResolu]); g != genres.end())
          usages[{u.Ligne, u.Colonne}] = g->second;
  }
  std::int32_t ligneAvant = 0, colonneAvant = 0;
  auto ajoute = [&](std::int32_t ligne, std::string_view texte, std::size_t debut, std::size_t fin, int type, int modif) {
    // The client counts columns in the encoding agreed with it, not in bytes, so both ends are
    // converted before the length is taken.
    const std::int32_t a = ColonneClient(texte, debut, codage_);
    const std::int32_t b = ColonneClient(texte, fin, codage_);
    if (b <= a) return;
    const std::int32_t delta = ligne - ligneAvant;
    donnees.insert(donnees.end(), {delta, delta ? a : a - colonneAvant, b - a, type, modif});
    ligneAvant = ligne;
    colonneAvant = a;
  };
  const VuesLignes& lignes = Lignes(chemin);
  static const TableMotsCles mots;
  for (std::size_t n = 0; n < lignes.size(); ++n) {
    const std::string_view l = lignes[n];
    const auto ligne = static_cast<std::int32_t>(n);
    const TChampsLigne c = ChampsDe(l);
    if (!c.Lue) continue;
    if (!c.Etiquette.Vide()) {
      // definitions counts lines from 1, this loop from 0.
      auto d = definitions.find(ligne + 1);
      ajoute(ligne, l, c.Etiquette.Debut, c.Etiquette.Fin, d != definitions.end() ? d->second : JetonEtiquette,
             ModificateurDeclaration);
    }
    if (!c.Mot.Vide()) {
      const std::string mot = Majuscules(c.Mot.De(l));
      const int i = mots.Cherche(mot);
      // A word that is no keyword is taken for a macro call, whether or not that macro is defined.
      ajoute(ligne, l, c.Mot.Debut, c.Mot.Fin, i >= 0 && i < NbMnemoniques ? JetonMnemonique : i >= 0 ? JetonDirective : JetonMacro, 0);
    }
    // The operands: names, registers, numbers, strings, parameters.
    for (std::size_t i = c.Operandes.Debut; i < c.Operandes.Fin;) {
      const char x = l[i];
      if (x == '\'' || x == '"') {
        std::size_t fin = l.find(x, i + 1);
        // The closing quote belongs to the token. A string left open, or whose next quote lies
        // beyond the operands, stops where the operands end.
        fin = fin == std::string_view::npos || fin >= c.Operandes.Fin ? c.Operandes.Fin : fin + 1;
        ajoute(ligne, l, i, fin, JetonChaine, 0);
        i = fin;
      } else if (x == '&' || EstDebutIdent(static_cast<unsigned char>(x)) || EstChiffre(static_cast<unsigned char>(x)) || x == '$') {
        std::size_t fin = i + 1;
        while (fin < c.Operandes.Fin && EstCarNom(static_cast<unsigned char>(l[fin]))) ++fin;
        const std::string mot = Majuscules(l.substr(i, fin - i));
        // Stays at -1 for an unknown name, which is then passed over without a token.
        int type = -1;
        // The order settles conflicts: a first digit makes a number even if letters follow, as in
        // 0FFH, and a resolved name wins over a register of the same spelling. Usages are matched
        // by the column where the word starts, counted from 1.
        if (x == '&') type = JetonParametre;
        else if (EstChiffre(static_cast<unsigned char>(x))) type = JetonNombre;
        else if (auto u = usages.find({ligne + 1, static_cast<std::int32_t>(i + 1)}); u != usages.end()) type = u->second;
        else if (EstRegistre(mot)) type = JetonRegistre;
        if (type >= 0) ajoute(ligne, l, i, fin, type, 0);
        i = fin;
      } else {
        ++i;
      }
    }
    // Added last because it stands to the right of the other tokens.
    if (!c.Commentaire.Vide()) ajoute(ligne, l, c.Commentaire.Debut, c.Commentaire.Fin, JetonCommentaire, 0);
  }
  return donnees;
}

json TServeurLsp::JetonsComplets(const json& p) {
  const std::string chemin = CheminDe(p);
  TJetonsEnvoyes& envoyes = jetons_[chemin];
  // Kept with its id as the base of the next JetonsDelta. The counter is shared by all files, so
  // no two results carry the same id.
  envoyes.Donnees = Jetons(chemin);
  envoyes.Id = std::to_string(++prochainIdJetons_);
  return {{"resultId", envoyes.Id}, {"data", envoyes.Donnees}};
}

json TServeurLsp::JetonsDelta(const json& p) {
  const std::string chemin = CheminDe(p);
  auto ancien = jetons_.find(chemin);
  const std::string precedent = p.value("previousResultId", "");
  // Without the exact result the client holds, a difference would corrupt its tokens, so the full
  // list is sent instead. The protocol allows either answer.
  if (ancien == jetons_.end() || ancien->second.Id != precedent) return JetonsComplets(p);
  std::vector<std::int32_t> nouveaux = Jetons(chemin);
  // A reference into the stored result: the edit must be built before that result is replaced
  // below.
  const std::vector<std::int32_t>& vieux = ancien->second.Donnees;
  // One edit: what lies between the common start and the common end.
  std::size_t debut = 0;
  while (debut < vieux.size() && debut < nouveaux.size() && vieux[debut] == nouveaux[debut]) ++debut;
  std::size_t fin = 0;
  // The common end may not reach back into the common start. From 5 5 to 5 5 5, debut is 2 and fin
  // stays 0: the edit inserts one number at 2 and deletes none.
  while (fin < vieux.size() - debut && fin < nouveaux.size() - debut &&
         vieux[vieux.size() - 1 - fin] == nouveaux[nouveaux.size() - 1 - fin])
    ++fin;
  json edits = json::array();
  // False only when both lists are identical, which answers an empty list of edits. The edit may
  // cut through a token's five numbers, as the protocol applies it to the flat array.
  if (debut != vieux.size() || debut != nouveaux.size())
    edits.push_back({{"start", debut},
                     {"deleteCount", vieux.size() - debut - fin},
                     {"data", std::vector<std::int32_t>(nouveaux.begin() + static_cast<std::ptrdiff_t>(debut),
                                                        nouveaux.end() - static_cast<std::ptrdiff_t>(fin))}});
  // The new list becomes the base of the next delta, under a new id even when nothing changed.
  ancien->second.Donnees = std::move(nouveaux);
  ancien->second.Id = std::to_string(++prochainIdJetons_);
  return {{"resultId", ancien->second.Id}, {"edits", edits}};
}

}  // namespace korv::lsp
