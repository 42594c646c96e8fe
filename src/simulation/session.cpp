#include "simulation/session.h"

#include <algorithm>
#include <cstdio>

namespace korv {

namespace {

// A run is cut into slices of this many T-states, so that a stop asked from
// another thread acts within a few milliseconds.
constexpr std::uint64_t Tranche = std::uint64_t{1} << 22;
constexpr std::uint64_t Jamais = ~std::uint64_t{0};

std::uint64_t Ajoute(std::uint64_t a, std::uint64_t b) { return b > Jamais - a ? Jamais : a + b; }

std::string Hexa4(unsigned v) {
  char texte[8];
  std::snprintf(texte, sizeof texte, "%04X", v & 0xFFFF);
  return texte;
}

}  // namespace

// The console port: OUT writes a character, IN reads one, 00H once the
// input has ended; a read given up tells the machine that the IN is undone.
class TSession::ConsolePort : public IPeripherique {
 public:
  ConsolePort(IConsole& console, TMachine& machine) : console_(console), machine_(machine) {}
  std::uint8_t Entree(std::uint8_t) override {
    const int c = console_.Lit();
    if (c == IConsole::Abandon) machine_.EntreeAbandonnee = true;
    return c < 0 ? 0 : static_cast<std::uint8_t>(c);
  }
  void Sortie(std::uint8_t, std::uint8_t valeur) override { console_.Ecrit(valeur); }

