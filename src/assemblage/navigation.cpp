/*
 * Answers questions about names by scanning, from first to last, the lists that a run recorded in
 * TReferences, and by reading a source line for the name under a column. Searches for an exact
 * name or path first turn it into its table index and then compare integers; a text the table
 * lacks gives a negative index, which matches nothing. Results are positions in the recorded
 * lists, so they hold only while those lists stay unchanged. UsagesDe follows a qualified name
 * through DefinitionsDe, and DefinitionPreferee chooses among positions such as DefinitionsDe
 * returns.
 */
#include "assemblage/navigation.h"

#include <algorithm>
#include <unordered_set>

#include "lecture/expression.h"
#include "lecture/scanner.h"
#include "socle/symboles.h"

namespace korv {

namespace {

// Shared by PlanDuFichier and NomsContenant, so that both leave out the same entries.
bool Lisible(const TDefinition& d) {
  return d.Genre != TGenreDefinition::Publique && d.GenreCorps == TGenreCorps::Aucun;
}

// The end of the string opened at i (past its closing quote, or the line's end).
std::size_t FinChaine(std::string_view ligne, std::size_t i) {
  // Only the character that opened the string closes it, so an apostrophe between double quotes is
  // passed over. In 'A''B' the second quote ends one string and the third opens another, so the
  // caller covers the text in two steps.
  const char quote = ligne[i];
  std::size_t j = ligne.find(quote, i + 1);
  return j == std::string_view::npos ? ligne.size() : j + 1;
}

}  // namespace

std::vector<std::int32_t> DefinitionsDe(const TReferences& refs, std::string_view nom) {
  const std::string maj = Majuscules(nom);
  const std::int32_t complet = refs.Noms.Trouve(maj);
  // For "MOD:NOM", split at the last colon, module becomes the index of MOD and simple that of
  // NOM. An unknown MOD sets simple to -1, otherwise NOM would match in every module. A plain name
  // keeps module at -1 and simple equal to complet.
  std::int32_t module = -1, simple = complet;
  if (auto p = maj.rfind(':'); p != std::string::npos) {
    module = refs.Noms.Trouve(maj.substr(0, p));
    simple = module < 0 ? -1 : refs.Noms.Trouve(maj.substr(p + 1));
  }
  std::vector<std::int32_t> r;
  for (std::size_t k = 0; k < refs.Definitions.size(); ++k) {
    const TDefinition& d = refs.Definitions[k];
    const bool trouvee =
        (complet >= 0 && d.IndNomComplet == complet) ||
        (simple >= 0 && d.IndNom == simple && (module < 0 || d.IndModule == module));
    if (trouvee) r.push_back(static_cast<std::int32_t>(k));
  }
  return r;
}

std::vector<std::int32_t> UsagesDe(const TReferences& refs, std::string_view nom) {
  std::vector<std::int32_t> r;
  const std::string maj = Majuscules(nom);
  if (maj.find(':') == std::string::npos) {
    const std::int32_t n = refs.Noms.Trouve(maj);
    for (std::size_t k = 0; n >= 0 && k < refs.Usages.size(); ++k)
      if (refs.Usages[k].IndNom == n) r.push_back(static_cast<std::int32_t>(k));
    return r;
  }
  // Uses are compared by the full name they were resolved to, not by their written text, so a use
  // written plain still counts for a qualified name.
  std::unordered_set<std::int32_t> resolus;
  for (std::int32_t d : DefinitionsDe(refs, maj))
    resolus.insert(refs.Definitions[static_cast<std::size_t>(d)].IndNomComplet);
  for (std::size_t k = 0; k < refs.Usages.size(); ++k)
    if (resolus.count(refs.Usages[k].IndNomResolu)) r.push_back(static_cast<std::int32_t>(k));
  return r;
}

std::vector<std::int32_t> PlanDuFichier(const TReferences& refs, std::string_view chemin) {
  std::vector<std::int32_t> r;
  const std::int32_t f = refs.Fichiers.Trouve(std::string(chemin));
  for (std::size_t k = 0; f >= 0 && k < refs.Definitions.size(); ++k) {
    const TDefinition& d = refs.Definitions[k];
    if (d.IndFichier == f && Lisible(d)) r.push_back(static_cast<std::int32_t>(k));
  }
  // Recording order need not be line order; the stable sort keeps it among definitions that share
  // a line.
  std::stable_sort(r.begin(), r.end(), [&](std::int32_t a, std::int32_t b) {
    return refs.Definitions[static_cast<std::size_t>(a)].Ligne <
           refs.Definitions[static_cast<std::size_t>(b)].Ligne;
  });
  return r;
}

std::vector<std::int32_t> NomsContenant(const TReferences& refs, std::string_view fragment) {
  const std::string maj = Majuscules(fragment);
  // Each name is tested once, however many definitions share it.
  std::vector<std::int8_t> contient(refs.Noms.Textes.size(), -1);
  std::vector<std::int32_t> r;
  for (std::size_t k = 0; k < refs.Definitions.size(); ++k) {
    const TDefinition& d = refs.Definitions[k];
    // The IndNom test must come before the table access below, where a negative index would become
    // a huge position.
    if (!Lisible(d) || d.Refusee || d.IndNom < 0) continue;
    auto& c = contient[static_cast<std::size_t>(d.IndNom)];
    if (c < 0) c = refs.Noms[d.IndNom].find(maj) != std::string::npos;
    if (c) r.push_back(static_cast<std::int32_t>(k));
  }
  return r;
}

std::int32_t UsageA(const TReferences& refs, std::string_view chemin, std::int32_t ligne,
                    std::int32_t colonne) {
  const std::int32_t f = refs.Fichiers.Trouve(std::string(chemin));
  for (std::size_t k = 0; f >= 0 && k < refs.Usages.size(); ++k) {
    const TUsage& u = refs.Usages[k];
    // A three-character name at column 10 covers columns 10 to 12. A use whose Colonne is zero or
    // less has no usable place and is passed over.
    if (u.IndFichier != f || u.Ligne != ligne || u.Colonne <= 0 || colonne < u.Colonne) continue;
    if (colonne < u.Colonne + static_cast<std::int32_t>(refs.Noms[u.IndNom].size()))
      return static_cast<std::int32_t>(k);
  }
  return -1;
}

std::int32_t InclusionA(const TReferences& refs, std::string_view chemin, std::int32_t ligne) {
  const std::int32_t f = refs.Fichiers.Trouve(std::string(chemin));
  for (std::size_t k = 0; f >= 0 && k < refs.Inclusions.size(); ++k)
    if (refs.Inclusions[k].IndFichier == f && refs.Inclusions[k].Ligne == ligne)
      return static_cast<std::int32_t>(k);
  return -1;
}

TNomEnColonne NomALaColonne(std::string_view ligne, std::int32_t colonne) {
  // Column 0 wraps to a huge position here, and the range test rejects it before any character is
  // read.
  const auto cible = static_cast<std::size_t>(colonne - 1);
  if (colonne < 1 || cible >= ligne.size()) return {};
  // The line is read from its start, token by token, as the scanner reads
  // it, up to the token that covers the column.
  for (std::size_t i = 0; i <= cible;) {
    // In "  MVI A,5", column 4 gives cible 3: the two blanks are stepped over, the name at i = 2
    // runs to fin = 5, and the result is Debut 3 with "MVI".
    const auto c = static_cast<unsigned char>(ligne[i]);
    std::size_t fin = i + 1;
    if (EstDebutIdent(c)) {
      while (fin < ligne.size() && EstCarNom(static_cast<unsigned char>(ligne[fin]))) ++fin;
      // The & was already passed as a one-character token, hence the look back. The name after it
      // still moves i past its end, so the loop stops and the result is empty.
      const bool parametre = i > 0 && ligne[i - 1] == '&';
      if (cible < fin && !parametre)
        return {static_cast<std::int32_t>(i) + 1, std::string(ligne.substr(i, fin - i))};
    } else if (EstChiffre(c)) {
      while (fin < ligne.size() && EstCarNombre(static_cast<unsigned char>(ligne[fin]))) ++fin;
    } else if (c == '\'' || c == '"') {
      fin = FinChaine(ligne, i);
    } else if (EstDebutCommentaire(c)) {
      // The column is at or past the start of the comment. A comment character inside a string
      // does not get here, because the string is passed over whole.
      return {};
    }
    i = fin;
  }
  return {};
}

std::int32_t DefinitionPreferee(const TReferences& refs, const std::vector<std::int32_t>& defs,
                                const std::string& cheminEnreg) {
  const std::int32_t fichier = refs.Fichiers.Trouve(cheminEnreg);
  std::int32_t meilleure = -1, rangMeilleure = 0;
  for (std::int32_t k : defs) {
    const TDefinition& d = refs.Definitions[static_cast<std::size_t>(k)];
    // This also keeps an entry without a file from matching fichier when the current path is
    // unknown and both are negative.
    if (d.IndFichier < 0) continue;
    // Lower is better: an accepted definition of the name, then one in this
    // file.
    const std::int32_t rang = (d.Genre == TGenreDefinition::Publique ? 4 : 0) +
                              (d.Refusee ? 2 : 0) + (d.IndFichier == fichier ? 0 : 1);
    // An accepted definition in another file (1) beats a refused one here (2), and a PUBLIC line
    // here (4) loses even to a refused definition elsewhere (3). The strict comparison keeps the
    // earlier entry of defs on a tie.
    if (meilleure < 0 || rang < rangMeilleure) meilleure = k, rangMeilleure = rang;
  }
  return meilleure;
}

std::string_view NomGenreDefinition(TGenreDefinition genre) {
  // The views point at literals, so callers may keep them.
  switch (genre) {
    case TGenreDefinition::Etiquette: return "étiquette";
    case TGenreDefinition::Constante: return "constante";
    case TGenreDefinition::Macro: return "macro";
    case TGenreDefinition::Structure: return "structure";
    case TGenreDefinition::Champ: return "champ";
    case TGenreDefinition::Publique: return "nom public";
  }
  return {};
}

}  // namespace korv
