/*
 * Reads and writes assembler project files, plain text split into sections headed by lines such as
 * [Sources], and copies the assembler options between TContexteAsm and OptionsAsm. EcritProjet
 * lays down the sections that ChargeProjet finds again through LitSection, and both use the
 * ClesOptions table for the option lines. Loading fills a Projet the caller already holds, once
 * the file has been read and its product line accepted. Paths stay as the file writes them until
 * CheminsDuSysteme converts them in a separate step.
 */
#include "projet/projet.h"

#include <algorithm>

#include <cctype>

#include "socle/fichiers.h"

namespace korv {

// The values are matched to the fields of OptionsAsm by position. They are all bool, so a field
// moved in the struct but not here would swap options without a compile error.
OptionsAsm OptionsDe(const TContexteAsm& c) {
  return {c.GenListing, c.GenCompKorv, c.GenSymEmu, c.EnregMsg, c.SyntaxeKorv, c.GenEprom,
          c.GenHex};
}

void AppliqueOptions(TContexteAsm& c, const OptionsAsm& o) {
  c.GenListing = o.GenListing;
  c.GenCompKorv = o.GenCompKorv;
  c.GenSymEmu = o.GenSymEmu;
  c.EnregMsg = o.EnregMsg;
  c.SyntaxeKorv = o.SyntaxeKorv;
  c.GenEprom = o.GenEprom;
  c.GenHex = o.GenHex;
}

namespace {

std::vector<std::string> LignesUtf8(const std::string& fichier,
                                    ISystemeFichiers& fs = Disque()) {
  return LitFichierTexte(fichier, fs);
}

struct CleOption {
  const char* Cle;
  bool OptionsAsm::*Champ;
};
// Pointers to members tie a key to its field, so one row serves both EcritProjet and ChargeProjet.
// No key may be the beginning of another, since loading matches them by prefix.
constexpr CleOption ClesOptions[] = {
    {"GenereList", &OptionsAsm::GenListing},   {"GenereKorv", &OptionsAsm::GenCompKorv},
    {"GenereSymEmu", &OptionsAsm::GenSymEmu},  {"EnregMsg", &OptionsAsm::EnregMsg},
    {"SyntaxeKorv", &OptionsAsm::SyntaxeKorv}, {"GenereEprom", &OptionsAsm::GenEprom},
    {"GenereHex", &OptionsAsm::GenHex}};

bool CommencePar(const std::string& s, const std::string& debut) {
  // compare cuts the range at the end of s, so a line shorter than the prefix is unequal and does
  // not throw.
  return s.compare(0, debut.size(), debut) == 0;
}

// Integer as the option lines write it: sign and decimal digits, or "$",
// "0x", "0X" and hexadecimal digits.
bool LitEntier(std::string t, long long& v) {
  std::size_t d = 0, f = t.size();
  while (d < f && static_cast<unsigned char>(t[d]) <= 32) ++d;
  while (f > d && static_cast<unsigned char>(t[f - 1]) <= 32) --f;
  t = t.substr(d, f - d);
  int base = 10;
  std::size_t i = 0;
  bool negatif = false;
  // The sign comes before the base prefix: "-$10" gives -16.
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) negatif = t[i++] == '-';
  if (t.compare(i, 1, "$") == 0) base = 16, i += 1;
  else if (t.compare(i, 2, "0x") == 0 || t.compare(i, 2, "0X") == 0) base = 16, i += 2;
  // Refuses an empty text, a lone sign and a prefix without digits; v has not been written at this
  // point.
  if (i >= t.size()) return false;
  v = 0;
  for (; i < t.size(); ++i) {
    int c = static_cast<unsigned char>(t[i]);
    int chiffre = std::isdigit(c) ? c - '0'
                  : base == 16 && std::isxdigit(c) ? std::toupper(c) - 'A' + 10
                                                    : -1;
    if (chiffre < 0) return false;
    v = v * base + chiffre;
    // Tested after each digit, which keeps v far below the limit of long long however long the
    // text is. The bound applies to the magnitude, so negative values go down to -0xFFFFFFFF.
    if (v > 0xFFFFFFFFll) return false;
  }
  if (negatif) v = -v;
  return true;
}

}  // namespace

