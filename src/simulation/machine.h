// What the simulated 8085 is wired to: 64 KiB of memory, each byte with its
// attributes (read-only, watched, breakpoint), and 256 input/output ports.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace korv {

enum AttributOctet : std::uint8_t {
  AttrLectureSeule = 1,        // a write there is ignored (and reported once)
  AttrLectureSurveillee = 2,   // a read there stops the run after the instruction
  AttrEcritureSurveillee = 4,  // a write there stops the run after the instruction
  AttrArret = 8,               // the run stops before the instruction there
  AttrSysteme = 16,            // a system entry (CP/M): its owner serves it
};
constexpr std::uint8_t AttrEcritureLente = AttrLectureSeule | AttrEcritureSurveillee;
constexpr std::uint8_t AttrAvantInstruction = AttrArret | AttrSysteme;

// The word at adresse as the processor stores it: its low byte there, its
// high byte at the next address (0000H after FFFFH). The word at SP, for a
// return address or the stack pane, is read here and nowhere else.
inline std::uint16_t LitMotMemoire(const std::array<std::uint8_t, 65536>& memoire, std::uint16_t adresse) {
  return static_cast<std::uint16_t>(memoire[adresse] | memoire[static_cast<std::uint16_t>(adresse + 1)] << 8);
}

// A device on some ports: what IN reads there, what OUT does there.
class IPeripherique {
 public:
  virtual ~IPeripherique() = default;
  virtual std::uint8_t Entree(std::uint8_t port) = 0;
  virtual void Sortie(std::uint8_t port, std::uint8_t valeur) = 0;
};

// One OUT, at the T-state count when its instruction began.
struct TSortiePort {
  std::uint64_t Etats = 0;
  std::uint8_t Port = 0;
  std::uint8_t Valeur = 0;
};

// A watched address that the last instruction touched.
struct TAccesSurveille {
  std::uint16_t Adresse = 0;
  bool Ecriture = false;
};

class TMachine {
 public:
  TMachine();

  std::array<std::uint8_t, 65536> Memoire{};
  std::array<std::uint8_t, 65536> Attributs{};

  // Marks or clears an attribute over debut..fin, both included.
  void Marque(std::uint16_t debut, std::uint16_t fin, std::uint8_t attribut, bool present = true);
  void Efface(std::uint8_t attribut);

  // Ports. The device, where one is attached, answers its ports; every other
  // IN reads what the user set for that port, FFH by default.
  void Attache(IPeripherique* peripherique, std::uint8_t port);
  void Detache(std::uint8_t port);
  std::array<std::int16_t, 256> ValeursEntree{};  // -1: FFH
  std::array<std::uint8_t, 256> DernieresSorties{};
  std::array<bool, 256> PortsEcrits{};
  // The latest OUTs, oldest first, at most SortiesGardees of them; CptSorties
  // counts them all.
  static constexpr std::size_t SortiesGardees = 65536;
  std::vector<TSortiePort> JournalSorties;
  std::uint64_t CptSorties = 0;

  // Writes refused by read-only memory: each address once, in order.
  std::vector<std::uint16_t> EcrituresRefusees;
  // When set, a write refused by read-only memory also stops the run after
  // its instruction, as a watched access does, and its address goes to
  // RefusArret (the refused writes of that instruction; the session empties
  // it at each run).
  bool ArretSurRefus = false;
  std::vector<std::uint16_t> RefusArret;
  // Set by a device whose IN gave up its read: the processor undoes that IN
  // (PC, A and the counters as before it) and stops the run.
  bool EntreeAbandonnee = false;
  // Watched addresses touched by the instruction that just ran.
  std::vector<TAccesSurveille> AccesSurveilles;

  // The slow paths of the processor's memory and port accesses. Each returns
  // true when the run must stop after the instruction.
  bool EcritSpeciale(std::uint16_t adresse, std::uint8_t valeur);
  bool LitSurveillee(std::uint16_t adresse);
  std::uint8_t Entree(std::uint8_t port);
  void Sortie(std::uint8_t port, std::uint8_t valeur, std::uint64_t etats);

  // Forgets what a run left besides memory: the ports' outputs, the OUT log,
  // the refused writes (each is reported again), the watched accesses. The
  // attributes and the values set for IN are kept.
  void Redemarre();

 private:
  std::array<IPeripherique*, 256> peripheriques_{};
  std::vector<bool> refusees_;  // addresses already reported as refused
};

}  // namespace korv
