/*
 * Turns the command line into an OptionsSim, or into the first error met, as a French message.
 * LitOptions walks the arguments, finds each option in the Options table by name or letter, and
 * hands its value to the table's reader, or calls Bascule for a switch. Readers judge one value
 * alone; VerifieEnsemble then judges the options together. Labels are accepted as text and not
 * resolved here. The caller must test Erreur before using the other fields.
 */
#include "korvasm-sim/options.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace korv {

// Written by hand, apart from the Options table: a new option needs an entry in both.
const char* const TexteAideSim =
    "Utilisation : korvasm-sim [OPTIONS] PROGRAMME\n"
    "\n"
    "Exécute un programme 8085 ou 8080 dans le simulateur : un projet (.prj, assemblé\n"
    "d'abord), un fichier Intel HEX (.hex), un binaire brut ou, avec --cpm, un\n"
    "programme CP/M (.com).\n"
    "\n"
    "Options :\n"
    "  --chargement ADR           adresse de chargement d'un binaire (0000H par défaut)\n"
    "  --debut ADR                adresse de départ (par défaut, l'adresse de chargement)\n"
    "  -a, --arret ADR            s'arrêter quand PC atteint ADR (répétable ; une\n"
    "                             étiquette pour un projet)\n"
    "  --max-etats N              s'arrêter après N états T\n"
    "  --rom DEBUT-FIN            mémoire morte de DEBUT à FIN (répétable)\n"
    "  --console PORT             OUT PORT écrit un caractère, IN PORT en lit un\n"
    "  --interruption NOM@ETATS[/PERIODE]\n"
    "                             lever TRAP, RST7.5, RST6.5, RST5.5 ou INTR:n à ETATS\n"
    "                             états T, puis tous les PERIODE états T (répétable ;\n"
    "                             INTR:n seulement sur le 8080)\n"
    "  --processeur 8085|8080     processeur simulé (8085 par défaut)\n"
    "  --horloge MHZ              fréquence pour les temps affichés (3,072 par défaut)\n"
    "  -t, --trace FICHIER        écrire une ligne par instruction exécutée (avec --essais :\n"
    "                             celles du premier cas en échec)\n"
    "  --trace-max TAILLE         arrêter la trace à TAILLE octets (1G par défaut, 0\n"
    "                             sans limite ; suffixes K, M, G : Kio, Mio, Gio) ;\n"
    "                             l'exécution continue\n"
    "  --essais FICHIER           exécuter les cas d'un fichier d'essais (répétable) sur le\n"
    "                             programme, avec les réglages de son projet (.sim)\n"
    "  --junit FICHIER            avec --essais, écrire aussi un rapport JUnit (XML)\n"
    "  --json                     le bilan en JSON sur la sortie standard\n"
    "  --cpm                      programme CP/M : chargé en 0100H, appels système 0, 1,\n"
    "                             2, 6, 9 et 11 servis\n"
    "  -q, --silencieux           n'afficher que les erreurs\n"
    "  -h, --help                 afficher cette aide\n"
    "  -V, --version              afficher la version\n"
    "\n"
    "Les adresses et les nombres s'écrivent comme dans l'assembleur : 0C000H, 49152,\n"
    "0xC000, 1010X, 17Q.\n"
    "\n"
    "Code de sortie : 0 après HLT ou la fin d'un programme CP/M ; 1 après une limite,\n"
    "un point d'arrêt, un appel système non pris en charge, Ctrl+C (ou SIGTERM, SIGHUP)\n"
    "ou un projet en erreur ; 2 pour un fichier illisible ou refusé ; 64 pour une ligne\n"
    "de commande incorrecte. Avec --essais : 0 quand tous les cas réussissent, 1 quand\n"
    "l'un échoue, 2 pour un fichier d'essais illisible ou un cas incompréhensible.\n";

namespace {

// A name cannot start with a digit, which is what tells it from a number: 0C000H is a number, but
// C000H is taken as a label.
bool EstNom(std::string_view t) {
  if (t.empty() || std::isdigit(static_cast<unsigned char>(t[0]))) return false;
  for (char c : t)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '?' && c != '@' &&
        c != '$')
      return false;
  return true;
}