std::vector<std::string> LitSection(const std::vector<std::string>& lignes,
                                    const std::string& entete) {
  std::vector<std::string> section;
  std::size_t i = 0;
  while (i < lignes.size() && lignes[i] != entete) ++i;
  // Steps over the header, then stops at an empty line or the next header. When the header was not
  // found, i is already past the end and the section stays empty.
  for (++i; i < lignes.size() && !lignes[i].empty() && lignes[i][0] != '['; ++i)
    section.push_back(lignes[i]);
  return section;
}

std::vector<std::string> LitSection(const std::string& fichier, const std::string& entete) {
  try {
    return LitSection(LignesUtf8(fichier), entete);
  } catch (const ErreurFichier&) {
    return {};
  }
}

void EcritProjet(const std::string& fichier, const Projet& p) {
  auto b = [](bool v) { return v ? "1" : "0"; };
  // The product line carries the word "Assembleur" that ChargeProjet looks for.
  std::vector<std::string> l = {"[Produit]", "Produit=Assembleur", "[Sources]"};
  l.insert(l.end(), p.Sources.begin(), p.Sources.end());
  l.push_back("[Binaire]");
  l.push_back(p.Destination);
  l.push_back("[Options]");
  for (const auto& c : ClesOptions) l.push_back(std::string(c.Cle) + "=" + b(p.Options.*c.Champ));
  l.push_back("[Chemins]");
  l.push_back("Sources=" + p.CheminSources);
  l.push_back("Inclus=" + p.CheminInclus);
  EcritFichierTexte(fichier, l);
}

ResultatChargement ChargeProjet(const std::string& fichier, Projet& p, std::string& message,
                                ISystemeFichiers& fs) {
  std::vector<std::string> lignes;
  try {
    lignes = LignesUtf8(fichier, fs);
  } catch (const ErreurFichier& err) {
    message = err.what();
    return ResultatChargement::Illisible;
  }
  // A file without a product section is accepted; only a section whose first line lacks
  // "Assembleur" is refused. This comes before the first write to p, so a refusal leaves it
  // untouched.
  auto produit = LitSection(lignes, "[Produit]");
  if (!produit.empty() && produit[0].find("Assembleur") == std::string::npos) {
    message = NomSansRepertoire(fichier) + " n'est pas un projet pour l'assembleur";
    return ResultatChargement::PasUnProjet;
  }
  p.Sources = LitSection(lignes, "[Sources]");
  auto binaire = LitSection(lignes, "[Binaire]");
  if (!binaire.empty()) p.Destination = binaire[0];
  for (const auto& ligne : LitSection(lignes, "[Options]")) {
    for (const auto& c : ClesOptions) {
      if (!CommencePar(ligne, c.Cle)) continue;
      auto egal = ligne.find('=');
      long long v;
      // A line without "=" is tried whole and fails on the letters of its key. A value that is not
      // a number leaves the option as it was, while a number other than 1 clears it:
      // "GenereHex=$1" sets, "GenereHex=2" clears.
      if (LitEntier(egal == std::string::npos ? ligne : ligne.substr(egal + 1), v))
        p.Options.*c.Champ = v == 1;
    }
  }
  for (const auto& ligne : LitSection(lignes, "[Chemins]")) {
    auto egal = ligne.find('=');
    // A line without "=" is skipped, but "Inclus=" with nothing after it sets an empty path.
    if (egal == std::string::npos) continue;
    if (CommencePar(ligne, "Sources")) p.CheminSources = ligne.substr(egal + 1);
    else if (CommencePar(ligne, "Inclus")) p.CheminInclus = ligne.substr(egal + 1);
  }
  return ResultatChargement::Charge;
}

std::string CheminLu(std::string chemin) {
#ifndef _WIN32
  std::replace(chemin.begin(), chemin.end(), '\\', '/');
#endif
  return chemin;
}

void CheminsDuSysteme(Projet& projet) {
  for (auto& source : projet.Sources) source = CheminLu(std::move(source));
  projet.Destination = CheminLu(std::move(projet.Destination));
  projet.CheminSources = CheminLu(std::move(projet.CheminSources));
  projet.CheminInclus = CheminLu(std::move(projet.CheminInclus));
}

}  // namespace korv
