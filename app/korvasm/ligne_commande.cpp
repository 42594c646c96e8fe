/*
 * Turns the program's arguments into a LigneCommande. Long names are mapped to the short letters,
 * so both spellings share one path: a letter leads either to a flag to raise or to a string to
 * fill. Reading stops at the first error, and the text left in Erreur is the only sign of it, so
 * the caller must look there before using the other fields. The arguments that are not options are
 * then taken as one project file or as a list of sources.
 */
#include "korvasm/ligne_commande.h"

namespace korv {

const char* const TexteAide =
    "Utilisation : korvasm [-g] [-q] [-M FICHIER] PROJET.prj\n"
    "              korvasm [OPTIONS] -o DESTINATION SOURCE.asm [SOURCE.asm ...]\n"
    "\n"
    "Assemble un programme 8085 pour le Korvel et écrit le fichier binaire.\n"
    "\n"
    "Options :\n"
    "  -l, --listing               écrire le listing (.lst)\n"
    "  -k, --korvel                donner au binaire le format de fichier Korvel\n"
    "  -s, --symboles              écrire les symboles pour l'émulateur (_sym.txt)\n"
    "  -m, --messages              enregistrer les messages (_msg.txt)\n"
    "  -K, --syntaxe-korvel        accepter la syntaxe Korvel (DATA, IND, RES, PUSH A, POP A)\n"
    "  -e, --eprom                 compléter le binaire à la taille d'une eprom\n"
    "  -x, --hex                   écrire un fichier Intel HEX (.hex)\n"
    "  -S, --chemin-sources LISTE  répertoires des modules (séparés par « ; »)\n"
    "  -I, --chemin-inclus LISTE   répertoires des fichiers inclus (séparés par « ; »)\n"
    "  -o, --sortie FICHIER        fichier binaire à produire\n"
    "  -g, --format-gnu            erreurs sur l'erreur standard, sous la forme\n"
    "                              FICHIER:LIGNE: erreur: TEXTE\n"
    "  -q, --silencieux            n'afficher que les erreurs\n"
    "  -M, --dependances FICHIER   écrire une règle make : les sorties dépendent\n"
    "                              de chaque fichier lu\n"
    "  -h, --help                  afficher cette aide\n"
    "  -V, --version               afficher la version\n"
    "\n"
    "Code de sortie : 0 sans erreur, 1 avec erreurs, 2 après une erreur fatale ou\n"
    "un fichier illisible ou impossible à écrire, 64 pour une ligne de commande incorrecte.\n";

namespace {

// Only `s` is lowered, so `fin` must be given in lower case: "TEST.PRJ" ends with ".prj".
bool FinitPar(const std::string& s, const std::string& fin) {
  if (s.size() < fin.size()) return false;
  for (std::size_t i = 0; i < fin.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - fin.size() + i])) != fin[i])
      return false;
  return true;
}

// Null means that the letter is no plain flag; `applique` then tries Valeur. The pointer goes into
// `lc`.
bool* Drapeau(LigneCommande& lc, char lettre) {
  OptionsAsm& o = lc.Projet.Options;
  switch (lettre) {
    case 'g': return &lc.FormatGnu;
    case 'q': return &lc.Silencieux;
    case 'l': return &o.GenListing;
    case 'k': return &o.GenCompKorv;
    case 's': return &o.GenSymEmu;
    case 'm': return &o.EnregMsg;
    case 'K': return &o.SyntaxeKorv;
    case 'e': return &o.GenEprom;
    case 'x': return &o.GenHex;
    default: return nullptr;
  }
}

// A non-null result also serves as the test that an option takes a value, so a letter added here
// at once accepts one after "=" or joined to its short form.
std::string* Valeur(LigneCommande& lc, char lettre) {
  switch (lettre) {
    case 'S': return &lc.Projet.CheminSources;
    case 'I': return &lc.Projet.CheminInclus;
    case 'o': return &lc.Projet.Destination;
    case 'M': return &lc.FichierDependances;
    default: return nullptr;
  }
}

