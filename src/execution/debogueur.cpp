/*
 * Runs a simulated program under debugger commands, in slices of processor states. Commence
 * records a command and picks a phase, then calls to Avance loop over EtapePas or EtapeRapide
 * until the command ends or the slice is used up. The session's stop marks mix the user's
 * breakpoints, remembered in Marques, with one temporary stop owned by the command. SurMarque and
 * ApresPas decide whether a place reached ends the command; Fait, Termine and EvalueArrets end it
 * and fill in Arret. A call is stepped over at full speed until its return address comes up with
 * the stack pointer restored.
 */
#include "execution/debogueur.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

#include "execution/condition.h"
#include "simulation/desassembleur.h"
#include "socle/fichiers.h"
#include "socle/hexa.h"

namespace korv {

namespace {

constexpr std::uint64_t Jamais = ~std::uint64_t{0};

// Adds without wrapping round: 5 states plus a budget of Jamais stays Jamais, where plain addition
// would give 4, a limit already passed.
std::uint64_t Ajoute(std::uint64_t a, std::uint64_t b) { return b > Jamais - a ? Jamais : a + b; }

// RET and Rcc.
bool EstRetour(std::uint8_t op) { return op == 0xC9 || (op & 0xC7) == 0xC0; }

// Raises only an unaccented first letter. A text starting with an accented one is left alone,
// since its first byte is only part of a UTF-8 character.
std::string Majuscule(std::string texte) {
  if (!texte.empty() && texte[0] >= 'a' && texte[0] <= 'z') texte[0] = static_cast<char>(texte[0] - 32);
  return texte;
}

}  // namespace

struct TDebogueur::Etat {
  TProgramme Programme;
  TReglagesSim Reglages;
  // Held as a plain pointer and not deleted here, so the caller must keep the console alive while
  // the program can use it.
  IConsole* Console = nullptr;
  bool Cpm = false;
  std::uint16_t Entree = 0;
  TSession Session;
  std::unique_ptr<TNommeur> Nommeur;
  std::unique_ptr<TEvaluateurCondition> Evaluateur;

  // For each file of the map, its lines with code and the address of each
  // one's first statement; the files by their path as the run gave it, and
  // by the path made absolute.
  std::vector<std::map<int, std::uint16_t>> Lignes;
  std::unordered_map<std::string, int> Fichiers;
  std::unordered_map<std::string, int> FichiersNormaux;

  struct TPoint {
    TPointArretSource Source;
    std::optional<std::uint16_t> Adresse;
  };
  // Points, LignesEffectives and Passages run in parallel: entry i of each is about the same
  // breakpoint, so they are replaced together.
  std::vector<TPoint> Points;
  std::vector<int> LignesEffectives;
  std::vector<std::uint32_t> Passages;
  // PointsAdresse and PassagesAdresse are paired by index in the same way.
  std::vector<TPointArretAdresse> PointsAdresse;
  std::vector<std::uint32_t> PassagesAdresse;
  std::vector<bool> Marques = std::vector<bool>(65536, false);  // the user's breakpoints

  // The command prepared and its progress: stepping (one instruction at a
  // time), or running at full speed to the next stop, or over a call until it
  // returns (Retour reached with SP back at SPRetour).
  enum class Phase : std::uint8_t { Pas, Rapide, Enjambe };
  bool EnCours = false;
  CommandeExecution Commande = CommandeExecution::Continue;
  Phase Ph = Phase::Rapide;
  // True when a line step started at an address the map does not cover; FichierDepart and
  // LigneDepart then mean nothing.
  bool SansLigne = false;
  std::int32_t FichierDepart = -1;
  std::int32_t LigneDepart = 0;
  // SP when the command began. Leaving the current routine is recognised by a return that brings
  // SP above it.
  std::uint16_t SPDepart = 0;
  std::uint16_t Cible = 0;
  std::uint16_t Retour = 0;
  std::uint16_t SPRetour = 0;
  std::optional<std::uint16_t> Temporaire;  // the command's own stop
  TArretDebogage Arret;
  // Counters at the start of the command, subtracted to tell how much has run since.
  std::uint64_t EtatsBase = 0;
  std::uint64_t InstructionsBase = 0;

  // What a step tells the loop in Avance: Continue goes on at once, Fini means the command is over
  // and Arret is filled in, Budget hands control back with the command still in progress.
  enum class Suite : std::uint8_t { Continue, Fini, Budget };

