// What the fuzz targets share: a clock that does not move and an owner that
// drops every message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "socle/proprietaire.h"

namespace korv::fuzz {

class HorlogeFixe : public IHorloge {
 public:
  std::uint32_t Ticks() override { return 1000; }
  DateHeure Maintenant() override { return {}; }
};

class ProprietaireMuet : public IProprietaire {
 public:
  std::string Destination() override { return "sortie.bin"; }
  std::vector<std::string> Sources() override { return {"main.asm"}; }
  std::string CheminSources() override { return ""; }
  std::string CheminInclus() override { return ""; }
  void MessageAjoute(const EntreeMessage&) override {}
  void RafraichitStatut(int) override {}
};

}  // namespace korv::fuzz
