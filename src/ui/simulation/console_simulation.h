// The console of a simulation: what the program writes waits here for the
// console pane, and the keys typed in the pane wait for the program. The run
// calls it from its own thread, the pane from the window's.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include <QString>

#include "simulation/session.h"

namespace korv::ui {

class TConsoleSimulation : public korv::IConsole {
 public:
  // From the run: a character written; the next one typed, waiting for it
  // until one comes or Libere is called (Abandon then: the run stops before
  // the read, and reads again when it resumes); whether one waits.
  void Ecrit(std::uint8_t caractere) override;
  int Lit() override;
  bool Pret() override;

  // From the window: the characters written since the last call.
  std::string PrendSortie();
  // The Korvel codes of keys typed.
  void Tape(const std::string& codes);
  // A read waiting for a key gives up (a pause, a restart, the window
  // closing), and so does every read until Rearme is called.
  void Libere();
  void Rearme();
  // Drops what was typed and not read, and what was written and not shown.
  void Vide();
  // True while the run waits in Lit for a key.
  bool AttendTouche() const;

 private:
  mutable std::mutex verrou_;
  std::condition_variable touche_;
  std::string sortie_;
  std::deque<std::uint8_t> entree_;
  bool libere_ = false;
  bool attente_ = false;
};

// The character a Korvel code shows in the console: the accented letters
// for 16..31, the character itself for line feed, tab and the printable
// ones; 0 for the other controls (backspace included).
char32_t CaractereConsole(std::uint8_t code);
// The text Korvel codes stand for, each shown as CaractereConsole says, a
// backspace taking back the character before it on its line.
QString TexteKorvel(const std::string& codes);
// The Korvel codes of typed text: accented letters as the assembler maps
// them in strings, other characters beyond one byte left out.
std::string CodesKorvel(const QString& texte);

}  // namespace korv::ui