// Names match whole and with their case; 0 stands for an unknown one.
char LettreLongue(const std::string& nom) {
  static const std::pair<const char*, char> Longues[] = {
      {"listing", 'l'},        {"korvel", 'k'},        {"symboles", 's'},
      {"messages", 'm'},       {"syntaxe-korvel", 'K'}, {"eprom", 'e'},
      {"hex", 'x'},            {"chemin-sources", 'S'}, {"chemin-inclus", 'I'},
      {"sortie", 'o'},         {"help", 'h'},           {"version", 'V'},
      {"format-gnu", 'g'},     {"silencieux", 'q'},    {"dependances", 'M'}};
  for (const auto& [n, l] : Longues)
    if (nom == n) return l;
  return 0;
}

}  // namespace

LigneCommande LitLigneCommande(const std::vector<std::string>& args) {
  LigneCommande lc;
  std::vector<std::string> positionnels;
  bool destination = false;
  // `i` comes by reference: taking the next argument as the value moves the main loop past it.
  // `valeurJointe` is null when no value is attached.
  auto applique = [&](char lettre, const std::string& affiche, std::size_t& i,
                      const std::string* valeurJointe) -> bool {
    if (lettre == 'h') return lc.Aide = true;
    if (lettre == 'V') return lc.Version = true;
    if (bool* d = Drapeau(lc, lettre)) return *d = true;
    std::string* v = Valeur(lc, lettre);
    if (!v) {
      lc.Erreur = "option inconnue : " + affiche;
      return false;
    }
    if (valeurJointe) {
      *v = *valeurJointe;
    } else if (i + 1 < args.size()) {
      *v = args[++i];
    } else {
      lc.Erreur = "l'option " + affiche + " attend une valeur";
      return false;
    }
    if (lettre == 'o') destination = true;
    // An empty name, as in "--dependances=", would later read as no rule asked for.
    if (lettre == 'M' && v->empty()) {
      lc.Erreur = "l'option " + affiche + " attend un nom de fichier";
      return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < args.size() && lc.Erreur.empty(); ++i) {
    const std::string& a = args[i];
    // A bare "--" is too short for this branch and ends as an unknown option; a bare "-" is kept
    // as a positional.
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      auto egal = a.find('=');
      // "--sortie=a.bin" has its "=" at 8, so 6 characters from 2 give "sortie".
      std::string nom = a.substr(2, egal == std::string::npos ? std::string::npos : egal - 2);
      std::string jointe = egal == std::string::npos ? "" : a.substr(egal + 1);
      char l = LettreLongue(nom);
      if (!l) lc.Erreur = "option inconnue : " + a;
      else if (egal != std::string::npos && !Valeur(lc, l))
        lc.Erreur = "l'option --" + nom + " ne prend pas de valeur";
      else applique(l, "--" + nom, i, egal == std::string::npos ? nullptr : &jointe);
    } else if (a.size() > 1 && a[0] == '-') {
      // Letters may be grouped: "-gqoa.bin" raises g and q, then o takes "a.bin". In "-go a.bin"
      // nothing follows o, so it takes the next argument.
      for (std::size_t k = 1; k < a.size() && lc.Erreur.empty(); ++k) {
        std::string reste = a.substr(k + 1);
        bool prendValeur = Valeur(lc, a[k]) != nullptr;
        applique(a[k], std::string("-") + a[k], i, prendValeur && !reste.empty() ? &reste : nullptr);
        // The rest of the group was the value, not more letters.
        if (prendValeur) break;
      }
    } else {
      positionnels.push_back(a);
    }
  }
  // Help and version need no files, so they return before the checks on them.
  if (!lc.Erreur.empty() || lc.Aide || lc.Version) return lc;
  // With -o given, even a lone .prj file counts as a source.
  if (positionnels.size() == 1 && FinitPar(positionnels[0], ".prj") && !destination) {
    lc.FichierProjet = positionnels[0];
  } else if (positionnels.empty()) {
    lc.Erreur = "aucun fichier source";
  } else if (!destination) {
    lc.Erreur = "aucun fichier destination (option -o)";
  } else {
    lc.Projet.Sources = positionnels;
  }
  return lc;
}

}  // namespace korv
