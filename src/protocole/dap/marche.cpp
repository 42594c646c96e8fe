// The run: the commands that go forward on the run's thread, how each ends
// and what the client is told of it, and the steps back in time.
#include <algorithm>
#include <chrono>
#include <thread>

#include "protocole/dap/adaptateur.h"
#include "protocole/dap/erreur.h"
#include "socle/fichiers.h"
#include "socle/hexa.h"

namespace korv::dap {

namespace {

// The T-states of one slice of the run: the state is shared between two.
constexpr std::uint64_t TrancheEtats = 200000;

bool ParInstruction(const json& a) { return a.value("granularity", std::string()) == "instruction"; }

}  // namespace

// The command given to the run's thread, after the response. A program
// stopped at a HLT that nothing wakes ends instead.
void TAdaptateur::Demarre(CommandeExecution commande, bool entree) {
  {
    auto v = Verrouille();
    if (!debogueur_ || etat_ != Etat::Arrete) return;
    if (halteFinale_) {
      v.unlock();
      AnnonceFin(codeFin_);
      return;
    }
    pauseDemandee_ = false;
    debogueur_->Commence(commande);
    commande_ = commande;
    entree_ = entree;
    etat_ = Etat::EnCours;
  }
  reveil_.notify_all();
}

void TAdaptateur::Commande(CommandeExecution commande, bool entree) {
  auto v = Verrouille();
  ExigeArret();
  apres_ = [this, commande, entree] { Demarre(commande, entree); };
}

void TAdaptateur::Continue(const json&, json& c) {
  Commande(CommandeExecution::Continue);
  c["allThreadsContinued"] = true;
}

void TAdaptateur::Suivant(const json& a, json&) {
  Commande(ParInstruction(a) ? CommandeExecution::Instruction : CommandeExecution::Ligne);
}

// Into a call: one instruction at a time until another line begins.
void TAdaptateur::Entre(const json& a, json&) { Commande(CommandeExecution::Instruction, !ParInstruction(a)); }

void TAdaptateur::Sort(const json&, json&) { Commande(CommandeExecution::Sortie); }

void TAdaptateur::Pause(const json&, json&) {
  pauseDemandee_ = true;
  {
    // The debugger is not replaced meanwhile.
    auto v = Verrouille();
    if (debogueur_ && etat_ == Etat::EnCours) debogueur_->DemandeArret();
  }
  reveil_.notify_all();
}

// The run's thread: waits for a command, runs it in slices, and says how it
// ended.
void TAdaptateur::Execute() {
  std::unique_lock v(verrou_);
  for (;;) {
    reveil_.wait(v, [this] { return quitte_ || commande_.has_value(); });
    if (quitte_) return;
    if (!ExecuteCommande(v)) return;
  }
}

// False when the adapter is closing.
bool TAdaptateur::ExecuteCommande(std::unique_lock<std::mutex>& v) {
  const CommandeExecution commande = *std::exchange(commande_, std::nullopt);
  const bool entree = entree_;
  TDebogueur& d = *debogueur_;
  const auto debut = std::chrono::steady_clock::now();
  const std::uint64_t etatsDebut = d.Session().Cpu.Etats;
  const auto depart = d.Lieu(d.Session().Cpu.Reg.PC);
  // In real time, slices of 5 ms at the clock: the run is never ahead of it by more.
  const std::uint64_t tranche =
      d.Reglages().TempsReel ? std::max<std::uint64_t>(d.Reglages().Horloge / 200, 100) : TrancheEtats;
  for (;;) {
    const bool fini = d.Avance(tranche);
    VideSortie();
    if (quitte_) return false;
    if (fini && !Reprend(commande, v)) {
      if (!entree || !d.Arret().Fait || pauseDemandee_ || EntreeFinie(depart)) {
        TermineCommande(commande);
        return true;
      }
      Recommence(commande);
    }
    if (quitte_) return false;
    v.unlock();
    if (d.Reglages().TempsReel) {
      const auto cible = debut + std::chrono::duration<double>(
                                     static_cast<double>(d.Session().Cpu.Etats - etatsDebut) /
                                     std::max<std::uint32_t>(d.Reglages().Horloge, 1));
      while (std::chrono::steady_clock::now() < cible && !pauseDemandee_ && !quitte_)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    while (demandes_ > 0) std::this_thread::yield();
    v.lock();
  }
}

// Stepping in ends at the first byte of a line other than the one it began on.
bool TAdaptateur::EntreeFinie(const std::optional<TLieuExecution>& depart) const {
  const std::uint16_t pc = debogueur_->Session().Cpu.Reg.PC;
  const auto lieu = debogueur_->Lieu(pc);
  if (!lieu || !depart) return true;
  if (lieu->Fichier == depart->Fichier && lieu->Ligne == depart->Ligne) return false;
  return debogueur_->AdresseLigne(lieu->Fichier, lieu->Ligne) == pc;
}

// The command prepared again from here. A pause is asked under the lock, so
// between two slices; preparing clears a stop asked, so one asked still holds.
void TAdaptateur::Recommence(CommandeExecution commande) {
  debogueur_->Commence(commande);
  if (pauseDemandee_) debogueur_->DemandeArret();
}

// After a stop that is not the command's end: logpoints written, or a key
// the program waits for typed. True when the command goes on.
bool TAdaptateur::Reprend(CommandeExecution commande, std::unique_lock<std::mutex>& v) {
  TDebogueur& d = *debogueur_;
  const TArretDebogage& a = d.Arret();
  if (a.Raison == RaisonArret::PointArret && JournalPoints()) {
    Recommence(commande);
    return true;
  }
  if (a.Raison == RaisonArret::Interrompue && d.Session().LectureAbandonnee() && !pauseDemandee_) {
    // The program waits for a key: the lock is free meanwhile.
    reveil_.wait(v, [this] { return quitte_ || pauseDemandee_ || console_->Pret(); });
    if (quitte_ || pauseDemandee_) return false;
    Recommence(commande);
    return true;
  }
  return false;
}

// The stop of the command just ended, as the client is told of it. Under the lock.
void TAdaptateur::TermineCommande(CommandeExecution commande) {
  const TArretDebogage& a = debogueur_->Arret();
  if (etat_ == Etat::Termine) return;
  etat_ = Etat::Arrete;
  if (std::exchange(arretSilencieux_, false)) return;
  if (essai_ && FinEssai()) return;
  json ids = json::array();
  if (a.Fait) {
    // The debugger names what a step out did; the client is told what a step did.
    const char* texte = commande == CommandeExecution::Sortie ? nullptr
                        : commande == CommandeExecution::Instruction && !entree_ ? "Instruction exécutée"
                                                                                 : "Ligne exécutée";
    return AnnonceArret("step", texte ? texte : a.Texte);
  }
  if (a.ErreurProgramme) {
    derniereException_ = a.Texte;
    return AnnonceArret("exception", a.Texte);
  }
  switch (a.Raison) {
    case RaisonArret::PointArret: {
      std::string raison = "breakpoint";
      for (std::size_t i : a.Points) ids.push_back(pointsSource_[i].Id);
      for (std::size_t i : a.PointsAdresse) {
        const int id = idsAdresse_[i];
        const bool fonction = std::any_of(pointsFonction_.begin(), pointsFonction_.end(),
                                          [id](const TPointAdresse& p) { return p.Id == id; });
        if (a.Points.empty()) raison = fonction ? "function breakpoint" : "instruction breakpoint";
        ids.push_back(id);
      }
      return AnnonceArret(raison, a.Texte, ids);
    }
    case RaisonArret::Surveillance: {
      const auto& acces = debogueur_->Session().Machine.AccesSurveilles;
      for (const auto& p : pointsDonnees_)
        for (const auto& x : acces)
          if (x.Adresse >= p.Surveillance.Plage.Debut && x.Adresse <= p.Surveillance.Plage.Fin) {
            ids.push_back(p.Id);
            break;
          }
      return AnnonceArret("data breakpoint", a.Texte, ids);
    }
    case RaisonArret::Halte:
    case RaisonArret::FinCpm:
      // The state can still be read; going on ends the session.
      halteFinale_ = true;
      return AnnonceArret(a.Raison == RaisonArret::Halte ? "HLT" : "fin", a.Texte);
    case RaisonArret::Interrompue:
      return AnnonceArret("pause", a.Texte);
    default:
      return AnnonceArret("pause", a.Texte);
  }
}

// A case launched: at its end, or at a stop that ends it (a HLT, the end of
// a CP/M program, a program error), its verdict goes to the console and
// going on ends the session, with 0 as its exit code when it passed. True
// when the stop was told here (the case's end).
bool TAdaptateur::FinEssai() {
  const TSession& s = debogueur_->Session();
  const TArretDebogage& a = debogueur_->Arret();
  const bool fin = essai_->Arrive(s);
  const bool arret = a.Raison == RaisonArret::Halte || a.Raison == RaisonArret::FinCpm || a.ErreurProgramme;
  if (!fin && !arret) return false;
  const TResultatEssai r = essai_->Juge(s, fin ? RaisonArret::PointArret : a.Raison, &debogueur_->Nommeur());
  VideSortie();
  Evenement("output", {{"category", r.Reussi ? "console" : "stderr"}, {"output", LigneResultat(essai_->Essai(), r) + "\n"}});
  halteFinale_ = true;
  codeFin_ = r.Reussi ? 0 : 1;
  if (!fin) return false;
  AnnonceArret("fin", r.Reussi ? "Fin de l'essai : réussi" : "Fin de l'essai : échoué");
  return true;
}

void TAdaptateur::AnnonceArret(const std::string& raison, const std::string& texte, const json& points) {
  json corps = {{"reason", raison}, {"description", texte}, {"text", texte},
                {"threadId", 1}, {"allThreadsStopped", true}};
  if (!points.empty()) corps["hitBreakpointIds"] = points;
  Evenement("stopped", corps);
}

void TAdaptateur::AnnonceFin(int code) {
  {
    auto v = Verrouille();
    etat_ = Etat::Termine;
  }
  Evenement("exited", {{"exitCode", code}});
  Evenement("terminated");
}

void TAdaptateur::VideSortie() {
  const std::string texte = console_->Prend();
  // Once the terminal is closed, the output comes back to the debug console.
  if (!texte.empty() && terminal_ && !terminal_->Parti()) {
    terminal_->Ecrit(Utf8Valide(texte) ? texte : TexteUtf8(texte));
    return;
  }
  if (!texte.empty()) Evenement("output", {{"category", "stdout"}, {"output", Utf8Valide(texte) ? texte : TexteUtf8(texte)}});
}

// A stop at logpoints only: their messages are written and the run goes on.
bool TAdaptateur::JournalPoints() {
  const TArretDebogage& a = debogueur_->Arret();
  if (a.Points.empty() || !a.PointsAdresse.empty()) return false;
  for (std::size_t i : a.Points)
    if (pointsSource_[i].Journal.empty()) return false;
  for (std::size_t i : a.Points) {
    const TPointSource& p = pointsSource_[i];
    json corps = {{"category", "console"}, {"output", Interpole(p.Journal) + "\n"}};
    corps["source"] = Source(p.Point.Fichier);
    corps["line"] = debogueur_->LignesEffectives()[i];
    Evenement("output", corps);
  }
  return true;
}

// A logpoint's message: each {expression} replaced by its value.
std::string TAdaptateur::Interpole(const std::string& modele) const {
  std::string texte;
  for (std::size_t i = 0; i < modele.size();) {
    const auto ouvre = modele.find('{', i);
    const auto ferme = ouvre == std::string::npos ? ouvre : modele.find('}', ouvre);
    if (ferme == std::string::npos) {
      texte += modele.substr(i);
      break;
    }
    texte += modele.substr(i, ouvre - i);
    std::string erreur;
    const auto v = Valeur(modele.substr(ouvre + 1, ferme - ouvre - 1), erreur);
    texte += v ? TexteValeur(*v, *v > 0xFF ? 4 : 2) : "<" + erreur + ">";
    i = ferme + 1;
  }
  return texte;
}

// -- Back in time ----------------------------------------------------------

void TAdaptateur::Recule(const json& a, json&) {
  auto v = Verrouille();
  ExigeArret();
  TDebogueur& d = *debogueur_;
  if (!d.Session().Historique() || d.Session().Historique()->Nombre() == 0)
    throw ErreurRequete("Aucune instruction gardée : impossible de revenir en arrière");
  if (ParInstruction(a)) {
    d.Recule();
  } else {
    // Back to the start of the line run before this one, over the calls it made.
    const auto depart = d.Lieu(d.Session().Cpu.Reg.PC);
    const std::uint16_t sp = d.Session().Cpu.Reg.SP;
    auto memeLigne = [&](std::uint16_t pc, const std::optional<TLieuExecution>& l) {
      const auto x = d.Lieu(pc);
      return x && l && x->Fichier == l->Fichier && x->Ligne == l->Ligne;
    };
    while (d.Recule()) {
      const TRegistres& r = d.Session().Cpu.Reg;
      if (static_cast<std::int16_t>(r.SP - sp) < 0 || memeLigne(r.PC, depart)) continue;
      break;
    }
    const auto ligne = d.Lieu(d.Session().Cpu.Reg.PC);
    for (const TRegistres* avant; (avant = d.Session().Historique()->RegistresAvantDernier()) &&
                                  memeLigne(avant->PC, ligne);)
      d.Recule();
    halteFinale_ = false;
  }
  halteFinale_ = false;
  apres_ = [this] { AnnonceArret("step", "Pas en arrière"); };
}

void TAdaptateur::ContinueArriere(const json&, json&) {
  auto v = Verrouille();
  ExigeArret();
  TDebogueur& d = *debogueur_;
  std::vector<std::uint16_t> adresses;
  for (std::size_t i = 0; i < pointsSource_.size(); ++i) {
    const int ligne = d.LignesEffectives()[i];
    if (ligne <= 0 || !pointsSource_[i].Journal.empty() || !pointsSource_[i].Point.Actif) continue;
    if (auto a = d.AdresseLigne(pointsSource_[i].Point.Fichier, ligne)) adresses.push_back(*a);
  }
  for (const auto* liste : {&pointsFonction_, &pointsInstruction_})
    for (const auto& p : *liste)
      if (p.Point) adresses.push_back(p.Point->Adresse);
  const auto& points = d.Reglages().PointsArret;
  std::string texte = "Début de l'historique";
  while (d.Recule()) {
    const std::uint16_t pc = d.Session().Cpu.Reg.PC;
    if (std::find(adresses.begin(), adresses.end(), pc) == adresses.end()) continue;
    // A line's condition must hold there.
    bool tient = true;
    for (std::size_t i = 0; i < points.size(); ++i) {
      std::string erreur;
      if (d.AdresseLigne(points[i].Fichier, d.LignesEffectives()[i]) != pc || points[i].Condition.empty()) continue;
      const auto val = d.EvalueCondition(points[i].Condition, erreur);
      tient = val && *val != 0;
    }
    if (tient) {
      texte = "Point d'arrêt en " + NomAdresse(pc);
      break;
    }
  }
  halteFinale_ = false;
  const std::string raison = texte == "Début de l'historique" ? "step" : "breakpoint";
  apres_ = [this, raison, texte] { AnnonceArret(raison, texte); };
}

}  // namespace korv::dap