  std::string Fichier(std::int32_t i) const {
    const auto& f = Programme.Carte.Fichiers;
    return i >= 0 && static_cast<std::size_t>(i) < f.size() ? f[static_cast<std::size_t>(i)] : std::string();
  }
  // Tries the path as written before making it absolute, which is the costlier lookup. Gives -1
  // for a file the map does not know.
  std::int32_t NumeroFichier(const std::string& chemin) const {
    if (auto it = Fichiers.find(chemin); it != Fichiers.end()) return it->second;
    if (auto it = FichiersNormaux.find(CheminEntier(chemin)); it != FichiersNormaux.end()) return it->second;
    return -1;
  }
  // The map stores offsets into the image, so the load address is added. The sum is cut to 16
  // bits, as addresses are.
  std::uint16_t AdresseEnonce(const TEnonceCarte& e) const {
    return static_cast<std::uint16_t>(Programme.Chargement + e.IndImage);
  }

  void Indexe();
  void Charge();
  void Marque();
  bool Passe(const std::string& condition, std::uint32_t seuil, std::uint32_t& passages, std::string& erreur);
  void PoseTemporaire(std::uint16_t adresse);
  void RetireTemporaire();
  void FinCommande();

  Suite Avance(std::uint64_t fin);
  Suite EtapePas(std::uint64_t fin);
  Suite EtapeRapide(std::uint64_t fin);
  Suite SurMarque();
  Suite ApresPas();
  void Enjambe(std::uint16_t retour, std::uint16_t sp);
  bool EvalueArrets(std::uint16_t pc);
  Suite Fait(const std::string& texte);
  Suite Termine(RaisonArret raison);
};

// try_emplace keeps what came first: a file listed twice answers with its lower index, and a line
// holding several statements with the address of the one met first in the map.
void TDebogueur::Etat::Indexe() {
  const TCarte& carte = Programme.Carte;
  Lignes.assign(carte.Fichiers.size(), {});
  for (std::size_t i = 0; i < carte.Fichiers.size(); ++i) {
    Fichiers.try_emplace(carte.Fichiers[i], static_cast<int>(i));
    FichiersNormaux.try_emplace(CheminEntier(carte.Fichiers[i]), static_cast<int>(i));
  }
  // Without a map the files stay known but have no lines with code, so a breakpoint set in them
  // gets no address.
  if (!Programme.AvecCarte) return;
  for (const auto& e : carte.Enonces)
    if (e.IndFichier >= 0 && static_cast<std::size_t>(e.IndFichier) < Lignes.size())
      Lignes[static_cast<std::size_t>(e.IndFichier)].try_emplace(e.Ligne, AdresseEnonce(e));
}

// Puts the program back at its start, for the first run and for each restart. Memory is zeroed
// before the blocks are copied, so nothing written by an earlier run survives between them.
// Passage counts go back to zero, while the breakpoints and their marks stay.
void TDebogueur::Etat::Charge() {
  FinCommande();
  Session.Machine.Memoire.fill(0);
  ChargeDans(Session, Programme);
  Session.Demarre(Entree);
  if (Cpm) Session.PrepareCpm(Console);
  Session.Cpu.BaisseAuService = false;
  std::fill(Passages.begin(), Passages.end(), 0);
  std::fill(PassagesAdresse.begin(), PassagesAdresse.end(), 0);
  EtatsBase = InstructionsBase = 0;
  Arret = {};
}

// A command has at most one stop of its own, so the previous one is withdrawn first.
void TDebogueur::Etat::PoseTemporaire(std::uint16_t adresse) {
  RetireTemporaire();
  Temporaire = adresse;
  Session.AjouteArret(adresse);
}

void TDebogueur::Etat::RetireTemporaire() {
  // The session holds one mark per address, whoever asked for it. If the user has a breakpoint
  // there too, the mark must stay, or that breakpoint would stop working once the command ends.
  if (Temporaire && !Marques[*Temporaire]) Session.RetireArret(*Temporaire);
  Temporaire.reset();
}

void TDebogueur::Etat::FinCommande() {
  RetireTemporaire();
  EnCours = false;
}

// Ends a command that did what was asked. Fait is set and Raison keeps its default, which tells
// this end from a stop imposed by the program or the user.
TDebogueur::Etat::Suite TDebogueur::Etat::Fait(const std::string& texte) {
  FinCommande();
  Arret = {};
  Arret.Fait = true;
  Arret.Texte = texte;
  return Suite::Fini;
}

// Ends the command on a reason given by the session and words it for the user. ErreurProgramme is
// set for the cases that point to a mistake in the program: a refused write, the state limit and
// an unknown call.
TDebogueur::Etat::Suite TDebogueur::Etat::Termine(RaisonArret raison) {
  FinCommande();
  Arret = {};
  Arret.Raison = raison;
  const TMachine& m = Session.Machine;
  switch (raison) {
    case RaisonArret::Halte:
      Arret.Texte = "HLT : le processeur attend une interruption";
      break;
    case RaisonArret::FinCpm:
      Arret.Texte = "Fin du programme CP/M";
      break;
    case RaisonArret::Surveillance:
      if (!m.RefusArret.empty()) {
        // PC has already moved on when the refusal is seen, so the address of the guilty
        // instruction comes from the registers saved before it. Without a history the message does
        // without it.
        const TRegistres* avant = Session.Historique() ? Session.Historique()->RegistresAvantDernier() : nullptr;
        Arret.ErreurProgramme = true;
        Arret.Texte = "Écriture refusée en mémoire morte à " + HexaAsm(m.RefusArret.front(), 4);
        if (avant) Arret.Texte += " par l'instruction en " + HexaAsm(avant->PC, 4);
      } else if (!m.AccesSurveilles.empty()) {
        // One instruction can cause several watched accesses; the message tells the first.
        const TAccesSurveille& a = m.AccesSurveilles.front();
        Arret.Texte = std::string("Accès surveillé : ") + (a.Ecriture ? "écriture" : "lecture") + " en " +
                      HexaAsm(a.Adresse, 4);
      } else {
        Arret.Texte = "Accès surveillé";
      }
      break;
    case RaisonArret::LimiteEtats:
      Arret.ErreurProgramme = true;
      Arret.Texte = "Limite d'états T atteinte";
      break;
    case RaisonArret::AppelInconnu:
      Arret.ErreurProgramme = true;
      Arret.Texte = Session.Explication().empty() ? Majuscule(TexteRaison(raison))
                                                  : Majuscule(Session.Explication());
      break;
    case RaisonArret::Interrompue:
      Arret.Texte = Session.LectureAbandonnee() ? "Arrêt demandé : le programme attend une touche"
                                                : "Arrêt demandé";
      break;
    case RaisonArret::PointArret:
    case RaisonArret::Aucune:
      Arret.Texte = Majuscule(TexteRaison(raison));
      break;
  }
  return Suite::Fini;
}

// The addresses of the user's breakpoints marked in the session.
void TDebogueur::Etat::Marque() {
  // Old marks are removed before the new ones are set, since an address may have lost its
  // breakpoint. The command's temporary stop is spared: breakpoints can be changed while a command
  // is in progress, and it still needs that stop.
  for (std::uint32_t a = 0; a < 65536; ++a) {
    if (!Marques[a]) continue;
    Marques[a] = false;
    if (Temporaire != a) Session.RetireArret(static_cast<std::uint16_t>(a));
  }
  auto marque = [this](std::uint16_t a) {
    Marques[a] = true;
    Session.AjouteArret(a);
  };
  // A disabled breakpoint, or one with no code at or after its line, gets no mark. Several
  // breakpoints may share an address; EvalueArrets sorts them out.
  for (const auto& p : Points)
    if (p.Source.Actif && p.Adresse) marque(*p.Adresse);
  for (const auto& p : PointsAdresse) marque(p.Adresse);
}

// One breakpoint reached: its condition holds (or it has none) and it counts
// a passage; true when it stops the run, its count having reached its
// threshold, or its condition being unreadable (erreur then says why).
bool TDebogueur::Etat::Passe(const std::string& condition, std::uint32_t seuil, std::uint32_t& passages,
                             std::string& erreur) {
  // A condition made only of spaces and tabs counts as no condition.
  if (condition.find_first_not_of(" \t") != std::string::npos) {
    const auto v = Evaluateur->Evalue(condition, Session, erreur);
    if (!v) return true;
    if (*v == 0) return false;
  }
  // Stays at the maximum instead of wrapping to zero, which would make a threshold already reached
  // look unreached.
  if (passages < UINT32_MAX) ++passages;
  // With a threshold of 3, the first two passages go on, and the third and later ones stop. A
  // threshold of 0 acts as 1.
  return passages >= std::max<std::uint32_t>(seuil, 1);
}

// The user's breakpoints at PC: each whose condition holds (or that has
// none) counts a passage, and stops the run once its count reaches its
// threshold; a condition that cannot be read stops it too.
std::string TexteArretPoint(const std::string& lieu, const std::string& erreur) {
  return "Point d'arrêt : " + lieu + (erreur.empty() ? "" : " : condition impossible à évaluer (" + erreur + ")");
}

// Goes through all the breakpoints at pc even after one has decided to stop, so that each counts
// its passage. The first that stops gives its name to the message, and the indexes of those that
// stop are collected in Arret. When none stops, the command and Arret are left untouched.
bool TDebogueur::Etat::EvalueArrets(std::uint16_t pc) {
  TArretDebogage arret;
  arret.Raison = RaisonArret::PointArret;
  // The first breakpoint that stops names the stop.
  auto nomme = [&](const std::string& lieu, const std::string& erreur) {
    if (arret.Texte.empty()) arret.Texte = TexteArretPoint(lieu, erreur);
  };
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const TPoint& p = Points[i];
    std::string erreur;
    // Passe must come last in this test because it counts a passage: a breakpoint that is disabled
    // or lies elsewhere must not be counted. An absent address compares as different from pc.
    if (!p.Source.Actif || p.Adresse != pc || !Passe(p.Source.Condition, p.Source.Seuil, Passages[i], erreur))
      continue;
    // An empty text means no earlier breakpoint has stopped, so the point's details are taken from
    // the same one as the message. This must run before nomme fills the text.
    if (arret.Texte.empty()) {
      arret.FichierPoint = p.Source.Fichier;
      arret.LignePoint = LignesEffectives[i];
      arret.ErreurPoint = erreur;
    }
    nomme(NomSansRepertoire(p.Source.Fichier) + ":" + std::to_string(LignesEffectives[i]), erreur);
    arret.Points.push_back(i);
  }
  for (std::size_t i = 0; i < PointsAdresse.size(); ++i) {
    const TPointArretAdresse& p = PointsAdresse[i];
    std::string erreur;
    if (p.Adresse != pc || !Passe(p.Condition, p.Seuil, PassagesAdresse[i], erreur)) continue;
    const std::string nom = Nommeur->Etiquette(pc);
    nomme(HexaAsm(pc, 4) + (nom.empty() ? "" : " (" + nom + ")"), erreur);
    arret.PointsAdresse.push_back(i);
  }
  if (arret.Texte.empty()) return false;
  FinCommande();
  Arret = std::move(arret);
  return true;
}

