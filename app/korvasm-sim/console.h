// The console of a run on the terminal: what the program writes goes to
// standard output (or is kept, for --json), in UTF-8, the Korvel's accented
// letters (codes 10H to 1FH) shown as such; what it reads comes from
// standard input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "execution/caracteres.h"
#include "simulation/session.h"

namespace korv {

class TConsoleTerminal : public IConsole {
 public:
  // sortie null: the text is kept (up to GardeMax bytes) rather than written.
  // A read waiting for a key gives up (IConsole::Abandon) once a stop is
  // asked from outside (SurDemandeArret).
  TConsoleTerminal(std::FILE* sortie, int entree);
  void Ecrit(std::uint8_t caractere) override;
  int Lit() override;
  bool Pret() override;
  void Vide();

  const std::string& Gardee() const { return gardee_; }
  bool Tronquee() const { return tronquee_; }
  static constexpr std::size_t GardeMax = std::size_t{1} << 20;

 private:
  int LitOctet();
  std::FILE* sortie_;
  int entree_;
  std::string tampon_;
  std::string gardee_;
  bool tronquee_ = false;
  bool finEntree_ = false;
  int enAttente_ = -1;  // a byte read ahead by Pret
};

}  // namespace korv
