// The call chain of a run, kept step by step beside its history: a call
// taken (CALL, Ccc, RST, RSTV) or an interrupt accepted pushes a frame, and
// a frame goes once the stack pointer rises above its return word (RET or
// Rcc taken, or the stack moved). Stepping back puts the chain back as it
// was. What a caller reads is checked against memory: a frame whose return
// word is no longer at its place is left out.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "simulation/processeur.h"

namespace korv {

struct TCadreAppel {
  std::uint16_t Appel = 0;   // the call instruction, or the instruction interrupted
  std::uint16_t Cible = 0;   // where it went: the routine, or the interrupt's vector
  std::uint16_t Retour = 0;  // the return word pushed
  std::uint16_t SP = 0;      // where it lies
  bool Interruption = false;
  std::uint64_t Pousse = 0;  // T-states when its step began
  bool operator==(const TCadreAppel&) const = default;
};

class TChaineAppels {
 public:
  // Past that many frames, the oldest half goes (a stack that wraps around).
  static constexpr std::size_t ProfondeurMax = 32768;

  // One step, from the state before it to the state after it, over the
  // memory after it.
  void Suit(const TEtatProcesseur& avant, const TEtatProcesseur& apres,
            const std::array<std::uint8_t, 65536>& memoire);
  // Back to the chain before the step that began at that count of T-states:
  // the frames pushed since go, the frames dropped since come back.
  void RevientA(std::uint64_t etats);
  // The retired frames that no step kept can reach again are forgotten.
  void OublieAvant(std::uint64_t etats);
  void Vide();

  // The frames from the outermost to the innermost, those whose return word
  // is still at its place in memory.
  std::vector<TCadreAppel> Cadres(const std::array<std::uint8_t, 65536>& memoire) const;
  // The same once that step is followed too, the chain left as it is.
  std::vector<TCadreAppel> CadresApres(const TEtatProcesseur& avant, const TEtatProcesseur& apres,
                                       const std::array<std::uint8_t, 65536>& memoire) const;
  std::size_t Retraits() const { return retraits_.size(); }

 private:
  struct TRetrait {
    TCadreAppel Cadre;
    std::uint64_t Etats = 0;  // T-states when the step that dropped it began
  };
  std::vector<TCadreAppel> cadres_;
  std::vector<TRetrait> retraits_;  // in the order they went
};

}  // namespace korv