// Leaves single steps for full speed until execution is back at retour with SP equal to sp.
// SurMarque makes that check and returns to single steps.
void TDebogueur::Etat::Enjambe(std::uint16_t retour, std::uint16_t sp) {
  Retour = retour;
  SPRetour = sp;
  PoseTemporaire(retour);
  Ph = Phase::Enjambe;
}

// The session stopped before an instruction marked as a breakpoint: the
// command's own stop, or the user's, or one that does not stop now.
TDebogueur::Etat::Suite TDebogueur::Etat::SurMarque() {
  const TRegistres& r = Session.Cpu.Reg;
  if (Temporaire && r.PC == *Temporaire) {
    // The address alone does not prove that the right call has returned. If a routine calls itself
    // from the same place, the inner call comes back to the same address with a lower SP: stepping
    // over at SP 2000H, the inner return shows 1FFEH and is let through.
    if (Ph == Phase::Enjambe && r.SP == SPRetour) {
      RetireTemporaire();
      Ph = Phase::Pas;
      return ApresPas();
    }
    // Tested before the user's breakpoints, so one lying on the target line neither names this
    // stop nor counts a passage.
    if (Commande == CommandeExecution::Curseur) {
      const auto lieu = Nommeur->Enonce(r.PC);
      return Fait(lieu ? "Ligne atteinte : " + NomSansRepertoire(Fichier(lieu->IndFichier)) + ":" +
                             std::to_string(lieu->Ligne)
                       : "Ligne atteinte");
    }
  }
  // Also reached while a call is being stepped over, so a breakpoint inside the called routine
  // still stops the command. A breakpoint that declines lets the same phase go on.
  if (Marques[r.PC] && EvalueArrets(r.PC)) return Suite::Fini;
  return Suite::Continue;  // the session resumes with the instruction there
}

