/*
 * Turns the parsed options into a session ready to run, and opens the trace file. PrepareSession
 * resolves the entry and the breakpoints through ResoutAdresse before it changes the session, so a
 * wrong address leaves the session as it was. Failures come back as false with a French reason for
 * the caller to print.
 */
#include "korvasm-sim/preparation.h"

#include "socle/symboles.h"

namespace korv {

bool ResoutAdresse(const std::string& texte, const TProgramme& programme, std::uint16_t& adresse,
                   std::string& raison) {
  std::optional<std::uint16_t> v;
  if (!LitAdresse(texte, v, raison)) return false;
  if (v) {
    adresse = *v;
    return true;
  }
  // Reached only when the text is a name, not a number. Case is ignored, and the first symbol that
  // matches wins.
  const std::string cherche = Majuscules(texte);
  for (const auto& s : programme.Symboles)
    if (Majuscules(s.Nom) == cherche) {
      adresse = s.Valeur;
      return true;
    }
  raison = programme.Symboles.empty() ? "« " + texte + " » : ce programme n'a pas de symboles, donnez une adresse"
                                      : "étiquette inconnue : « " + texte + " »";
  return false;
}

bool PrepareSession(const OptionsSim& o, const TProgramme& programme, TSession& session, IConsole& console,
                    std::string& erreur) {
  std::string raison;
  std::uint16_t entree = programme.Entree;
  // Without --debut, the entry stays the program's own.
  if (o.Debut && !ResoutAdresse(*o.Debut, programme, entree, raison)) {
    erreur = "--debut : " + raison;
    return false;
  }
  std::vector<std::uint16_t> arrets;
  for (const auto& a : o.Arrets) {
    std::uint16_t adresse = 0;
    if (!ResoutAdresse(a, programme, adresse, raison)) {
      erreur = "--arret : " + raison;
      return false;
    }
    arrets.push_back(adresse);
  }
  session.Cpu.Modele = o.Processeur.value_or(ModeleProcesseur::I8085);
  ChargeDans(session, programme);
  for (const auto& r : o.Roms) session.AjouteMemoireMorte(r.Debut, r.Fin);
  for (const auto& i : o.Interruptions) session.ProgrammeInterruption(i);
  // With no limit given, the session keeps the one it already has.
  if (o.MaxEtats) session.LimiteEtats = *o.MaxEtats;
  session.Demarre(entree);
  if (programme.Cpm) session.PrepareCpm(&console);
  if (o.Console) session.BrancheConsole(*o.Console, &console);
  for (auto a : arrets) session.AjouteArret(a);
  return true;
}

bool OuvreTrace(const std::string& chemin, const std::vector<std::string>& lus,
                std::unique_ptr<IFichierEnEcriture>& fichier, std::string& erreur) {
  erreur = RefusEcriture(Disque(), chemin, lus);
  if (!erreur.empty()) return false;
  fichier = Disque().CommenceEcritureAuFil(chemin);
  // On failure fichier still holds the object that failed to open, so callers must go by the
  // returned value.
  if (fichier->Echec().empty()) return true;
  erreur = "Impossible d'écrire la trace " + chemin + " : " + fichier->Echec();
  return false;
}

}  // namespace korv