// A false result can leave valeur changed, so callers use it on success alone.
bool LitNombreMax(std::string_view texte, std::uint64_t max, std::uint64_t& valeur) {
  return LitNombre(texte, valeur) && valeur <= max;
}

}  // namespace

// There are three outcomes. A number up to 0FFFFH returns true with adresse set: 0C000H gives
// 49152. A name such as BOUCLE returns true with adresse empty, for the caller to accept or
// refuse. Anything else, such as 10000H, returns false with the reason.
bool LitAdresse(std::string_view texte, std::optional<std::uint16_t>& adresse, std::string& raison) {
  adresse.reset();
  if (EstNom(texte)) return true;
  std::uint64_t v = 0;
  if (!LitNombre(texte, v)) {
    raison = "adresse incorrecte : « " + std::string(texte) + " »";
    return false;
  }
  if (v > 0xFFFF) {
    raison = "adresse hors de 0000H..0FFFFH : « " + std::string(texte) + " »";
    return false;
  }
  adresse = static_cast<std::uint16_t>(v);
  return true;
}

namespace {

// Each option's work on its value; the reason in French when it is wrong.
using Lecteur = bool (*)(OptionsSim&, const std::string&, std::string&);

// For options that take a number and no label: the empty address that LitAdresse returns for a
// name becomes an error here. The target is written on success alone.
bool Adresse16(const std::string& t, std::uint16_t& a, std::string& raison) {
  std::optional<std::uint16_t> v;
  if (!LitAdresse(t, v, raison)) return false;
  if (!v) raison = "adresse incorrecte : « " + t + " »";
  if (v) a = *v;
  return v.has_value();
}

bool LitChargement(OptionsSim& o, const std::string& t, std::string& raison) {
  std::uint16_t a = 0;
  if (!Adresse16(t, a, raison)) return false;
  o.Chargement = a;
  return true;
}

// The address read is dropped: callers store the text itself, whether number or label. This checks
// its form, not that the label exists.
bool LitAdresseOuNom(const std::string& t, std::string& raison) {
  std::optional<std::uint16_t> v;
  return LitAdresse(t, v, raison) && (v || EstNom(t));
}

bool LitDebut(OptionsSim& o, const std::string& t, std::string& raison) {
  if (!LitAdresseOuNom(t, raison)) return false;
  o.Debut = t;
  return true;
}

bool LitArret(OptionsSim& o, const std::string& t, std::string& raison) {
  if (!LitAdresseOuNom(t, raison)) return false;
  o.Arrets.push_back(t);
  return true;
}

// Zero is refused along with unreadable text, under the same message.
bool LitMaxEtats(OptionsSim& o, const std::string& t, std::string& raison) {
  std::uint64_t v = 0;
  if (!LitNombre(t, v) || v == 0) {
    raison = "nombre d'états T incorrect : « " + t + " »";
    return false;
  }
  o.MaxEtats = v;
  return true;
}

bool LitRom(OptionsSim& o, const std::string& t, std::string& raison) {
  // The first dash splits the range: 0-7FFFH gives Debut 0 and Fin 7FFFH.
  const auto tiret = t.find('-');
  TPlage p;
  if (tiret == std::string::npos) {
    raison = "plage attendue sous la forme DEBUT-FIN : « " + t + " »";
    return false;
  }
  // The second bound is read only if the first is good, so the reason speaks of the first wrong
  // one.
  if (!Adresse16(t.substr(0, tiret), p.Debut, raison) || !Adresse16(t.substr(tiret + 1), p.Fin, raison))
    return false;
  // Equal bounds are accepted and make a range of a single address.
  if (p.Fin < p.Debut) {
    raison = "plage vide, la fin précède le début : « " + t + " »";
    return false;
  }
  o.Roms.push_back(p);
  return true;
}

bool LitConsole(OptionsSim& o, const std::string& t, std::string& raison) {
  std::uint64_t v = 0;
  // The bound of 0FFH is what lets the cast below keep the whole value.
  if (!LitNombreMax(t, 0xFF, v)) {
    raison = "port incorrect (0 à 0FFH) : « " + t + " »";
    return false;
  }
  o.Console = static_cast<std::uint8_t>(v);
  return true;
}

// NOM@ETATS[/PERIODE]
bool LitInterruption(OptionsSim& o, const std::string& t, std::string& raison) {
  // The parser called below gives no reason of its own, so the message is set beforehand and
  // cleared on success.
  raison = "interruption attendue sous la forme NOM@ETATS[/PERIODE], NOM étant TRAP, RST7.5, "
           "RST6.5, RST5.5 ou INTR:n (n de 0 à 7) : « " + t + " »";
  TInterruptionProgrammee i;
  // The korv:: prefix selects the parser declared outside this unnamed namespace rather than the
  // option reader of the same name.
  if (!korv::LitInterruption(t, i)) return false;
  o.Interruptions.push_back(i);
  raison.clear();
  return true;
}

bool LitProcesseur(OptionsSim& o, const std::string& t, std::string& raison) {
  if (t == "8085") o.Processeur = ModeleProcesseur::I8085;
  else if (t == "8080") o.Processeur = ModeleProcesseur::I8080;
  else raison = "processeur inconnu (8085 ou 8080) : « " + t + " »";
  // An empty reason stands for success, so the caller must pass in an empty string, as applique
  // does.
  return raison.empty();
}

bool LitFichier(const std::string& t, std::string& raison) {
  if (t.empty()) raison = "nom de fichier attendu";
  return !t.empty();
}

bool LitEssais(OptionsSim& o, const std::string& t, std::string& raison) {
  if (!LitFichier(t, raison)) return false;
  o.Essais.push_back(t);
  return true;
}

bool LitJunit(OptionsSim& o, const std::string& t, std::string& raison) {
  if (!LitFichier(t, raison)) return false;
  o.Junit = t;
  return true;
}

// Accepts a comma or a point. "3,072" is read as 3.072 and kept as "3,072" for display, with the
// digits the user typed rather than a reformatted number.
bool LitHorloge(OptionsSim& o, const std::string& t, std::string& raison) {
  std::string texte = t;
  for (auto& c : texte)
    if (c == ',') c = '.';
  // strtod would also take signs, exponents, hexadecimal, "inf" and "nan", and would stop quietly
  // at a second point. Letting through just digits and one point, in at most 12 characters, rules
  // these out.
  bool bon = !texte.empty() && texte.find_first_not_of("0123456789.") == std::string::npos &&
             texte.find('.') == texte.rfind('.') && texte != "." && texte.size() <= 12;
  const double v = bon ? std::strtod(texte.c_str(), nullptr) : 0;
  // Zero is refused because the run's time is divided by this frequency.
  if (!bon || !(v > 0) || v > 1000) {
    raison = "fréquence incorrecte (en MHz, au plus 1000) : « " + t + " »";
    return false;
  }
  o.HorlogeMhz = v;
  for (auto& c : texte)
    if (c == '.') c = ',';
  o.TexteHorloge = texte;
  return true;
}

bool LitTrace(OptionsSim& o, const std::string& t, std::string& raison) {
  if (!LitFichier(t, raison)) return false;
  o.Trace = t;
  return true;
}

// A size in bytes: decimal digits, then K, M or G (case ignored) for 1024,
// 1024² or 1024³ times as many. False when it is not one or passes 2^64.
bool LitTaille(std::string_view texte, std::uint64_t& octets) {
  // The suffix is a shift in bits: 4K is 4 << 10, which is 4096. Zero means no suffix.
  int decalage = 0;
  if (!texte.empty()) {
    switch (std::toupper(static_cast<unsigned char>(texte.back()))) {
      case 'K': decalage = 10; break;
      case 'M': decalage = 20; break;
      case 'G': decalage = 30; break;
      default: break;
    }
  }
  if (decalage) texte.remove_suffix(1);
  // A suffix alone, such as "K", leaves nothing and is refused. The largest 64-bit number has 20
  // digits, so longer text is refused at once, even if it starts with zeros.
  if (texte.empty() || texte.size() > 20 || texte.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  std::uint64_t v = 0;
  for (char c : texte) {
    const auto chiffre = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since an unsigned overflow would wrap without notice. At
    // 1844674407370955161, a next digit of 5 gives exactly the 64-bit maximum and passes, while 6
    // is refused.
    if (v > (~std::uint64_t{0} - chiffre) / 10) return false;
    v = v * 10 + chiffre;
  }
  // Refuses a value whose high bits the shift would push out: with G, 17179869183 is the largest
  // that fits.
  if (v > (~std::uint64_t{0} >> decalage)) return false;
  octets = v << decalage;
  return true;
}

bool LitTraceMax(OptionsSim& o, const std::string& t, std::string& raison) {
  // LitTaille writes its result on success alone, so a wrong size leaves TraceMax as it was. Zero
  // is accepted and means no limit.
  if (!LitTaille(t, o.TraceMax)) {
    raison = "taille incorrecte (un nombre d'octets, suivi de K, M ou G) : « " + t + " »";
    return false;
  }
  return true;
}

// One option of the command line: its names and how its value is read.
struct TOption {
  // Without the leading dashes, and compared exactly.
  const char* Longue;
  // Zero when the option has no short form.
  char Courte;
  Lecteur Lit;  // null for a switch
};

// The order does not matter, as lookups compare whole names or letters. An entry with a null
// reader must also have its name in Bascule.
const TOption Options[] = {
    {"chargement", 0, LitChargement},     {"debut", 0, LitDebut},
    {"arret", 'a', LitArret},             {"max-etats", 0, LitMaxEtats},
    {"rom", 0, LitRom},                   {"console", 0, LitConsole},
    {"interruption", 0, LitInterruption}, {"horloge", 0, LitHorloge},
    {"processeur", 0, LitProcesseur},     {"essais", 0, LitEssais},
    {"junit", 0, LitJunit},               {"trace", 't', LitTrace},
    {"trace-max", 0, LitTraceMax},        {"json", 0, nullptr},
    {"cpm", 0, nullptr},                  {"silencieux", 'q', nullptr},
    {"help", 'h', nullptr},               {"version", 'V', nullptr},
};

// A name that is not listed here changes nothing and gives no error, so each switch of the table
// needs its line.
void Bascule(OptionsSim& o, const std::string& nom) {
  if (nom == "json") o.Json = true;
  else if (nom == "cpm") o.Cpm = true;
  else if (nom == "silencieux") o.Silencieux = true;
  else if (nom == "help") o.Aide = true;
  else if (nom == "version") o.Version = true;
}

// The whole name must match: abbreviations such as --proc are unknown options.
const TOption* ParNom(std::string_view nom) {
  for (const auto& x : Options)
    if (nom == x.Longue) return &x;
  return nullptr;
}

const TOption* ParLettre(char lettre) {
  // The test of Courte keeps options without a letter from matching a zero character.
  for (const auto& x : Options)
    if (x.Courte && x.Courte == lettre) return &x;
  return nullptr;
}

// The ending must be given in lower case, since only the characters of s are lowered: "JEU.PRJ"
// ends with ".prj".
bool FinitPar(const std::string& s, std::string_view fin) {
  if (s.size() < fin.size()) return false;
  for (std::size_t i = 0; i < fin.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - fin.size() + i])) != fin[i]) return false;
  return true;
}