// After a step (or a call stepped over): the command done, or a breakpoint
// met on the way.
TDebogueur::Etat::Suite TDebogueur::Etat::ApresPas() {
  const std::uint16_t pc = Session.Cpu.Reg.PC;
  if (Commande == CommandeExecution::Ligne) {
    // Started off the map's lines, the step is one instruction.
    if (SansLigne) return Fait("Instruction exécutée");
    const TEnonceCarte* e = Nommeur->Enonce(pc);
    // A line step ends off the map, or at the very start of a statement on another line. Landing
    // in the middle of another statement, as when a return leads back into the caller's line, goes
    // on to the end of that statement. A line that jumps back to itself goes on too.
    if (!e || (AdresseEnonce(*e) == pc && (e->IndFichier != FichierDepart || e->Ligne != LigneDepart)))
      return Fait("Ligne exécutée");
  }
  // Checked after the end of the line step, so a breakpoint on the line just reached is not
  // counted by this step.
  if (Marques[pc] && EvalueArrets(pc)) return Suite::Fini;
  return Suite::Continue;
}

// Runs one instruction for a stepping command, in three stages: let a pending interrupt in,
// execute, then see what the instruction was. Its opcode and return address are read beforehand,
// because PC and memory may differ afterwards. A call that was taken switches to full speed; the
// rest goes through the tests for the end of the command.
TDebogueur::Etat::Suite TDebogueur::Etat::EtapePas(std::uint64_t fin) {
  TProcesseur& cpu = Session.Cpu;
  if (cpu.Etats >= fin) return Suite::Budget;
  // An interrupt that can be accepted now is a step of its own.
  const std::uint16_t pcAvant = cpu.Reg.PC, spAvant = cpu.Reg.SP;
  const std::uint64_t instructions = cpu.Instructions;
  const RaisonArret acceptation = Session.Execute(fin - cpu.Etats, 0);
  if (acceptation != RaisonArret::Aucune) return Termine(acceptation);
  // SP moved while no instruction was counted, so an interrupt pushed its return address. Except
  // for a step by instruction, its handler is run through until the interrupted place is reached
  // again with the same SP.
  if (cpu.Reg.SP != spAvant && cpu.Instructions == instructions) {
    if (Commande == CommandeExecution::Instruction) return Fait("Interruption acceptée");
    Enjambe(pcAvant, spAvant);
    return Suite::Continue;
  }
  if (cpu.Halte) return Suite::Budget;  // waited for an interrupt to come
  const std::uint16_t a = cpu.Reg.PC;
  const std::uint8_t op = Session.Machine.Memoire[a];
  const auto retour = static_cast<std::uint16_t>(a + LongueurInstruction(op));
  const auto& m = Session.Machine.Memoire;
  const bool systeme = Session.Machine.Attributs[a] & AttrSysteme;
  // On entry to a system call the top of the stack holds the caller's return address. A temporary
  // stop there catches the end of the service, which is why PointArret is accepted below as a
  // normal result.
  if (systeme) {
    // A system call served is the step: it ends where the call returns to.
    PoseTemporaire(LitMotMemoire(m, spAvant));
  } else {
    // Without this, a breakpoint on the instruction about to run would stop the step before it did
    // anything.
    cpu.ArretIgnoreEn = a;
  }
  const RaisonArret r = Session.Pas();
  if (systeme) RetireTemporaire();
  if (r != RaisonArret::Aucune && r != RaisonArret::PointArret) return Termine(r);
  if (Commande == CommandeExecution::Instruction) return Fait("Instruction exécutée");
  const std::uint16_t sp = cpu.Reg.SP;
  // A call counts as taken when SP fell by 2 and the word on the stack is the address after the
  // call. A CALL at 0100H with SP F000H leaves SP at EFFEH and 0103H on the stack. A conditional
  // call not taken leaves SP alone, and a call to the very next instruction is treated as a plain
  // step, having nothing to step over.
  const bool appel = EstAppel(op) && sp == static_cast<std::uint16_t>(spAvant - 2) && cpu.Reg.PC != retour &&
                     LitMotMemoire(m, sp) == retour;
  if (appel) {
    Enjambe(retour, spAvant);
    return Suite::Continue;
  }
  // The difference is read as signed, so it stays right across the wrap from FFFFH to 0. From SP
  // EFFEH, a RET leaving F000H gives +2 and ends the command. An address pushed and then consumed
  // by RET gives 0, which is a jump inside the routine and not a way out.
  if (Commande == CommandeExecution::Sortie && EstRetour(op) &&
      static_cast<std::int16_t>(sp - SPDepart) > 0)
    return Fait("Retour à l'appelant");
  return ApresPas();
}

