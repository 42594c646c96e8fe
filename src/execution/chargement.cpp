/*
 * Turns a file on disk into a TProgramme, the blocks of bytes with their addresses that ChargeDans
 * later copies into a session. ChargeProgramme picks the reader from the extension, then from the
 * CP/M option, and falls back on a raw binary. Problems come back as IssueChargement::Refuse with
 * a French message, file layer exceptions included. The raw and CP/M readers share PlaceOctets,
 * which replaces the whole programme, so fields such as Cpm and FichiersLus are set only after it.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "execution/programme.h"
#include "simulation/session.h"
#include "socle/fichiers.h"

namespace korv {

namespace {

std::string Hexa4(unsigned v) {
  char texte[8];
  std::snprintf(texte, sizeof texte, "%04X", v & 0xFFFF);
  return texte;
}

// Reads a whole file through the file layer; false with the reason.
bool LitFichier(const std::string& chemin, std::string& octets, std::string& message,
                ISystemeFichiers& fs) {
  try {
    fs.LitDans(chemin, octets);
    return true;
  } catch (const ErreurFichier& err) {
    message = err.what();
    return false;
  }
}

// A block of bytes at an address, refused when empty or past FFFFH.
IssueChargement PlaceOctets(const std::string& chemin, std::string_view octets, std::uint16_t adresse,
                            std::uint32_t fin, TProgramme& programme, std::string& message) {
  const std::string nom = NomSansRepertoire(chemin);
  if (octets.empty()) {
    message = "Le fichier " + nom + " est vide : aucun octet à charger";
    return IssueChargement::Refuse;
  }
  // fin is exclusive. With fin at 10000H, 256 bytes at FF00H just fit and 257 are refused; the
  // message shows fin - 1, the last usable address.
  if (adresse + octets.size() > fin) {
    message = "Le fichier " + nom + " (" + std::to_string(octets.size()) + " octets) ne tient pas en " +
              Hexa4(adresse) + "H : il dépasserait " + Hexa4(fin - 1) + "H";
    return IssueChargement::Refuse;
  }
  // The reset waits until both checks have passed, so a refusal here leaves the caller's programme
  // as it was.
  programme = TProgramme{};
  programme.Blocs.push_back({adresse, std::vector<std::uint8_t>(octets.begin(), octets.end())});
  programme.Chargement = programme.Entree = adresse;
  return IssueChargement::Charge;
}

// Only s is lowered before comparing, so fin must be given in lower case: ".HEX" in a path matches
// ".hex", not the reverse.
bool FinitPar(const std::string& s, std::string_view fin) {
  if (s.size() < fin.size()) return false;
  for (std::size_t i = 0; i < fin.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - fin.size() + i])) != fin[i]) return false;
  return true;
}

}  // namespace

std::size_t TProgramme::Taille() const {
  std::size_t n = 0;
  for (const auto& b : Blocs) n += b.Octets.size();
  return n;
}

void ChargeDans(TSession& session, const TProgramme& programme) {
  for (const auto& b : programme.Blocs) session.Charge(b.Octets.data(), b.Octets.size(), b.Adresse);
}

IssueChargement ChargeBinaire(const std::string& chemin, std::uint16_t adresse, TProgramme& programme,
                              std::string& message, ISystemeFichiers& fs) {
  std::string octets;
  if (!LitFichier(chemin, octets, message, fs)) return IssueChargement::Refuse;
  return PlaceOctets(chemin, octets, adresse, TailleMemoire, programme, message);
}

IssueChargement ChargeCom(const std::string& chemin, TProgramme& programme, std::string& message,
                          ISystemeFichiers& fs) {
  std::string octets;
  if (!LitFichier(chemin, octets, message, fs)) return IssueChargement::Refuse;
  const IssueChargement r = PlaceOctets(chemin, octets, AdresseCpm, HautMemoireCpm, programme, message);
  // Set after PlaceOctets, whose reset would erase it. A file refused by PlaceOctets leaves the
  // flag false.
  programme.Cpm = r == IssueChargement::Charge;
  return r;
}

IssueChargement ChargeHex(const std::string& chemin, TProgramme& programme, std::string& message,
                          ISystemeFichiers& fs) {
  std::string octets;
  if (!LitFichier(chemin, octets, message, fs)) return IssueChargement::Refuse;
  return LitHex(octets, NomSansRepertoire(chemin), programme, message);
}

IssueChargement ChargeProgramme(const std::string& chemin, const TOptionsChargement& options,
                                TProgramme& programme, std::string& message,
                                const ChargeurProjet& chargeProjet, ISystemeFichiers& fs) {
  IssueChargement r;
  if (FinitPar(chemin, ".prj"))
    r = chargeProjet(chemin, programme, message);
  else if (FinitPar(chemin, ".hex"))
    r = ChargeHex(chemin, programme, message, fs);
  else if (options.Cpm)
    r = ChargeCom(chemin, programme, message, fs);
  else
    r = ChargeBinaire(chemin, options.Chargement.value_or(0), programme, message, fs);
  // The option has the last word over the flag a reader has set, so a project loaded without it
  // runs as a plain program.
  if (r == IssueChargement::Charge) programme.Cpm = options.Cpm;
  // Recorded even when the load is refused, and only now because a reader may have replaced
  // programme. The file asked for goes ahead of those already listed.
  programme.FichiersLus.insert(programme.FichiersLus.begin(), chemin);
  return r;
}

}  // namespace korv
