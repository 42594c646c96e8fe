/*
 * Runs the cases of test files on a loaded program, prints a line for each and a summary, then
 * writes the trace and the JUnit report if asked. LanceEssais settles the settings, checks the
 * output paths and reads every test file before the first case runs, so a bad file stops the whole
 * run with status 2 and no partial results. The trace comes from running the first failing case a
 * second time. An output that fails at the end turns the status into 2, even over failed cases.
 */
#include "korvasm-sim/essais.h"

#include "korvasm-sim/preparation.h"

#include <iostream>
#include <memory>

#include "execution/essais.h"
#include "execution/nommage.h"
#include "execution/reglages_sim.h"
#include "execution/trace.h"
#include "socle/fichiers.h"
#include "socle/symboles.h"

namespace korv {

namespace {

void AfficheErreur(const std::string& texte) {
  std::cout.flush();
  std::cerr << "korvasm-sim : " << texte << '\n';
}

// Case is ignored, and a name that is just ".prj" does not count as a project.
bool EstProjet(const std::string& chemin) {
  return chemin.size() > 4 && Majuscules(chemin.substr(chemin.size() - 4)) == ".PRJ";
}

// The first failing case again, its instructions written to the trace file.
bool TraceEchec(const OptionsSim& o, const TProgramme& programme, const TReglagesSim& reglages,
                const TEssai& essai, const TNommeur* nommeur, const std::vector<std::string>& lus) {
  std::unique_ptr<IFichierEnEcriture> fichier;
  std::string raison;
  if (!OuvreTrace(o.Trace, lus, fichier, raison)) {
    AfficheErreur(raison);
    return false;
  }
  // The first pass ran without a trace. This second run has the same program, settings and names,
  // and its result is not used, since the case is already counted.
  TTrace trace(*fichier, nommeur, o.TraceMax);
  ExecuteEssai(programme, reglages, essai, nommeur, &trace);
  if (trace.Termine(raison)) return true;
  AfficheErreur("Impossible d'écrire la trace " + o.Trace + " : " + raison);
  return false;
}

// The report and the trace never go over a file the run reads, nor into a
// folder or the project's settings file (even one not written yet): refused
// before any case runs.
bool VerifieSorties(const OptionsSim& o, const std::vector<std::string>& lus) {
  for (const std::string* sortie : {&o.Junit, &o.Trace}) {
    if (sortie->empty()) continue;
    std::string refus = RefusEcriture(Disque(), *sortie, lus);
    // RefusEcriture is asked first, and its message is kept if it has one.
    if (refus.empty() && Disque().Nature(*sortie) == NatureFichier::Dossier)
      refus = "Impossible d'écrire " + *sortie + " : c'est un dossier";
    // The settings file is in lus when it exists, and this test also covers it when it does not.
    // Whole paths are compared so that two spellings of one file match.
    if (refus.empty() && EstProjet(o.Programme) &&
        CheminEntier(*sortie) == CheminEntier(CheminReglages(o.Programme)))
      refus = "Impossible d'écrire " + *sortie + " : c'est le fichier des réglages du projet";
    if (!refus.empty()) {
      AfficheErreur(refus);
      return false;
    }
  }
  return true;
}

}  // namespace

int LanceEssais(const OptionsSim& o, const TProgramme& programme) {
  TReglagesSim reglages;
  std::string message;
  if (EstProjet(o.Programme) && !LitReglages(CheminReglages(o.Programme), reglages, message)) {
    AfficheErreur(message);
    return 2;
  }
  // The command line wins over the project's settings, so this comes after they are read.
  if (o.Processeur) reglages.Processeur = *o.Processeur;
  // Everything the run reads: the program's files, the test files and the project's settings.
  // VerifieSorties and OuvreTrace compare the outputs with this list.
  std::vector<std::string> lus = programme.FichiersLus;
  lus.insert(lus.end(), o.Essais.begin(), o.Essais.end());
  if (EstProjet(o.Programme) && FichierExiste(Disque(), CheminReglages(o.Programme)))
    lus.push_back(CheminReglages(o.Programme));
  if (!VerifieSorties(o, lus)) return 2;
  std::vector<TSuiteEssais> suites;
  for (const std::string& fichier : o.Essais) {
    TSuiteEssais suite;
    suite.Nom = fichier;
    if (!LitEssais(fichier, programme.Symboles, suite.Essais, message)) {
      AfficheErreur(message);
      return 2;
    }
    suites.push_back(std::move(suite));
  }
  std::unique_ptr<TNommeur> nommeur;
  // With neither a map nor symbols there is nothing to name, and the cases get a null namer.
  if (programme.AvecCarte || !programme.Symboles.empty()) nommeur = std::make_unique<TNommeur>(programme);
  std::size_t reussis = 0, echoues = 0;
  // Points into suites, which no longer grows at this stage; adding a suite after this would leave
  // the pointer dangling.
  const TEssai* premierEchec = nullptr;
  for (TSuiteEssais& suite : suites)
    for (const TEssai& essai : suite.Essais) {
      suite.Resultats.push_back(ExecuteEssai(programme, reglages, essai, nommeur.get()));
      const TResultatEssai& r = suite.Resultats.back();
      (r.Reussi ? reussis : echoues)++;
      if (!r.Reussi && !premierEchec) premierEchec = &essai;
      std::cout << LigneResultat(essai, r) << '\n';
    }
  std::cout << LigneBilanEssais(reussis, echoues) << '\n';
  std::cout.flush();
  // Failed cases give 1. The two steps below can raise it to 2, and the report is still written
  // when the trace failed.
  int code = echoues ? 1 : 0;
  if (!o.Trace.empty() && premierEchec && !TraceEchec(o, programme, reglages, *premierEchec, nommeur.get(), lus))
    code = 2;
  if (!o.Junit.empty() && !Disque().Ecrit(o.Junit, RapportJUnit(suites), message)) {
    AfficheErreur("Impossible d'écrire le rapport " + o.Junit + " : " + message);
    code = 2;
  }
  return code;
}

}  // namespace korv