// What the options say together.
void VerifieEnsemble(OptionsSim& o) {
  // One chain, so the first rule broken gives the one message. An unset Processeur is not equal to
  // I8080, so the last rule applies when the 8080 was asked for on this command line.
  if (o.Programme.empty()) o.Erreur = "aucun programme à exécuter";
  else if (o.Chargement && o.Cpm) o.Erreur = "--chargement ne va pas avec --cpm : un programme CP/M se charge en 0100H";
  else if (o.Chargement && (FinitPar(o.Programme, ".prj") || FinitPar(o.Programme, ".hex")))
    o.Erreur = "--chargement ne vaut que pour un binaire : un projet ou un fichier HEX dit où vont ses octets";
  else if (!o.Junit.empty() && o.Essais.empty())
    o.Erreur = "--junit ne va qu'avec --essais";
  else if (!o.Essais.empty() && (o.Debut || !o.Arrets.empty() || o.MaxEtats || !o.Roms.empty() || o.Console ||
                                 !o.Interruptions.empty() || o.Json))
    o.Erreur = "--essais ne va pas avec --debut, --arret, --max-etats, --rom, --console, --interruption ni "
               "--json : chaque cas dit les siens, sur les réglages du projet (.sim)";
  else if (o.Processeur == ModeleProcesseur::I8080 &&
           std::any_of(o.Interruptions.begin(), o.Interruptions.end(),
                       [](const TInterruptionProgrammee& i) { return i.Ligne != LigneINTR; }))
    o.Erreur = "--interruption : le 8080 n'a que INTR (TRAP, RST7.5, RST6.5 et RST5.5 sont des lignes du 8085)";
}

}  // namespace

