// The program's console in the debug adapter: what it writes is kept for
// the next output event, in UTF-8; what it reads comes from the lines the
// user sends, and a read with nothing typed is given up (the run waits).
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "execution/caracteres.h"
#include "simulation/session.h"

namespace korv::dap {

class TConsoleDap : public IConsole {
 public:
  // Past this much text not yet sent, the oldest is dropped.
  static constexpr std::size_t SortieMax = std::size_t{1} << 20;
  static constexpr std::size_t EntreeMax = std::size_t{1} << 16;

  void Ecrit(std::uint8_t caractere) override {
    std::lock_guard v(verrou_);
    if (sortie_.size() < SortieMax) sortie_ += TexteCaractere(caractere);
  }
  int Lit() override {
    std::lock_guard v(verrou_);
    if (entree_.empty()) return Abandon;
    const int c = entree_.front();
    entree_.pop_front();
    return c;
  }
  bool Pret() override {
    std::lock_guard v(verrou_);
    return !entree_.empty();
  }
  // A line typed, in UTF-8; false when too much is already waiting.
  bool Tape(std::string_view texte);
  // What was written since the last call.
  std::string Prend() {
    std::lock_guard v(verrou_);
    return std::exchange(sortie_, {});
  }

 private:
  std::mutex verrou_;
  std::string sortie_;
  std::deque<std::uint8_t> entree_;
};

}  // namespace korv::dap
