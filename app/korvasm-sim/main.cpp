// korvasm-sim: runs an 8085 or 8080 program in the simulator from the command line.

#include <cstdio>
#include <iostream>
#include <memory>

#include "execution/nommage.h"
#include "execution/programme.h"
#include "execution/trace.h"
#include "korvasm-sim/bilan.h"
#include "korvasm-sim/console.h"
#include "korvasm-sim/essais.h"
#include "korvasm-sim/options.h"
#include "korvasm-sim/preparation.h"
#include "korvasm-sim/signaux.h"
#include "korvasm/affichage.h"
#include "projet/projet.h"
#include "socle/fichiers.h"
#include "socle/systeme_console.h"

namespace {

using namespace korv;

// The flush keeps the order right when both streams go to one terminal: lines already sent to
// std::cout appear before the error.
void AfficheErreur(const std::string& texte) {
  std::cout.flush();
  std::cerr << "korvasm-sim : " << texte << '\n';
}

// The owner of a project's run: its files, and each message shown as
// korvasm shows it.
class ProprietaireSim : public IProprietaire {
 public:
  // The project and the display are held by reference and must outlive this object; the folder is
  // its own copy.
  ProprietaireSim(const Projet& p, std::string dossier, TAfficheur& afficheur)
      : projet_(p), dossier_(std::move(dossier)), afficheur_(afficheur) {}
  std::string Destination() override { return projet_.Destination; }
  std::vector<std::string> Sources() override { return projet_.Sources; }
  std::string CheminSources() override { return projet_.CheminSources; }
  std::string CheminInclus() override { return projet_.CheminInclus; }
  std::string DossierProjet() override { return dossier_; }
  void MessageAjoute(const EntreeMessage& m) override { afficheur_.AfficheMessage(m); }
  void RafraichitStatut(int) override {}

