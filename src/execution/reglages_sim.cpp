/*
 * Reads and writes the simulator's settings as a text file of bracketed sections, and moves a
 * loaded program to where the settings want it. On reading, a header picks a section reader from a
 * table; that reader adds to the settings, or leaves a reason that becomes a message with the line
 * number. The writer puts out the field order the readers expect, so a change to one side needs
 * the same change in the other. File names inside the settings file's folder are written relative
 * to it and resolved from it when read, so both directions depend on that folder.
 */
#include "execution/reglages_sim.h"

#include <climits>
#include <filesystem>

#include "execution/nombre.h"
#include "socle/fichiers.h"
#include "socle/hexa.h"

namespace korv {

namespace {

namespace fsys = std::filesystem;

constexpr char Separateur = '\t';

// Strips spaces and tabs at both ends; a text made only of them gives an empty string.
std::string Sans(const std::string& t) {
  std::size_t d = 0, f = t.size();
  while (d < f && (t[d] == ' ' || t[d] == '\t')) ++d;
  while (f > d && (t[f - 1] == ' ' || t[f - 1] == '\t')) --f;
  return t.substr(d, f - d);
}

// A number as the assembler writes it (the file writes 0C000H and decimal
// digits); false when it is not one or passes max.
bool LitBorne(const std::string& texte, std::uint64_t max, std::uint64_t& v) {
  return LitNombre(Sans(texte), v) && v <= max;
}

// debut-fin, both addresses.
bool LitPlage(const std::string& texte, TPlageMemoire& plage) {
  const auto tiret = texte.find('-');
  std::uint64_t d, f;
  // The tests run from left to right, so d and f are both set before they are compared. Equal ends
  // are accepted as a range, reversed ones are not.
  if (tiret == std::string::npos || !LitBorne(texte.substr(0, tiret), 0xFFFF, d) ||
      !LitBorne(texte.substr(tiret + 1), 0xFFFF, f) || d > f)
    return false;
  plage = {static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(f)};
  return true;
}

bool LitDrapeau(const std::string& texte, bool& v) {
  const std::string t = Sans(texte);
  if (t != "0" && t != "1") return false;
  v = t == "1";
  return true;
}

// Cuts the line into at most champsMax fields, the last one keeping any further separators: with a
// limit of 2, "a TAB b TAB c" gives "a" and "b TAB c". There is at least one field even for an
// empty line, so callers may read champs[0] without a test.
std::vector<std::string> Decoupe(const std::string& ligne, char separateur, std::size_t champsMax) {
  std::vector<std::string> champs;
  std::size_t debut = 0;
  while (champs.size() + 1 < champsMax) {
    const auto p = ligne.find(separateur, debut);
    if (p == std::string::npos) break;
    champs.push_back(ligne.substr(debut, p - debut));
    debut = p + 1;
  }
  champs.push_back(ligne.substr(debut));
  return champs;
}

// The folder of the settings file as its path writes it, "" for none.
std::string DossierAvecSeparateur(const std::string& fichier) {
  // The slash is kept at the end, so that a comparison by prefix does not take a file of
  // "projet2/" for one of "projet".
  const auto p = fichier.find_last_of('/');
  return p == std::string::npos ? std::string() : fichier.substr(0, p + 1);
}

// A breakpoint's file as the settings file writes it: relative to the file's
// folder when it lies inside it, whole otherwise. A path relative to the
// working folder is made whole first: it comes back whole.
std::string CheminEcrit(const std::string& chemin, const std::string& dossier) {
  auto dedans = [](const std::string& c, const std::string& d) {
    // Strictly longer, so that a path equal to the folder is not cut down to an empty name.
    return c.size() > d.size() && c.compare(0, d.size(), d) == 0;
  };
  if (dossier.empty()) return chemin;
  if (dedans(chemin, dossier)) return chemin.substr(dossier.size());
  if (fsys::path(chemin).is_absolute()) return chemin;
  const std::string absolu = CheminEntier(chemin);
  std::string base = CheminEntier(dossier);
  // The prefix test needs the closing slash, which is added when CheminEntier gives none.
  if (base.empty() || base.back() != '/') base += '/';
  return dedans(absolu, base) ? absolu.substr(base.size()) : absolu;
}

// A breakpoint's file as read: a whole path (with a drive letter on Windows)
// kept, any other from the settings file's folder.
std::string CheminLu(const std::string& chemin, const std::string& dossier) {
  return CheminDepuis(dossier, chemin);
}

// One section's lines read into the settings; false with the number of the
// wrong line (its index among all the lines) and what is wrong.
struct TLecture {
  // Lignes, Dossier and R refer to locals of LitReglages, so a TLecture must not outlive that
  // call.
  const std::vector<std::string>& Lignes;
  const std::string& Dossier;
  TReglagesSim& R;
  // Counted from 0; LitReglages adds 1 for the message.
  std::size_t Ligne = 0;
  std::string Raison;
};

// A key that matches no test is accepted and ignored, so one unknown key does not refuse the file.
// When a key comes twice, the later value replaces the earlier one.
bool LitCleSimulation(TLecture& l, const std::string& cle, const std::string& valeur) {
  std::uint64_t v = 0;
  // Leaves the number in v. The bound passed as max is what makes the narrowing casts below lose
  // nothing, so the two must change together.
  auto nombre = [&](std::uint64_t max, const char* quoi) {
    if (LitBorne(valeur, max, v)) return true;
    l.Raison = std::string(quoi) + " incorrecte : « " + Sans(valeur) + " »";
    return false;
  };
  auto drapeau = [&](bool& d) {
    if (LitDrapeau(valeur, d)) return true;
    l.Raison = cle + " doit valoir 0 ou 1 : « " + Sans(valeur) + " »";
    return false;
  };
  if (cle == "Chargement" || cle == "Entree") {
    if (!nombre(0xFFFF, cle == "Chargement" ? "adresse de chargement" : "adresse d'entrée")) return false;
    (cle == "Chargement" ? l.R.Chargement : l.R.Entree) = static_cast<std::uint16_t>(v);
  } else if (cle == "Console") {
    // The word is tested ahead of the number reader, which would refuse it. The reset drops the
    // port that the settings held until then.
    if (Sans(valeur) == "aucune") {
      l.R.PortConsole.reset();
      return true;
    }
    if (!nombre(0xFF, "port de la console")) return false;
    l.R.PortConsole = static_cast<std::uint8_t>(v);
  } else if (cle == "Horloge") {
    if (!nombre(UINT32_MAX, "fréquence d'horloge")) return false;
    if (v == 0) {
      l.Raison = "fréquence d'horloge nulle";
      return false;
    }
    l.R.Horloge = static_cast<std::uint32_t>(v);
  } else if (cle == "Processeur") {
    const std::string nom = Sans(valeur);
    if (nom != "8085" && nom != "8080") {
      l.Raison = "processeur inconnu (8085 ou 8080) : « " + nom + " »";
      return false;
    }
    l.R.Processeur = nom == "8080" ? ModeleProcesseur::I8080 : ModeleProcesseur::I8085;
  } else if (cle == "CPM") {
    return drapeau(l.R.Cpm);
  } else if (cle == "TempsReel") {
    return drapeau(l.R.TempsReel);
  }
  return true;
}

bool LitSimulation(TLecture& l, const std::string& ligne) {
  // The cut is at the first equals sign; a later one stays in the value.
  const auto egal = ligne.find('=');
  if (egal == std::string::npos) {
    l.Raison = "ligne sans « = » : « " + ligne + " »";
    return false;
  }
  return LitCleSimulation(l, Sans(ligne.substr(0, egal)), ligne.substr(egal + 1));
}

bool LitMemoireMorte(TLecture& l, const std::string& ligne) {
  TPlageMemoire p;
  if (!LitPlage(ligne, p)) {
    l.Raison = "plage de mémoire morte incorrecte : « " + ligne + " »";
    return false;
  }
  l.R.MemoireMorte.push_back(p);
  return true;
}

// fichier TAB ligne TAB seuil TAB actif TAB condition
bool LitPointArret(TLecture& l, const std::string& ligne) {
  // The condition comes last so that it may contain tabs. It may also be left out: four fields are
  // enough.
  const auto champs = Decoupe(ligne, Separateur, 5);
  std::uint64_t numero, seuil;
  bool actif;
  if (champs.size() < 4 || champs[0].empty()) {
    l.Raison = "point d'arrêt incomplet : « " + ligne + " »";
    return false;
  }
  // The bound is that of the int it is cast to, and lines count from 1, so 0 is refused.
  if (!LitBorne(champs[1], INT_MAX, numero) || numero == 0) {
    l.Raison = "numéro de ligne incorrect : « " + champs[1] + " »";
    return false;
  }
  if (!LitBorne(champs[2], UINT32_MAX, seuil)) {
    l.Raison = "nombre de passages incorrect : « " + champs[2] + " »";
    return false;
  }
  if (!LitDrapeau(champs[3], actif)) {
    l.Raison = "état du point d'arrêt incorrect (0 ou 1) : « " + champs[3] + " »";
    return false;
  }
  // Built once all the fields have passed, so a wrong line adds no breakpoint.
  TPointArretSource p;
  p.Fichier = CheminLu(champs[0], l.Dossier);
  p.Ligne = static_cast<int>(numero);
  p.Seuil = static_cast<std::uint32_t>(seuil);
  p.Actif = actif;
  if (champs.size() == 5) p.Condition = champs[4];
  l.R.PointsArret.push_back(std::move(p));
  return true;
}

// debut-fin TAB lecture
bool LitSurveillance(TLecture& l, const std::string& ligne) {
  const auto champs = Decoupe(ligne, Separateur, 2);
  TSurveillanceMemoire s;
  // The flag is optional: with the range alone, Lecture keeps its default.
  if (!LitPlage(champs[0], s.Plage) || (champs.size() == 2 && !LitDrapeau(champs[1], s.Lecture))) {
    l.Raison = "surveillance incorrecte : « " + ligne + " »";
    return false;
  }
  l.R.Surveillances.push_back(s);
  return true;
}

// One test file a line.
bool LitEssai(TLecture& l, const std::string& ligne) {
  l.R.Essais.push_back(CheminLu(Sans(ligne), l.Dossier));
  return true;
}

using LecteurSection = bool (*)(TLecture&, const std::string&);

struct TSection {
  const char* Entete;
  LecteurSection Lecteur;
};
// The headers are compared as whole texts, letter case included. A new section needs its row here
// and its lines in EcritReglages.
constexpr TSection Sections[] = {
    {"[Simulation]", LitSimulation},
    {"[MemoireMorte]", LitMemoireMorte},
    {"[PointsArret]", LitPointArret},
    {"[Surveillances]", LitSurveillance},
    {"[Essais]", LitEssai},
};

// Lines under an unknown header are skipped; a file without any of the
// known headers, or with lines before the first header, is not one.
bool LitLignes(TLecture& l) {
  // A null reader means that the lines are skipped, as after an unknown header. entete records
  // that some header was met, connue that one of them is in the table.
  LecteurSection lecteur = nullptr;
  bool entete = false, connue = false;
  for (l.Ligne = 0; l.Ligne < l.Lignes.size(); ++l.Ligne) {
    const std::string& ligne = l.Lignes[l.Ligne];
    const std::string texte = Sans(ligne);
    if (texte.empty()) continue;
    if (texte[0] == '[') {
      // Cleared at each header, otherwise the lines of an unknown section would go to the reader
      // of the section before it.
      lecteur = nullptr;
      entete = true;
      for (const auto& s : Sections)
        if (texte == s.Entete) lecteur = s.Lecteur, connue = true;
      continue;
    }
    // Leaves l.Ligne on the line that stands before any header, for the tests after the loop and
    // for the message.
    if (!entete) break;
    // The reader gets the line itself and not the trimmed text, so blanks at the ends of a
    // breakpoint's fields are still there.
    if (lecteur && !lecteur(l, ligne)) return false;
  }
  if (entete && connue) return true;
  if (!entete && l.Ligne >= l.Lignes.size()) return true;  // empty: the defaults
  // With headers but no known one, no single line is to blame, so the message names the first.
  l.Ligne = entete ? 0 : l.Ligne;
  l.Raison = "ce n'est pas un fichier de réglages du simulateur";
  return false;
}

}  // namespace

std::uint16_t PlaceProgramme(TProgramme& p, const TReglagesSim& reglages) {
  std::uint16_t entree = p.Entree;
  if (reglages.Chargement) {
    // The shift works modulo 65536, so it also serves to move down: from C000H to 0100H it is
    // 4100H, and an entry at C005H becomes 0105H.
    const auto decalage = static_cast<std::uint16_t>(*reglages.Chargement - p.Chargement);
    for (auto& b : p.Blocs) b.Adresse = static_cast<std::uint16_t>(b.Adresse + decalage);
    entree = static_cast<std::uint16_t>(entree + decalage);
    p.Chargement = *reglages.Chargement;
  }
  // An entry given in the settings is an address in its own right, so the shift is not added to
  // it.
  return reglages.Entree.value_or(entree);
}

std::string CheminReglages(const std::string& projet) { return NomSortie(projet, ".sim"); }

bool LitReglages(const std::string& fichier, TReglagesSim& reglages, std::string& message,
                 ISystemeFichiers& fs) {
  reglages = TReglagesSim{};
  // A project without a settings file is no error: it gets the defaults.
  if (fs.Nature(fichier) == NatureFichier::Absent) return true;
  std::vector<std::string> lignes;
  try {
    lignes = LitFichierTexte(fichier, fs);
  } catch (const ErreurFichier& err) {
    message = err.what();
    return false;
  }
  // Read into a separate object, so that after a wrong line the caller has the defaults and not
  // settings read halfway.
  TReglagesSim lus;
  const std::string dossier = DossierAvecSeparateur(fichier);
  TLecture l{lignes, dossier, lus, 0, {}};
  if (!LitLignes(l)) {
    message = "Fichier " + NomSansRepertoire(fichier) + ", ligne " + std::to_string(l.Ligne + 1) + " : " +
              l.Raison;
    return false;
  }
  reglages = std::move(lus);
  return true;
}

// Builds all the lines before it writes, so when a name is refused by an exception the file on
// disk is still as it was.
void EcritReglages(const std::string& fichier, const TReglagesSim& r, ISystemeFichiers& fs) {
  auto b = [](bool v) { return v ? "1" : "0"; };
  auto plage = [](const TPlageMemoire& p) { return HexaAsm(p.Debut, 4) + "-" + HexaAsm(p.Fin, 4); };
  std::vector<std::string> l = {"[Simulation]"};
  // The two addresses are written only when set; a missing key leaves the program's own on the
  // next reading.
  if (r.Chargement) l.push_back("Chargement=" + HexaAsm(*r.Chargement, 4));
  if (r.Entree) l.push_back("Entree=" + HexaAsm(*r.Entree, 4));
  // Written even without a port, since a missing key would bring back the default instead of no
  // console.
  l.push_back("Console=" + (r.PortConsole ? HexaAsm(*r.PortConsole, 2) : std::string("aucune")));
  l.push_back("Horloge=" + std::to_string(r.Horloge));
  l.push_back(std::string("Processeur=") + (r.Processeur == ModeleProcesseur::I8080 ? "8080" : "8085"));
  l.push_back(std::string("CPM=") + b(r.Cpm));
  l.push_back(std::string("TempsReel=") + b(r.TempsReel));
  l.push_back("[MemoireMorte]");
  for (const auto& p : r.MemoireMorte) l.push_back(plage(p));
  l.push_back("[PointsArret]");
  const std::string dossier = DossierAvecSeparateur(fichier);
  for (const auto& p : r.PointsArret) {
    // A tab in the name would shift the fields after it, and a line end would split the breakpoint
    // over two lines.
    if (p.Fichier.find_first_of("\t\r\n") != std::string::npos)
      throw ErreurFichier("Le fichier " + NomSansRepertoire(fichier) +
                          " ne peut pas noter un point d'arrêt dans " + p.Fichier +
                          " : le nom contient une tabulation ou une fin de ligne");
    std::string condition = p.Condition;
    // Done on a copy, so the settings in memory keep their line ends. Tabs may stay, the condition
    // being the last field.
    for (char& c : condition)
      if (c == '\r' || c == '\n') c = ' ';
    l.push_back(CheminEcrit(p.Fichier, dossier) + Separateur + std::to_string(p.Ligne) + Separateur +
                std::to_string(p.Seuil) + Separateur + b(p.Actif) + Separateur + condition);
  }
  l.push_back("[Surveillances]");
  for (const auto& s : r.Surveillances) l.push_back(plage(s.Plage) + Separateur + b(s.Lecture));
  if (!r.Essais.empty()) l.push_back("[Essais]");
  for (const auto& e : r.Essais) {
    // The name has the line to itself, so unlike a breakpoint's file it may contain a tab.
    if (e.find_first_of("\r\n") != std::string::npos)
      throw ErreurFichier("Le fichier " + NomSansRepertoire(fichier) + " ne peut pas noter le fichier d'essais " +
                          e + " : le nom contient une fin de ligne");
    l.push_back(CheminEcrit(e, dossier));
  }
  EcritFichierTexte(fichier, l, fs);
}

}  // namespace korv