 private:
  IConsole& console_;
  TMachine& machine_;
};

TSession::TSession() { Cpu.Reinitialise(); }
TSession::~TSession() = default;

void TSession::Charge(const std::uint8_t* octets, std::size_t nombre, std::uint16_t adresse) {
  for (std::size_t i = 0; i < nombre; ++i)
    Machine.Memoire[static_cast<std::uint16_t>(adresse + i)] = octets[i];
}

void TSession::Demarre(std::uint16_t entree) {
  Cpu.Reinitialise();
  Cpu.Reg.PC = entree;
  Machine.Redemarre();
  if (historique_) historique_->Vide();
  programme_ = programmeInitial_;
}

void TSession::PrepareCpm(IConsole* console) {
  cpm_ = true;
  consoleCpm_ = console;
  auto& m = Machine.Memoire;
  // 0000H: JMP to the warm start; 0005H: JMP to the system, whose address
  // is the top of the memory left to programs.
  m[0x0000] = 0xC3, m[0x0001] = 0x03, m[0x0002] = 0xFF;
  m[0x0005] = 0xC3, m[0x0006] = HautMemoireCpm & 0xFF, m[0x0007] = HautMemoireCpm >> 8;
  Machine.Marque(0x0000, 0x0000, AttrSysteme);
  Machine.Marque(0x0005, 0x0005, AttrSysteme);
  Cpu.Reg.SP = HautMemoireCpm - 2;
  m[HautMemoireCpm - 2] = 0x00, m[HautMemoireCpm - 1] = 0x00;
}

void TSession::BrancheConsole(std::uint8_t port, IConsole* console) {
  consolePort_ = std::make_unique<ConsolePort>(*console, Machine);
  Machine.Attache(consolePort_.get(), port);
}

void TSession::Surveille(std::uint16_t debut, std::uint16_t fin, bool lecture) {
  const auto attributs = static_cast<std::uint8_t>(AttrEcritureSurveillee | (lecture ? AttrLectureSurveillee : 0));
  Machine.Marque(debut, fin, attributs);
}

void TSession::ProgrammeInterruption(const TInterruptionProgrammee& interruption) {
  programme_.push_back(interruption);
  programmeInitial_.push_back(interruption);
}

void TSession::GardeHistorique(std::size_t profondeur) {
  historique_ = profondeur ? std::make_unique<THistorique>(profondeur) : nullptr;
  Cpu.Historique = historique_.get();
}

bool TSession::Recule() {
  if (!historique_ || !historique_->Recule(Cpu)) return false;
  RearmeEvenements();
  return true;
}

// At every instruction boundary, the interrupts due at or before Cpu.Etats
// have been raised, and those due after it have not: back in time, each
// comes next at its first time after Cpu.Etats.
void TSession::RearmeEvenements() {
  for (std::size_t k = 0; k < programme_.size(); ++k) {
    const TInterruptionProgrammee& depart = programmeInitial_[k];
    std::uint64_t& suivant = programme_[k].Etats;
    if (depart.Etats > Cpu.Etats)
      suivant = depart.Etats;
    else if (depart.Periode)
      suivant = depart.Etats + ((Cpu.Etats - depart.Etats) / depart.Periode + 1) * depart.Periode;
    else
      suivant = Jamais;
  }
}

std::uint64_t TSession::ProchainEvenement() const {
  std::uint64_t t = Jamais;
  for (const auto& i : programme_) t = std::min(t, i.Etats);
  return t;
}

// An interrupt due is raised once, however many of its periods have passed
// (a line raised again is the same request), and comes next at its first
// time after Cpu.Etats: a long halt costs one step, not one per period.
void TSession::DeclencheEvenements() {
  for (auto& i : programme_) {
    if (i.Etats > Cpu.Etats) continue;
    Cpu.LeveLigne(i.Ligne, true, i.Instruction);
    if (!i.Periode) {
      i.Etats = Jamais;
      continue;
    }
    const std::uint64_t periodes = (Cpu.Etats - i.Etats) / i.Periode + 1;
    i.Etats = periodes > (Jamais - i.Etats) / i.Periode ? Jamais : i.Etats + periodes * i.Periode;
  }
}

// Could this interrupt, when raised, wake the processor as it stands?
bool TSession::PeutReveiller(const TInterruptionProgrammee& i) const {
  if (i.Etats == Jamais || !Cpu.ALaLigne(i.Ligne)) return false;
  if (i.Ligne == LigneTRAP) return true;
  if (!Cpu.Int.IE) return false;
  const std::uint8_t m = Cpu.Int.Masques;
  switch (i.Ligne) {
    case Ligne75: return !(m & 4);
    case Ligne65: return !(m & 2);
    case Ligne55: return !(m & 1);
    default: return true;
  }
}

// Halted: time passes up to the next interrupt that can wake the processor.
// False when none ever will.
bool TSession::AttendReveil(std::uint64_t fin) {
  std::uint64_t t = Jamais;
  for (const auto& i : programme_)
    if (PeutReveiller(i)) t = std::min(t, i.Etats);
  if (t == Jamais) return false;
  Cpu.Etats = std::max(Cpu.Etats, std::min({t, LimiteEtats, fin}));
  return true;
}

RaisonArret TSession::Execute(std::uint64_t budgetEtats, std::uint64_t budgetInstructions) {
  explication_.clear();
  lectureAbandonnee_ = false;
  Machine.AccesSurveilles.clear();
  Machine.RefusArret.clear();
  const std::uint64_t finEtats = Ajoute(Cpu.Etats, budgetEtats);
  const std::uint64_t finInstructions = Ajoute(Cpu.Instructions, budgetInstructions);
  for (;;) {
    if (arretDemande_.exchange(false, std::memory_order_relaxed)) return RaisonArret::Interrompue;
    DeclencheEvenements();
    if (Cpu.Etats >= LimiteEtats) return RaisonArret::LimiteEtats;
    const std::uint64_t limite = std::min({finEtats, LimiteEtats, ProchainEvenement(),
                                           Ajoute(Cpu.Etats, Tranche)});
    switch (Cpu.Execute(limite, finInstructions)) {
      case FinExecution::Limite:
        if (Cpu.Instructions >= finInstructions || Cpu.Etats >= finEtats) {
          DeclencheEvenements();
          return Cpu.Etats >= LimiteEtats ? RaisonArret::LimiteEtats : RaisonArret::Aucune;
        }
        break;
      case FinExecution::Surveillance:
        return RaisonArret::Surveillance;
      case FinExecution::Abandon:
        return Abandonne();
      case FinExecution::Halte:
        if (!AttendReveil(finEtats)) return RaisonArret::Halte;
        if (Cpu.Etats >= finEtats) return RaisonArret::Aucune;
        break;
      case FinExecution::Arret: {
        RaisonArret raison;
        if (Machine.Attributs[Cpu.Reg.PC] & AttrSysteme) {
          if (!ServeSysteme(raison)) return raison;
          break;
        }
        Cpu.ArretIgnoreEn = Cpu.Reg.PC;  // resuming runs the instruction
        return RaisonArret::PointArret;
      }
    }
  }
}

// The console gave up a read: the stop asked with it is this one.
RaisonArret TSession::Abandonne() {
  lectureAbandonnee_ = true;
  arretDemande_.store(false, std::memory_order_relaxed);
  return RaisonArret::Interrompue;
}

bool TSession::ServeSysteme(RaisonArret& raison) {
  if (cpm_) return ServeCpm(raison);
  raison = RaisonArret::PointArret;
  return false;
}

// The CP/M system calls that the classic diagnostics make, function in C:
// 0 end, 1 read a character, 2 write E, 6 direct console, 9 write the text
// at DE up to "$", 11 console status. A call returns as RET would and costs
// EtatsAppelCpm T-states, function 9 EtatsCaractereCpm more for each
// character: it stops writing once the run's T-state limit is reached, the
// call then returns and the run stops there. A read that the console gives
// up is not served, PC stays at the system entry.
bool TSession::ServeCpm(RaisonArret& raison) {
  auto& r = Cpu.Reg;
  if (r.PC == 0x0000) {
    raison = RaisonArret::FinCpm;
    return false;
  }
  auto ecrit = [this](std::uint8_t c) { if (consoleCpm_) consoleCpm_->Ecrit(c); };
  auto lit = [this]() { return consoleCpm_ ? consoleCpm_->Lit() : -1; };
  std::uint8_t resultat = 0;
  switch (r[RegC]) {
    case 0:
      raison = RaisonArret::FinCpm;
      return false;
    case 1: {
      const int c = lit();
      if (c == IConsole::Abandon) {
        raison = Abandonne();
        return false;
      }
      // The end of the input reads as CP/M's end of text, which is no
      // character typed: nothing to echo.
      resultat = c < 0 ? 0x1A : static_cast<std::uint8_t>(c);
      if (c >= 0) ecrit(resultat);
      break;
    }
    case 2: ecrit(r[RegE]); break;
    case 6:
      if (r[RegE] == 0xFF) {
        const int c = consoleCpm_ && consoleCpm_->Pret() ? lit() : -1;
        if (c == IConsole::Abandon) {
          raison = Abandonne();
          return false;
        }
        resultat = c < 0 ? 0 : static_cast<std::uint8_t>(c);
      } else {
        ecrit(r[RegE]);
      }
      break;
    case 9: {
      std::uint16_t a = r.DE();
      for (int n = 0; n < 65536 && Machine.Memoire[a] != '$' && Cpu.Etats < LimiteEtats; ++n, ++a) {
        ecrit(Machine.Memoire[a]);
        Cpu.Etats += EtatsCaractereCpm;
      }
      break;
    }
    case 11: resultat = consoleCpm_ && consoleCpm_->Pret() ? 0xFF : 0x00; break;
    default: {
      const unsigned f = r[RegC];
      const unsigned retour = LitMotMemoire(Machine.Memoire, r.SP);
      explication_ = "appel système CP/M non pris en charge : fonction " + std::to_string(f) + " (" +
                     Hexa4(f).substr(2) + "H), appelée par l'instruction en " + Hexa4(retour - 3) + "H";
      raison = RaisonArret::AppelInconnu;
      return false;
    }
  }
  r[RegA] = r[RegL] = resultat;
  Cpu.Etats += EtatsAppelCpm;
  r.PC = LitMotMemoire(Machine.Memoire, r.SP);
  r.SP = static_cast<std::uint16_t>(r.SP + 2);
  return true;
}

const char* TexteRaison(RaisonArret raison) {
  switch (raison) {
    case RaisonArret::Aucune: return "en pause";
    case RaisonArret::Halte: return "HLT";
    case RaisonArret::FinCpm: return "fin du programme CP/M";
    case RaisonArret::PointArret: return "point d'arrêt";
    case RaisonArret::LimiteEtats: return "limite d'états T atteinte";
    case RaisonArret::Surveillance: return "accès à une adresse surveillée";
    case RaisonArret::AppelInconnu: return "appel système CP/M non pris en charge";
    case RaisonArret::Interrompue: return "interrompu par l'utilisateur";
  }
  return "";
}

}  // namespace korv
