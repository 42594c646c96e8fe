/*
 * Serves the memory accesses that a byte's attributes divert from the processor's direct path, and
 * all port traffic. The memory paths return whether the run must stop, and leave the addresses in
 * lists for whoever drives the run. Attached devices take precedence over the preset input values.
 */
#include "simulation/machine.h"

namespace korv {

TMachine::TMachine() : refusees_(65536, false) { ValeursEntree.fill(-1); }

void TMachine::Marque(std::uint16_t debut, std::uint16_t fin, std::uint8_t attribut, bool present) {
  // The counter is wider than the addresses: with fin at FFFFH, a 16-bit one would wrap to 0 and
  // never end.
  for (std::uint32_t a = debut; a <= fin; ++a) {
    auto& octet = Attributs[a];
    octet = static_cast<std::uint8_t>(present ? octet | attribut : octet & ~attribut);
  }
}

void TMachine::Efface(std::uint8_t attribut) {
  for (auto& octet : Attributs) octet = static_cast<std::uint8_t>(octet & ~attribut);
}

// The pointer is kept without ownership, so the device must outlive its attachment.
void TMachine::Attache(IPeripherique* peripherique, std::uint8_t port) {
  peripheriques_[port] = peripherique;
}

void TMachine::Detache(std::uint8_t port) { peripheriques_[port] = nullptr; }

bool TMachine::EcritSpeciale(std::uint16_t adresse, std::uint8_t valeur) {
  const std::uint8_t attributs = Attributs[adresse];
  bool arret = false;
  if (attributs & AttrLectureSeule) {
    // Two refused writes to one address give one entry here but two in RefusArret when
    // ArretSurRefus is set.
    if (!refusees_[adresse]) {
      refusees_[adresse] = true;
      EcrituresRefusees.push_back(adresse);
    }
    if (ArretSurRefus) {
      RefusArret.push_back(adresse);
      arret = true;
    }
  } else {
    Memoire[adresse] = valeur;
  }
  // A refused write still counts as a watched access.
  if (!(attributs & AttrEcritureSurveillee)) return arret;
  AccesSurveilles.push_back({adresse, true});
  return true;
}

bool TMachine::LitSurveillee(std::uint16_t adresse) {
  AccesSurveilles.push_back({adresse, false});
  return true;
}

std::uint8_t TMachine::Entree(std::uint8_t port) {
  if (peripheriques_[port]) return peripheriques_[port]->Entree(port);
  const std::int16_t v = ValeursEntree[port];
  return v < 0 ? 0xFF : static_cast<std::uint8_t>(v);
}

void TMachine::Sortie(std::uint8_t port, std::uint8_t valeur, std::uint64_t etats) {
  DernieresSorties[port] = valeur;
  PortsEcrits[port] = true;
  // At 65536 entries the oldest 32768 go while CptSorties keeps counting, so the log can be
  // shorter than the count.
  if (JournalSorties.size() == SortiesGardees)
    JournalSorties.erase(JournalSorties.begin(), JournalSorties.begin() + SortiesGardees / 2);
  JournalSorties.push_back({etats, port, valeur});
  ++CptSorties;
  if (peripheriques_[port]) peripheriques_[port]->Sortie(port, valeur);
}

void TMachine::Redemarre() {
  DernieresSorties.fill(0);
  PortsEcrits.fill(false);
  JournalSorties.clear();
  CptSorties = 0;
  EcrituresRefusees.clear();
  AccesSurveilles.clear();
  RefusArret.clear();
  EntreeAbandonnee = false;
  // Cleared along with EcrituresRefusees, or an address refused earlier would not be listed again.
  refusees_.assign(65536, false);
}

}  // namespace korv
