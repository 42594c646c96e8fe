/*
 * Runs a loaded program in slices of T-states, or one instruction at a time while a trace is
 * written. A trace line is built at the end of a memory buffer; FinLigne then keeps it or, at the
 * limit, drops it and ends the trace, and the buffer goes to the file once full enough. The traced
 * loop lets a due interrupt in first, writes the line from the state before the instruction, then
 * steps. When the limit ends the trace, the sliced loop takes over the same session. Termine has
 * to come last, since the tail of the trace stays in the buffer until then.
 */
#include "execution/trace.h"

#include <algorithm>
#include <cstdio>

#include "simulation/desassembleur.h"
#include "socle/fichiers.h"

namespace korv {

namespace {

// Bounds on the padding only: Colonne never cuts, so a longer text shifts the rest of its own line
// to the right.
constexpr std::size_t LargeurEtiquetteMax = 32;
constexpr std::size_t LargeurLieuMax = 48;
constexpr std::size_t LargeurInstruction = 24;
constexpr std::size_t TailleTampon = std::size_t{64} << 10;
// T-states between two looks at the stop flag in a run without a trace.
constexpr std::uint64_t TrancheEtats = std::uint64_t{1} << 24;

void AjouteHexa(std::string& s, unsigned v, int chiffres) {
  char texte[8];
  std::snprintf(texte, sizeof texte, "%0*X", chiffres, v);
  s += texte;
}

// One place per flag, in the order of the SZKAPVC header: with only S and CY set the result is
// "S.....C".
std::string Drapeaux(std::uint8_t f) {
  static constexpr std::pair<std::uint8_t, char> Bits[] = {
      {DrapS, 'S'}, {DrapZ, 'Z'}, {DrapK, 'K'}, {DrapAC, 'A'}, {DrapP, 'P'}, {DrapV, 'V'}, {DrapCY, 'C'}};
  std::string s;
  for (const auto& [bit, lettre] : Bits) s.push_back(f & bit ? lettre : '.');
  return s;
}

}  // namespace

TTrace::TTrace(IFichierEnEcriture& fichier, const TNommeur* nommeur, std::uint64_t limite)
    : fichier_(fichier), nommeur_(nommeur), limite_(limite) {
  if (nommeur_) {
    nomme_ = nommeur_->Fonction();
    // At least as wide as their headers.
    largeurEtiquette_ = std::clamp(nommeur_->LargeurEtiquette(), std::size_t{9}, LargeurEtiquetteMax);
    largeurLieu_ = std::clamp(nommeur_->LargeurLieu(), std::size_t{6}, LargeurLieuMax);
  }
  // The buffer is emptied only after a line has taken it past TailleTampon; the extra room holds
  // that line without a reallocation.
  tampon_.reserve(TailleTampon + 512);
  Colonne("ADR", 4);
  if (largeurEtiquette_) Colonne("ÉTIQUETTE", largeurEtiquette_);
  if (largeurLieu_) Colonne("SOURCE", largeurLieu_);
  Colonne("OCTETS", 8);
  Colonne("INSTRUCTION", LargeurInstruction);
  tampon_ += "A  B  C  D  E  H  L  SP    SZKAPVC  ÉTATS T\n";
  // The header counts towards the limit: a limit smaller than the header replaces it at once with
  // the closing line.
  FinLigne(0, 0);
}

void TTrace::Colonne(const std::string& texte, std::size_t largeur) {
  tampon_ += texte;
  // Widths are in characters, not bytes: "É" takes two bytes in UTF-8 and one column on screen.
  const std::size_t n = NombreCaracteres(texte);
  tampon_.append(n < largeur ? largeur - n : 0, ' ');
  tampon_ += "  ";
}

void TTrace::Instruction(const TSession& session) {
  if (fini_) return;
  const std::size_t debut = tampon_.size();
  const TRegistres& r = session.Cpu.Reg;
  const auto& m = session.Machine.Memoire;
  // The casts wrap at the top of memory: with PC at FFFF the next two bytes come from 0000 and
  // 0001.
  const std::array<std::uint8_t, 3> octets = {m[r.PC], m[static_cast<std::uint16_t>(r.PC + 1)],
                                              m[static_cast<std::uint16_t>(r.PC + 2)]};
  const TInstructionDesassemblee d = Desassemble(octets, r.PC, nomme_);
  AjouteHexa(tampon_, r.PC, 4);
  tampon_ += "  ";
  if (largeurEtiquette_) Colonne(nommeur_->Etiquette(r.PC), largeurEtiquette_);
  if (largeurLieu_) Colonne(nommeur_->Lieu(r.PC), largeurLieu_);
  std::string hexa;
  for (int i = 0; i < d.Longueur; ++i) {
    if (i) hexa.push_back(' ');
    AjouteHexa(hexa, octets[static_cast<std::size_t>(i)], 2);
  }
  Colonne(hexa, 8);
  Colonne(d.Texte, LargeurInstruction);
  for (Registre x : {RegA, RegB, RegC, RegD, RegE, RegH, RegL}) {
    AjouteHexa(tampon_, r[x], 2);
    tampon_ += ' ';
  }
  AjouteHexa(tampon_, r.SP, 4);
  tampon_ += "  " + Drapeaux(r[RegF]) + "  " + std::to_string(session.Cpu.Etats) + "\n";
  FinLigne(debut, session.Cpu.Etats);
}

void TTrace::Evenement(std::uint64_t etats, const std::string& texte) {
  if (fini_) return;
  const std::size_t debut = tampon_.size();
  tampon_ += "----  " + texte + "  (états T : " + std::to_string(etats) + ")\n";
  FinLigne(debut, etats);
}

void TTrace::Coupe(std::uint64_t etats, const std::string& pourquoi) {
  if (fini_) return;
  Evenement(etats, "trace coupée : " + pourquoi);
  fini_ = true;
}

// The total is what the file has received plus what the buffer holds. With a limit of 1000, 900
// bytes written and 120 waiting, 1020 is too much: the buffer goes back to debut, so no line is
// left half written.
void TTrace::FinLigne(std::size_t debut, std::uint64_t etats) {
  if (limite_ && ecrits_ + tampon_.size() > limite_) {
    tampon_.resize(debut);
    tampon_ += "----  trace arrêtée : limite de " + std::to_string(limite_) +
               " octets atteinte (--trace-max), l'exécution continue  (états T : " + std::to_string(etats) +
               ")\n";
    fini_ = true;
    Vide(true);
    return;
  }
  Vide(false);
}

void TTrace::Vide(bool toujours) {
  if (tampon_.empty() || (!toujours && tampon_.size() < TailleTampon)) return;
  fichier_.Ajoute(tampon_);
  ecrits_ += tampon_.size();
  tampon_.clear();
}

bool TTrace::Termine(std::string& raison) {
  Vide(true);
  return fichier_.Termine(raison);
}

namespace {

bool Interrompu(const TControleExecution& c) { return c.Interruption && *c.Interruption; }

// A CP/M system call in a traced run: served up to its return, where the
// run stops for the next line (a breakpoint for the time of the call).
RaisonArret ServeAppelTrace(TSession& session, TTrace& trace) {
  auto& cpu = session.Cpu;
  // A jump to 0000 is the CP/M warm start, which has no function number in C to show.
  if (cpu.Reg.PC != 0x0000) {
    std::string texte = "appel système CP/M, fonction ";
    AjouteHexa(texte, cpu.Reg[RegC], 2);
    trace.Evenement(cpu.Etats, texte + "H");
  }
  // The call has just pushed its return address, so it is the word at SP. A stop the user already
  // has there is neither added nor removed, and is reported as such.
  const std::uint16_t retour = LitMotMemoire(session.Machine.Memoire, cpu.Reg.SP);
  const bool arretPropre = session.Machine.Attributs[retour] & AttrArret;
  if (!arretPropre) session.AjouteArret(retour);
  RaisonArret r = session.Pas();
  if (!arretPropre) {
    session.RetireArret(retour);
    if (r == RaisonArret::PointArret && cpu.Reg.PC == retour) r = RaisonArret::Aucune;
  }
  return r;
}

// Aucune once the trace has ended while the run goes on.
RaisonArret ExecuteAvecTrace(TSession& session, TTrace& trace, const TControleExecution& controle) {
  auto& cpu = session.Cpu;
  while (!trace.Finie()) {
    if (Interrompu(controle) || trace.EnEchec()) return RaisonArret::Interrompue;
    // An interrupt that is due is accepted, a halt waits for one: no
    // instruction runs yet.
    const std::uint16_t avant = cpu.Reg.PC;
    const bool halte = cpu.Halte;
    RaisonArret r = session.Execute(~std::uint64_t{0}, 0);
    if (r != RaisonArret::Aucune) return r;
    // No instruction has run, so a moved PC means an accepted interrupt; so does a halt that has
    // ended, even with the same PC.
    if (cpu.Reg.PC != avant || (halte && !cpu.Halte)) {
      std::string texte = "interruption acceptée : ";
      AjouteHexa(texte, cpu.Reg.PC, 4);
      trace.Evenement(cpu.Etats, texte + "H");
    }
    const std::uint8_t attributs = session.Machine.Attributs[cpu.Reg.PC];
    if ((attributs & AttrSysteme)) {
      r = ServeAppelTrace(session, trace);
    } else {
      // An address about to stop the run gets no line, because its instruction does not run in
      // this step.
      if (!(attributs & AttrArret) || cpu.ArretIgnoreEn == cpu.Reg.PC) trace.Instruction(session);
      r = session.Pas();
    }
    if (controle.ApresTranche && !session.Machine.EcrituresRefusees.empty()) controle.ApresTranche();
    if (r != RaisonArret::Aucune) return r;
  }
  return RaisonArret::Aucune;
}

}  // namespace

RaisonArret ExecuteProgramme(TSession& session, TTrace* trace, const TControleExecution& controle) {
  if (trace) {
    const RaisonArret r = ExecuteAvecTrace(session, *trace, controle);
    // Aucune means that the trace is over but the program is not: the loop below goes on from
    // there.
    if (r != RaisonArret::Aucune) return r;
  }
  for (;;) {
    if (Interrompu(controle)) return RaisonArret::Interrompue;
    const RaisonArret r = session.Execute(TrancheEtats);
    // Called before the result is tested, so that the last slice is handled too.
    if (controle.ApresTranche) controle.ApresTranche();
    if (r != RaisonArret::Aucune) return r;
  }
}

}  // namespace korv