 private:
  const Projet& projet_;
  std::string dossier_;
  TAfficheur& afficheur_;
};

// A project file has at least its product or sources header.
bool APourEntete(const std::string& chemin) {
  // The header must be the whole line. A file that cannot be read counts as having none, and the
  // caller then refuses it.
  try {
    for (const auto& ligne : LitFichierTexte(chemin))
      if (ligne == "[Produit]" || ligne == "[Sources]") return true;
  } catch (const ErreurFichier&) {
  }
  return false;
}

IssueChargement ChargeProjetSim(const std::string& chemin, TProgramme& programme, std::string& message,
                                TAfficheur& afficheur) {
  Projet projet;
  if (ChargeProjet(chemin, projet, message) != ResultatChargement::Charge) return IssueChargement::Refuse;
  CheminsDuSysteme(projet);
  // A text file of another kind can load as an empty project, so having no source and no header is
  // taken as a wrong file. A project with a header but no sources still goes on to the assembly.
  if (projet.Sources.empty() && !APourEntete(chemin)) {
    message = NomSansRepertoire(chemin) + " n'est pas un projet pour l'assembleur";
    return IssueChargement::Refuse;
  }
  ProprietaireSim proprietaire(projet, DossierDe(chemin), afficheur);
  // The context works through proprietaire, so it is declared after it and destroyed before it.
  auto ctx = std::make_unique<TContexteAsm>(proprietaire);
  ctx->EntreesProprietaire.push_back(chemin);
  AppliqueOptions(*ctx, projet.Options);
  const IssueChargement r = AssembleProgramme(*ctx, NomSansRepertoire(chemin), programme, message);
  // The assembler's messages go through std::cout and the program's console through stdout, which
  // have separate buffers here. Without this flush the messages could appear after the program's
  // output.
  std::cout.flush();
  return r;
}

// Prepares the session, opens the trace, runs the program, then completes the TBilan and shows it.
// Wrong settings return 64 and a refused trace returns 2, both before any instruction runs.
int Execute(const OptionsSim& o, const TProgramme& programme) {
  auto session = std::make_unique<TSession>();
  // Declared after the session it refers to, so it is destroyed first.
  const TArretParSignal signaux(*session);
  // With --json the console text is kept for the JSON object, which is then alone on standard
  // output.
  TConsoleTerminal console(o.Json ? nullptr : stdout, fileno(stdin));
  std::string erreur;
  if (!PrepareSession(o, programme, *session, console, erreur)) {
    AfficheErreur(erreur);
    return 64;
  }
  std::unique_ptr<TNommeur> nommeur;
  if (programme.AvecCarte || !programme.Symboles.empty()) nommeur = std::make_unique<TNommeur>(programme);
  std::unique_ptr<IFichierEnEcriture> fichierTrace;
  std::unique_ptr<TTrace> trace;
  if (!o.Trace.empty()) {
    if (!OuvreTrace(o.Trace, programme.FichiersLus, fichierTrace, erreur)) {
      AfficheErreur(erreur);
      return 2;
    }
    trace = std::make_unique<TTrace>(*fichierTrace, nommeur.get(), o.TraceMax);
  }
  // How many refused writes have been reported. The list grows during the run, so with 3 in it and
  // 1 seen, the next call reports the last two and none appears twice.
  std::size_t refuseesVues = 0;
  TControleExecution controle;
  controle.Interruption = &ArretDemande();
  controle.ApresTranche = [&] {
    const auto& refusees = session->Machine.EcrituresRefusees;
    if (o.Silencieux || o.Json) return;
    // The program's pending output is shown before the warnings about what it did next.
    if (refuseesVues < refusees.size()) console.Vide();
    for (; refuseesVues < refusees.size(); ++refuseesVues)
      std::cerr << LigneEcritureRefusee(refusees[refuseesVues]) << '\n';
  };
  const RaisonArret arret = ExecuteProgramme(*session, trace.get(), controle);
  console.Vide();
  std::fflush(stdout);
  // One more call by hand reports refused writes that no earlier call has seen. The console was
  // emptied just above, so they follow the program's text.
  controle.ApresTranche();
  TBilan b = BilanSession(*session, arret, o.HorlogeMhz, o.TexteHorloge);
  // A stop from outside is explained by the signal, in place of the session's own text.
  if (arret == RaisonArret::Interrompue) b.Explication = ExplicationArret(ArretDemande());
  b.NomPC = nommeur ? nommeur->Etiquette(session->Cpu.Reg.PC) : "";
  b.Console = console.Gardee();
  b.ConsoleTronquee = console.Tronquee();
  std::string raison;
  // A trace that fails is tested first, so that the stop it causes is not put down to an
  // interruption. A trace still in order gets a closing note when the run was interrupted.
  if (trace && trace->EnEchec()) b.Explication = "trace impossible à écrire";
  else if (trace && b.Raison == RaisonArret::Interrompue) trace->Coupe(session->Cpu.Etats, "exécution interrompue");
  // Termine can be the first to report a write error, so it is called even when the run itself
  // ended well. Its failure outweighs the status of the stop.
  if (trace && !trace->Termine(raison)) {
    AfficheErreur("Impossible d'écrire la trace " + o.Trace + " : " + raison + " ; exécution arrêtée");
    b.Code = 2;
  }
  // The text goes to standard error, leaving standard output to the program's own console. In
  // quiet mode an unsupported system call is still reported, since it is an error.
  if (o.Json) {
    std::cout << JsonBilan(b);
  } else if (!o.Silencieux) {
    std::cerr << TexteBilan(b);
  } else if (b.Raison == RaisonArret::AppelInconnu) {
    AfficheErreur(TexteArret(b));
  }
  return b.Code;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareConsole();
  // From here std::cout and stdout buffer separately, which is why the code flushes one before
  // writing through the other. The call must come before any output on the streams.
  std::ios::sync_with_stdio(false);
  const OptionsSim o = LitOptions(ArgumentsProgramme(argc, argv));
  if (!o.Erreur.empty()) {
    std::cerr << "korvasm-sim : " << o.Erreur << "\n"
              << "Essayez « korvasm-sim --help » pour plus d'informations.\n";
    return 64;
  }
  if (o.Aide) {
    std::cout << TexteAideSim;
    return 0;
  }
  if (o.Version) {
    std::cout << "korvasm-sim 1.1 - Simulateur 8085 pour Korvel\n";
    return 0;
  }
  // The trace is looked at before the program is loaded (a project writes
  // its outputs): a folder, or the program itself, is refused at once.
  if (!o.Trace.empty()) {
    std::string refus = RefusEcriture(Disque(), o.Trace, {o.Programme});
    if (Disque().Nature(o.Trace) == NatureFichier::Dossier)
      refus = "Impossible d'écrire la trace " + o.Trace + " : c'est un dossier";
    if (!refus.empty()) {
      AfficheErreur(refus);
      return 2;
    }
  }
  // Running tests, the assembly shows its errors alone: the last line is the summary.
  TAfficheur afficheur({false, o.Silencieux || !o.Essais.empty()}, o.Json ? std::cerr : std::cout, std::cerr);
  TProgramme programme;
  std::string message;
  TOptionsChargement options{o.Chargement, o.Cpm};
  // The project loader is passed in as a function because it needs this program's display;
  // afficheur must live until the call returns.
  const IssueChargement r = ChargeProgramme(
      o.Programme, options, programme, message,
      [&](const std::string& chemin, TProgramme& p, std::string& m) { return ChargeProjetSim(chemin, p, m, afficheur); });
  if (r != IssueChargement::Charge) {
    AfficheErreur(message);
    // Errors in the project's sources give 1, as an ordinary failed run does; a file that cannot
    // be read or is refused gives 2.
    return r == IssueChargement::ErreursProjet ? 1 : 2;
  }
  return o.Essais.empty() ? Execute(o, programme) : LanceEssais(o, programme);
}
