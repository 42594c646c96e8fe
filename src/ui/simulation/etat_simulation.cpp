/*
 * Fills the panes' state by copying from the debugger's session, and wraps the engine's
 * hexadecimal formatters for Qt. Once Copie returns, the values it copied can be shown while the
 * session moves on; Copie takes no lock itself.
 */
#include "ui/simulation/etat_simulation.h"

#include <algorithm>

#include "execution/debogueur.h"
#include "socle/hexa.h"

namespace korv::ui {

void TEtatVues::Copie(const TDebogueur& debogueur) {
  const TSession& s = debogueur.Session();
  // The cast limits this assignment to the base part; the fields TEtatVues adds are filled one by
  // one below.
  static_cast<TEtatProcesseur&>(*this) = s.Cpu.Etat();
  Modele = s.Cpu.Modele;
  EtatsDepuisArret = debogueur.EtatsDepuisArret();
  InstructionsDepuisArret = debogueur.InstructionsDepuisArret();
  Secondes = debogueur.Secondes();
  Memoire = s.Machine.Memoire;
  DernieresSorties = s.Machine.DernieresSorties;
  PortsEcrits = s.Machine.PortsEcrits;
  ValeursEntree = s.Machine.ValeursEntree;
  const auto& journal = s.Machine.JournalSorties;
  // With 1500 entries in the journal the copy starts at index 500; with 20 it takes all 20.
  const std::size_t n = std::min(journal.size(), SortiesMontrees);
  Sorties.assign(journal.end() - static_cast<std::ptrdiff_t>(n), journal.end());
  CptSorties = s.Machine.CptSorties;
}

}  // namespace korv::ui

namespace korv::ui {

QString HexaAsm(std::uint32_t valeur, int chiffres) {
  return QString::fromStdString(korv::HexaAsm(valeur, chiffres));
}

QString Hexa(std::uint32_t valeur, int chiffres) { return QString::fromStdString(korv::Hexa(valeur, chiffres)); }

}  // namespace korv::ui