// Runs up to the end of the slice at once. Aucune means that the states ran out with nothing to
// report, and a marked address goes to SurMarque, which may let the program go on.
TDebogueur::Etat::Suite TDebogueur::Etat::EtapeRapide(std::uint64_t fin) {
  TProcesseur& cpu = Session.Cpu;
  if (cpu.Etats >= fin) return Suite::Budget;
  const RaisonArret r = Session.Execute(fin - cpu.Etats);
  if (r == RaisonArret::Aucune) return Suite::Budget;
  if (r == RaisonArret::PointArret) return SurMarque();
  return Termine(r);
}

TDebogueur::Etat::Suite TDebogueur::Etat::Avance(std::uint64_t fin) {
  for (;;) {
    // The phase is read again each time round, because a step can switch to full speed for a call
    // and its return switches back.
    const Suite s = Ph == Phase::Pas ? EtapePas(fin) : EtapeRapide(fin);
    if (s != Suite::Continue) return s;
  }
}

TDebogueur::TDebogueur(TProgramme programme, const TReglagesSim& reglages, IConsole* console)
    : e_(std::make_unique<Etat>()) {
  Etat& e = *e_;
  e.Programme = std::move(programme);
  e.Reglages = reglages;
  e.Console = console;
  // Comes first because the namer and the line index are built from e.Programme as this call
  // leaves it.
  e.Entree = PlaceProgramme(e.Programme, reglages);
  e.Cpm = reglages.Cpm || e.Programme.Cpm;
  e.Nommeur = std::make_unique<TNommeur>(e.Programme);
  e.Evaluateur = std::make_unique<TEvaluateurCondition>(e.Programme.Symboles);
  e.Indexe();
  TSession& s = e.Session;
  s.Cpu.Modele = reglages.Processeur;
  s.GardeHistorique(ProfondeurHistorique);
  s.Machine.ArretSurRefus = true;
  for (const auto& m : reglages.MemoireMorte) s.AjouteMemoireMorte(m.Debut, m.Fin);
  // A CP/M program gets its console from PrepareCpm in Charge instead, so the port is connected
  // only for the others.
  if (!e.Cpm && reglages.PortConsole && console) s.BrancheConsole(*reglages.PortConsole, console);
  // The program is loaded before breakpoints and watches are set, so they apply to its run and not
  // to its loading.
  e.Charge();
  DefinitPointsArret(reglages.PointsArret);
  DefinitSurveillances(reglages.Surveillances);
}