// Stops at the first error. Options and the program can come in any order, and the rules about
// their combination wait until everything has been read.
OptionsSim LitOptions(const std::vector<std::string>& args) {
  OptionsSim o;
  std::vector<std::string> positionnels;
  bool finOptions = false;
  // The option found, its name as written, and its value when joined.
  auto applique = [&](const TOption& opt, const std::string& ecrit, const std::string* jointe, std::size_t& i) {
    // A switch refuses a joined value, as in --json=1.
    if (!opt.Lit) {
      if (jointe) o.Erreur = "l'option " + ecrit + " ne prend pas de valeur";
      else Bascule(o, opt.Longue);
      return;
    }
    std::string valeur;
    // A joined value wins; otherwise the next argument is taken, even if it starts with a dash:
    // "--trace -q" names the file "-q". As i belongs to the caller's loop, ++i also keeps that
    // argument from being read again as an option.
    if (jointe) valeur = *jointe;
    else if (i + 1 < args.size()) valeur = args[++i];
    else {
      o.Erreur = "l'option " + ecrit + " attend une valeur";
      return;
    }
    std::string raison;
    if (!opt.Lit(o, valeur, raison)) o.Erreur = ecrit + " : " + raison;
  };
  for (std::size_t i = 0; i < args.size() && o.Erreur.empty(); ++i) {
    const std::string& a = args[i];
    // A lone "-", an empty argument and everything after "--" count as positional, so a program
    // whose name starts with a dash can be given after "--".
    if (finOptions || a == "-" || a.empty() || a[0] != '-') {
      positionnels.push_back(a);
    } else if (a == "--") {
      finOptions = true;
    } else if (a.compare(0, 2, "--") == 0) {
      const auto egal = a.find('=');
      // For --rom=0-7FFFH the sign is at index 5, so the name is the 3 characters "rom" and the
      // rest is the value.
      const std::string nom = a.substr(2, egal == std::string::npos ? std::string::npos : egal - 2);
      // Empty both without a sign and for "--trace=". The pointer passed below tells them apart:
      // null means the next argument is to be used, while an empty joined value goes to the reader
      // as it is.
      const std::string jointe = egal == std::string::npos ? "" : a.substr(egal + 1);
      const TOption* opt = ParNom(nom);
      if (!opt) o.Erreur = "option inconnue : --" + nom;
      else applique(*opt, "--" + nom, egal == std::string::npos ? nullptr : &jointe, i);
    } else {
      // Letters can be grouped: -qtsortie.txt turns on quiet mode, then gives "sortie.txt" to -t,
      // while -qt takes the next argument.
      for (std::size_t k = 1; k < a.size() && o.Erreur.empty(); ++k) {
        const TOption* opt = ParLettre(a[k]);
        if (!opt) {
          o.Erreur = std::string("option inconnue : -") + a[k];
          break;
        }
        const std::string reste = a.substr(k + 1);
        // The rest of the group is a value just for an option that takes one; after a switch it is
        // more letters.
        applique(*opt, std::string("-") + a[k], opt->Lit && !reste.empty() ? &reste : nullptr, i);
        // The rest of the group was used as the value, so it must not be read as letters.
        if (opt->Lit) break;
      }
    }
  }
  // Help and version return before the checks below, so they work without a program. An error met
  // among the arguments still goes back with them.
  if (!o.Erreur.empty() || o.Aide || o.Version) return o;
  if (positionnels.size() > 1) {
    o.Erreur = "un seul programme à la fois : « " + positionnels[1] + " » en trop";
    return o;
  }
  if (!positionnels.empty()) o.Programme = positionnels[0];
  VerifieEnsemble(o);
  return o;
}

}  // namespace korv
