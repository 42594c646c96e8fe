/*
 * Turns the arguments of a launch request into a TLancement, then into a loaded program with its
 * final settings. LitLancement comes first: it resolves the paths, reads the settings file and
 * lays the attributes over it. ChargeLancement takes that result, loads or assembles the program,
 * and only then resolves the start address, since a label needs the program's symbols. A wrong
 * attribute ends the reading with false and a French reason, while an unreadable settings file
 * only leaves a warning.
 */
#include "protocole/dap/lancement.h"

#include <cmath>
#include <filesystem>
#include <memory>

#include "execution/nombre.h"
#include "modele/chargement_projet.h"
#include "projet/projet.h"
#include "socle/fichiers.h"
#include "socle/symboles.h"

namespace korv::dap {

namespace {

using nlohmann::json;

// An attribute's value as text: a string as it is, a number in decimal.
bool Texte(const json& v, std::string& texte) {
  // A negative or fractional number is refused, and texte is then left as it was.
  if (v.is_string()) texte = v.get<std::string>();
  else if (v.is_number_integer() && v.get<std::int64_t>() >= 0) texte = std::to_string(v.get<std::int64_t>());
  else return false;
  return true;
}

// Numbers and strings both pass through text, so they meet the same limit: 65535 is taken, 65536
// refused. The address is written only on success.
bool LitAdresse(const json& v, std::uint16_t& adresse) {
  std::string t;
  std::uint64_t n = 0;
  if (!Texte(v, t) || !LitNombre(t, n) || n > 0xFFFF) return false;
  adresse = static_cast<std::uint16_t>(n);
  return true;
}

// The first dash splits the text: "0F000H-0FFFFH" gives F000H and FFFFH. Equal ends make a range
// of one address and reversed ends are refused, but plage may already be partly written when the
// result is false.
bool LitPlage(const json& v, TPlageMemoire& plage) {
  if (!v.is_string()) return false;
  const std::string t = v.get<std::string>();
  const auto tiret = t.find('-');
  return tiret != std::string::npos && LitAdresse(t.substr(0, tiret), plage.Debut) &&
         LitAdresse(t.substr(tiret + 1), plage.Fin) && plage.Debut <= plage.Fin;
}

// MHz, as a number or as text with a decimal comma or point.
bool LitHorloge(const json& v, std::uint32_t& hertz) {
  double mhz = 0;
  if (v.is_number()) {
    mhz = v.get<double>();
  } else if (v.is_string()) {
    std::string t = v.get<std::string>();
    for (char& c : t)
      if (c == ',') c = '.';
    std::size_t fin = 0;
    // stod throws when the text begins with no number or the value is out of range; both count as
    // a wrong frequency.
    try {
      mhz = std::stod(t, &fin);
    } catch (const std::exception&) {
      return false;
    }
    // stod stops at the first character it cannot use: "3.072 MHz" leaves fin at 5 of 9, and is
    // refused rather than cut short.
    if (fin != t.size()) return false;
  } else {
    return false;
  }
  // Checked before the conversion, so that the result fits 32 bits and is not zero: the bounds
  // give 1000 and 1000000000 hertz, and 3.072 gives 3072000.
  if (!std::isfinite(mhz) || mhz < 0.001 || mhz > 1000) return false;
  hertz = static_cast<std::uint32_t>(std::lround(mhz * 1e6));
  return true;
}

// An absent or null attribute is a success that leaves valeur alone, so the caller's default or
// the settings file's value stands.
bool LitBooleen(const json& arguments, const char* nom, bool& valeur, std::string& erreur) {
  const auto it = arguments.find(nom);
  if (it == arguments.end() || it->is_null()) return true;
  if (!it->is_boolean()) {
    erreur = std::string("« ") + nom + " » doit valoir true ou false";
    return false;
  }
  valeur = it->get<bool>();
  return true;
}

// The attributes that override the settings, each with its reader.
bool LitReglagesLancement(const json& a, TLancement& l, std::string& erreur) {
  // The settings are changed in place: attributes read before a wrong one stay applied when the
  // result is false.
  TReglagesSim& r = l.Reglages;
  if (auto it = a.find("chargement"); it != a.end() && !it->is_null()) {
    std::uint16_t adresse = 0;
    if (!LitAdresse(*it, adresse)) {
      erreur = "« chargement » : une adresse de 0000H à 0FFFFH est attendue";
      return false;
    }
    r.Chargement = adresse;
  }
  if (auto it = a.find("debut"); it != a.end() && !it->is_null()) {
    std::string t;
    if (!Texte(*it, t) || t.empty()) {
      erreur = "« debut » : une adresse ou une étiquette est attendue";
      return false;
    }
    // Kept as text, because a label has no value until the program is loaded.
    l.Debut = t;
  }
  if (auto it = a.find("rom"); it != a.end() && !it->is_null()) {
    const json liste = it->is_array() ? *it : json::array({*it});
    // The attribute replaces the ranges of the settings file instead of adding to them, so an
    // empty list leaves none.
    r.MemoireMorte.clear();
    for (const auto& p : liste) {
      TPlageMemoire plage;
      if (!LitPlage(p, plage)) {
        erreur = "« rom » : une plage DEBUT-FIN (ou une liste de plages) est attendue, par exemple "
                 "\"0F000H-0FFFFH\"";
        return false;
      }
      r.MemoireMorte.push_back(plage);
    }
  }
  if (auto it = a.find("console"); it != a.end()) {
    std::uint16_t port = 0;
    // Null does not mean "keep the setting" here, as it does for the other attributes: like false
    // and "aucune", it removes the console port.
    if (it->is_null() || (it->is_boolean() && !it->get<bool>()) || (it->is_string() && *it == "aucune")) {
      r.PortConsole.reset();
    } else if (LitAdresse(*it, port) && port <= 0xFF) {
      r.PortConsole = static_cast<std::uint8_t>(port);
    } else {
      erreur = "« console » : un port de 00H à 0FFH est attendu, ou \"aucune\"";
      return false;
    }
  }
  if (auto it = a.find("maxEtats"); it != a.end() && !it->is_null()) {
    std::string t;
    std::uint64_t n = 0;
    if (!Texte(*it, t) || !LitNombre(t, n) || n == 0) {
      erreur = "« maxEtats » : un nombre d'états T plus grand que 0 est attendu";
      return false;
    }
    l.MaxEtats = n;
  }
  if (auto it = a.find("processeur"); it != a.end() && !it->is_null()) {
    // A value of another type becomes an empty text, which the test below refuses.
    const std::string t = it->is_number_integer() ? std::to_string(it->get<long long>())
                          : it->is_string()       ? it->get<std::string>()
                                                  : std::string();
    if (t != "8085" && t != "8080") {
      erreur = "« processeur » : 8085 ou 8080 est attendu";
      return false;
    }
    r.Processeur = t == "8080" ? ModeleProcesseur::I8080 : ModeleProcesseur::I8085;
  }
  if (auto it = a.find("horloge"); it != a.end() && !it->is_null() && !LitHorloge(*it, r.Horloge)) {
    erreur = "« horloge » : une fréquence en MHz est attendue, par exemple 3.072 ou \"3,072\"";
    return false;
  }
  return LitBooleen(a, "cpm", r.Cpm, erreur) && LitBooleen(a, "tempsReel", r.TempsReel, erreur);
}

bool FinitPar(const std::string& s, std::string_view fin) {
  // The length is tested first: with a name shorter than fin the subtraction would wrap and substr
  // would throw. Case is ignored, so "X.COM" ends with ".com".
  return s.size() >= fin.size() && Majuscules(s.substr(s.size() - fin.size())) == Majuscules(fin);
}

// Case is ignored, and the first match in the program's order wins when several names differ only
// by case.
std::optional<std::uint16_t> Symbole(const TProgramme& programme, const std::string& nom) {
  const std::string cherche = Majuscules(nom);
  for (const auto& s : programme.Symboles)
    if (Majuscules(s.Nom) == cherche) return s.Valeur;
  return std::nullopt;
}

}  // namespace

bool LitLancement(const json& arguments, TLancement& lancement, std::string& erreur) {
  lancement = {};
  if (!arguments.is_object()) {
    erreur = "Les arguments du lancement doivent être un objet";
    return false;
  }
  const auto programme = arguments.find("program");
  if (programme == arguments.end() || !programme->is_string() || programme->get<std::string>().empty()) {
    erreur = "« program » : le chemin du programme à déboguer est attendu (.prj, .hex, .bin ou .com)";
    return false;
  }
  std::filesystem::path chemin = programme->get<std::string>();
  if (auto cwd = arguments.find("cwd"); cwd != arguments.end() && !cwd->is_null()) {
    if (!cwd->is_string() || cwd->get<std::string>().empty()) {
      erreur = "« cwd » : le chemin d'un dossier est attendu";
      return false;
    }
    lancement.Dossier = CheminEntier(cwd->get<std::string>());
    if (chemin.is_relative()) chemin = std::filesystem::path(lancement.Dossier) / chemin;
  }
  lancement.Programme = CheminEntier(chemin.string());
  // Needs the whole path set just above; a relative one could give an empty folder.
  if (lancement.Dossier.empty()) lancement.Dossier = std::filesystem::path(lancement.Programme).parent_path().string();
  if (auto essai = arguments.find("essai"); essai != arguments.end() && !essai->is_null()) {
    // A value that is not an object gives end() twice, so the single test below refuses it along
    // with missing members.
    const auto fichier = essai->is_object() ? essai->find("fichier") : essai->end();
    const auto cas = essai->is_object() ? essai->find("cas") : essai->end();
    if (fichier == essai->end() || cas == essai->end() || !fichier->is_string() || !cas->is_string() ||
        fichier->get<std::string>().empty() || cas->get<std::string>().empty()) {
      erreur = "« essai » : { \"fichier\": \"X.essais\", \"cas\": \"nom du cas\" } est attendu";
      return false;
    }
    std::filesystem::path chemin = fichier->get<std::string>();
    if (chemin.is_relative()) chemin = std::filesystem::path(lancement.Dossier) / chemin;
    lancement.Essai = TLancement::TEssaiLance{CheminEntier(chemin.string()), cas->get<std::string>()};
    // A case starts stopped at its start, unless stopOnEntry says otherwise.
    lancement.ArretEntree = true;
  }
  if (!LitBooleen(arguments, "stopOnEntry", lancement.ArretEntree, erreur) ||
      !LitBooleen(arguments, "noDebug", lancement.SansDebogage, erreur))
    return false;
  std::string message;
  // A failed read does not stop the launch: its reason is kept in Avertissement and the attributes
  // are still applied.
  if (!LitReglages(CheminReglages(lancement.Programme), lancement.Reglages, message))
    lancement.Avertissement = message + " : réglages par défaut";
  // The client sets its own breakpoints and watchpoints.
  lancement.Reglages.PointsArret.clear();
  lancement.Reglages.Surveillances.clear();
  // Done after the settings file is read, which would otherwise overwrite the attributes.
  return LitReglagesLancement(arguments, lancement, erreur);
}

bool ChargeLancement(const TLancement& lancement, TProjetOuvert& projet, TProgramme& programme,
                     TReglagesSim& reglages, const FonctionMessage& message, std::string& erreur) {
  // The changes below go to this copy, so lancement keeps what was asked and can be loaded again.
  reglages = lancement.Reglages;
  TOptionsChargement options{reglages.Chargement, reglages.Cpm || FinitPar(lancement.Programme, ".com")};
  const IssueChargement r = ChargeProgramme(
      lancement.Programme, options, programme, erreur,
      [&](const std::string& chemin, TProgramme& p, std::string& m) {
        const IssueChargement issue = AssembleProjetOuvert(projet, chemin, message, m);
        // The project has a program to copy only once the assembly has succeeded, hence the test
        // before the dereference.
        if (issue == IssueChargement::Charge) p = *projet.Programme();
        return issue;
      });
  if (r != IssueChargement::Charge) return false;
  // A raw binary was loaded at its address already.
  if (!FinitPar(lancement.Programme, ".prj") && !FinitPar(lancement.Programme, ".hex")) reglages.Chargement.reset();
  // Only ever turned on here: a program without the flag does not cancel a cpm setting already
  // made.
  if (programme.Cpm) reglages.Cpm = true;
  if (lancement.Debut) {
    std::uint64_t n = 0;
    // A number is tried before a label, so a label that also reads as a number up to FFFFH cannot
    // be reached by name. A larger number falls through to the symbols, then to the error.
    if (LitNombre(*lancement.Debut, n) && n <= 0xFFFF) {
      reglages.Entree = static_cast<std::uint16_t>(n);
    } else if (auto v = Symbole(programme, *lancement.Debut)) {
      reglages.Entree = *v;
    } else {
      erreur = "« debut » : ni une adresse ni une étiquette du programme : « " + *lancement.Debut + " »";
      return false;
    }
  }
  return true;
}

}  // namespace korv::dap