TDebogueur::~TDebogueur() = default;

TSession& TDebogueur::Session() { return e_->Session; }
const TSession& TDebogueur::Session() const { return e_->Session; }
const TProgramme& TDebogueur::Programme() const { return e_->Programme; }
const TNommeur& TDebogueur::Nommeur() const { return *e_->Nommeur; }
const TReglagesSim& TDebogueur::Reglages() const { return e_->Reglages; }

void TDebogueur::Redemarre() { e_->Charge(); }

std::vector<TCadreAppel> TDebogueur::ChaineAppels() const {
  const TSession& s = e_->Session;
  return s.Historique() ? s.Historique()->ChaineAppels(s.Cpu) : std::vector<TCadreAppel>{};
}

std::optional<std::uint16_t> TDebogueur::AdresseLigne(const std::string& fichier, int ligne,
                                                      int* ligneCode) const {
  const std::int32_t n = e_->NumeroFichier(fichier);
  if (n < 0) return std::nullopt;
  const auto& lignes = e_->Lignes[static_cast<std::size_t>(n)];
  const auto it = lignes.lower_bound(ligne);
  if (it == lignes.end()) return std::nullopt;
  if (ligneCode) *ligneCode = it->first;
  return it->second;
}

std::optional<TLieuExecution> TDebogueur::Lieu(std::uint16_t adresse) const {
  const TEnonceCarte* en = e_->Nommeur->Enonce(adresse);
  if (!en) return std::nullopt;
  TLieuExecution l;
  l.Fichier = e_->Fichier(en->IndFichier);
  l.Ligne = en->Ligne;
  // A statement that comes from a body has two places: the line it is reported at, and the line
  // inside the body, filled in here with the body's name when its index is valid.
  if (en->GenreCorps != TGenreCorps::Aucun) {
    const auto& noms = e_->Programme.Carte.Noms;
    if (en->IndNomCorps >= 0 && static_cast<std::size_t>(en->IndNomCorps) < noms.size())
      l.NomCorps = noms[static_cast<std::size_t>(en->IndNomCorps)];
    l.FichierCorps = e_->Fichier(en->IndFichierCorps);
    l.LigneCorps = en->LigneCorps;
  }
  return l;
}

