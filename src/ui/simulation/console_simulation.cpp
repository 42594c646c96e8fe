/*
 * Joins the run's thread and the window's through two byte queues guarded by one mutex. Lit is the
 * one call that blocks for input; Tape and Libere wake it. The free functions at the end convert
 * between Korvel codes and Unicode text and share no state with the queues.
 */
#include "ui/simulation/console_simulation.h"

#include <QList>

#include "lecture/expression.h"

namespace korv::ui {

void TConsoleSimulation::Ecrit(std::uint8_t caractere) {
  std::lock_guard verrou(verrou_);
  // The pane takes what it shows; a program that writes without end keeps
  // only the last megabyte waiting.
  if (sortie_.size() >= (1u << 20)) sortie_.erase(0, sortie_.size() / 2);
  // At the limit of 1,048,576 bytes the older half goes in one erase, so the remaining bytes are
  // not shifted again for each character.
  sortie_.push_back(static_cast<char>(caractere));
}

int TConsoleSimulation::Lit() {
  std::unique_lock verrou(verrou_);
  attente_ = true;
  // The condition is tested before sleeping as well as after each wake, so a key or a release that
  // came before the call is not missed.
  touche_.wait(verrou, [this] { return libere_ || !entree_.empty(); });
  attente_ = false;
  // A waiting key wins over a release: Abandon is returned only when the queue is empty.
  if (entree_.empty()) return Abandon;
  const int c = entree_.front();
  entree_.pop_front();
  return c;
}

bool TConsoleSimulation::Pret() {
  std::lock_guard verrou(verrou_);
  return !entree_.empty();
}

std::string TConsoleSimulation::PrendSortie() {
  std::lock_guard verrou(verrou_);
  std::string s;
  s.swap(sortie_);
  return s;
}

void TConsoleSimulation::Tape(const std::string& codes) {
  {
    std::lock_guard verrou(verrou_);
    // Keys held down for long enough fill no more than a screen's worth.
    for (char c : codes)
      if (entree_.size() < 4096) entree_.push_back(static_cast<std::uint8_t>(c));
  }
  // Notified once the lock is released, so the woken reader does not run straight into a held
  // mutex.
  touche_.notify_all();
}

void TConsoleSimulation::Libere() {
  {
    std::lock_guard verrou(verrou_);
    libere_ = true;
  }
  touche_.notify_all();
}

void TConsoleSimulation::Rearme() {
  std::lock_guard verrou(verrou_);
  libere_ = false;
}

void TConsoleSimulation::Vide() {
  std::lock_guard verrou(verrou_);
  entree_.clear();
  sortie_.clear();
}

bool TConsoleSimulation::AttendTouche() const {
  std::lock_guard verrou(verrou_);
  return attente_;
}

char32_t CaractereConsole(std::uint8_t code) {
  const char32_t c = CaractereKorvel(code);
  return c == U'\n' || c == U'\t' || (c >= 0x20 && c != 0x7F) ? c : 0;
}

QString TexteKorvel(const std::string& codes) {
  QString texte;
  for (char octet : codes) {
    // Through an unsigned byte, since a code above 7FH may be negative as a char.
    const auto code = static_cast<std::uint8_t>(octet);
    if (const char32_t c = CaractereConsole(code))
      texte += QString::fromUcs4(&c, 1);
    else if (code == '\b' && !texte.isEmpty() && texte.back() != QLatin1Char('\n'))
      texte.chop(1);
  }
  return texte;
}

std::string CodesKorvel(const QString& texte) {
  std::string codes;
  for (char32_t c : texte.toUcs4()) {
    if (c == U'\n') c = U'\r';
    // The size test comes after the mapping, so an accented letter is kept whenever its mapped
    // code fits in a byte.
    const char32_t k = TransposeAccent(c);
    if (k < 0x100) codes.push_back(static_cast<char>(k));
  }
  return codes;
}

}  // namespace korv::ui