void TDebogueur::DefinitPointsArret(const std::vector<TPointArretSource>& points) {
  Etat& e = *e_;
  // A breakpoint kept as it was keeps its count.
  using Cle = std::tuple<const std::string&, int, const std::string&, std::uint32_t, bool>;
  auto cle = [](const TPointArretSource& p) { return Cle(p.Fichier, p.Ligne, p.Condition, p.Seuil, p.Actif); };
  // The keys hold references to the strings of e.Points, not copies. That list must therefore stay
  // in place until the last lookup, which is why the new one is built aside and moved in after the
  // loop.
  std::map<Cle, std::uint32_t> comptes;
  for (std::size_t i = 0; i < e.Points.size() && i < e.Passages.size(); ++i)
    comptes.try_emplace(cle(e.Points[i].Source), e.Passages[i]);
  std::vector<std::uint32_t> passages;
  std::vector<Etat::TPoint> nouveaux;
  std::vector<int> lignes;
  // Each file is looked for once: another spelling of a path asks the disk.
  std::unordered_map<std::string, std::int32_t> numeros;
  for (const auto& p : points) {
    auto [it, nouveau] = numeros.try_emplace(p.Fichier, 0);
    if (nouveau) it->second = e.NumeroFichier(p.Fichier);
    std::optional<std::uint16_t> adresse;
    int ligne = 0;
    // A breakpoint in an unknown file, or past the last line with code, is kept with no address
    // and an effective line of 0. It keeps its index for the caller but cannot be reached.
    if (it->second >= 0) {
      const auto& parLigne = e.Lignes[static_cast<std::size_t>(it->second)];
      if (auto l = parLigne.lower_bound(p.Ligne); l != parLigne.end()) adresse = l->second, ligne = l->first;
    }
    nouveaux.push_back({p, adresse});
    lignes.push_back(ligne);
    const auto compte = comptes.find(cle(p));
    passages.push_back(compte == comptes.end() ? 0 : compte->second);
  }
  e.Points = std::move(nouveaux);
  e.LignesEffectives = std::move(lignes);
  e.Passages = std::move(passages);
  e.Reglages.PointsArret = points;
  // Comes last because Marque works from the new list of points.
  e.Marque();
}

void TDebogueur::DefinitPointsAdresse(const std::vector<TPointArretAdresse>& points) {
  Etat& e = *e_;
  std::vector<std::uint32_t> passages;
  for (const auto& p : points) {
    // A point equal to one of the previous list keeps its count; a changed or new one starts from
    // zero. Two equal points both take the count of the first.
    const auto avant = std::find(e.PointsAdresse.begin(), e.PointsAdresse.end(), p);
    const auto i = static_cast<std::size_t>(avant - e.PointsAdresse.begin());
    passages.push_back(avant != e.PointsAdresse.end() && i < e.PassagesAdresse.size() ? e.PassagesAdresse[i] : 0);
  }
  e.PointsAdresse = points;
  e.PassagesAdresse = std::move(passages);
  e.Marque();
}

const std::vector<std::uint32_t>& TDebogueur::PassagesAdresse() const { return e_->PassagesAdresse; }

const std::vector<int>& TDebogueur::LignesEffectives() const { return e_->LignesEffectives; }
const std::vector<std::uint32_t>& TDebogueur::Passages() const { return e_->Passages; }

void TDebogueur::DefinitSurveillances(const std::vector<TSurveillanceMemoire>& surveillances) {
  Etat& e = *e_;
  // The new list replaces the old one entirely, so the watch attributes are first cleared from the
  // whole memory.
  e.Session.Machine.Efface(AttrLectureSurveillee | AttrEcritureSurveillee);
  e.Reglages.Surveillances = surveillances;
  for (const auto& s : surveillances) e.Session.Surveille(s.Plage.Debut, s.Plage.Fin, s.Lecture);
}

std::optional<std::int32_t> TDebogueur::EvalueCondition(const std::string& condition,
                                                        std::string& erreur) const {
  // Evaluates over the present state without counting a passage. Although this method is const, it
  // works in the evaluator's shared context, so calls must not overlap.
  return e_->Evaluateur->Evalue(condition, e_->Session, erreur);
}

// Prepares a command without running anything; Avance does the work. Gives false only when the
// cursor's line leads to no code, in which case the previous command is already ended but Arret
// keeps its content.
bool TDebogueur::Commence(CommandeExecution commande, const std::string& fichier, int ligne) {
  Etat& e = *e_;
  e.FinCommande();
  if (commande == CommandeExecution::Curseur) {
    const auto cible = AdresseLigne(fichier, ligne);
    if (!cible) return false;
    e.Cible = *cible;
  }
  e.Arret = {};
  // A stop requested before this command must not end it as soon as it starts.
  e.Session.OublieDemandeArret();
  TProcesseur& cpu = e.Session.Cpu;
  e.EnCours = true;
  e.Commande = commande;
  e.EtatsBase = cpu.Etats;
  e.InstructionsBase = cpu.Instructions;
  e.SPDepart = cpu.Reg.SP;
  // The instruction at PC runs first, whatever breakpoint lies there.
  if (!(e.Session.Machine.Attributs[cpu.Reg.PC] & AttrSysteme)) cpu.ArretIgnoreEn = cpu.Reg.PC;
  switch (commande) {
    case CommandeExecution::Continue:
      e.Ph = Etat::Phase::Rapide;
      break;
    case CommandeExecution::Curseur:
      e.Ph = Etat::Phase::Rapide;
      e.PoseTemporaire(e.Cible);
      break;
    case CommandeExecution::Ligne: {
      const TEnonceCarte* en = e.Nommeur->Enonce(cpu.Reg.PC);
      // Off the map there is no line to compare with, so ApresPas will stop after one instruction.
      e.SansLigne = en == nullptr;
      e.FichierDepart = en ? en->IndFichier : -1;
      e.LigneDepart = en ? en->Ligne : 0;
      e.Ph = Etat::Phase::Pas;
      break;
    }
    case CommandeExecution::Instruction:
    case CommandeExecution::Sortie:
      e.Ph = Etat::Phase::Pas;
      break;
  }
  return true;
}

bool TDebogueur::Avance(std::uint64_t budgetEtats) {
  Etat& e = *e_;
  if (!e.EnCours) return true;
  // The slice becomes an absolute limit on the state counter, shared by the steps of this call.
  // The answer is true once the command is over and false when only the slice ran out; the caller
  // then calls again to go on.
  return e.Avance(Ajoute(e.Session.Cpu.Etats, budgetEtats)) != Etat::Suite::Budget;
}

const TArretDebogage& TDebogueur::Arret() const { return e_->Arret; }

void TDebogueur::DemandeArret() { e_->Session.DemandeArret(); }

bool TDebogueur::Recule() {
  Etat& e = *e_;
  if (!e.Session.Recule()) return false;
  // Going back drops the command in progress, whose saved stack pointer and return address belong
  // to a later state. This happens only if the session could step back.
  e.FinCommande();
  const TProcesseur& cpu = e.Session.Cpu;
  // Going back can pass the start of the last command. With a base of 1000 states and a return to
  // 990, the base drops to 990, so what runs next is counted from there.
  e.EtatsBase = std::min(e.EtatsBase, cpu.Etats);
  e.InstructionsBase = std::min(e.InstructionsBase, cpu.Instructions);
  return true;
}

void TDebogueur::DefinitLigne(LigneInterruption ligne, bool niveau, std::uint8_t rst) {
  e_->Session.Cpu.LeveLigne(ligne, niveau, rst);
}

std::uint64_t TDebogueur::EtatsDepuisArret() const {
  const std::uint64_t t = e_->Session.Cpu.Etats;
  return t > e_->EtatsBase ? t - e_->EtatsBase : 0;
}

std::uint64_t TDebogueur::InstructionsDepuisArret() const {
  const std::uint64_t n = e_->Session.Cpu.Instructions;
  return n > e_->InstructionsBase ? n - e_->InstructionsBase : 0;
}

double TDebogueur::Secondes() const {
  // A clock left at 0 in the settings is taken as 3072000 states a second, which also avoids
  // dividing by zero. At that rate 1536000 states give 0.5.
  const std::uint32_t horloge = e_->Reglages.Horloge ? e_->Reglages.Horloge : 3072000;
  return static_cast<double>(e_->Session.Cpu.Etats) / horloge;
}

}  // namespace korv
