/*
 * Carries a simulated program's characters to and from the terminal as UTF-8. Output gathers in a
 * buffer that is written at a newline, at TamponMax bytes, or before a read or a key poll; with no
 * output file it is kept in memory instead. Input is decoded byte by byte, with one byte of
 * look-ahead shared by Lit and Pret. Destruction writes nothing out, so the owner calls Vide once
 * the run is over.
 */
#include "korvasm-sim/console.h"

#include "socle/fichiers.h"
#include "socle/systeme_console.h"

namespace korv {

namespace {

constexpr std::size_t TamponMax = 4096;

}  // namespace

TConsoleTerminal::TConsoleTerminal(std::FILE* sortie, int entree) : sortie_(sortie), entree_(entree) {}

void TConsoleTerminal::Ecrit(std::uint8_t caractere) {
  const std::string texte = TexteCaractere(caractere);
  if (!sortie_) {
    // A character's bytes are kept together or dropped together, so the kept text is not cut
    // inside one.
    if (gardee_.size() + texte.size() > GardeMax) tronquee_ = true;
    else gardee_ += texte;
    return;
  }
  tampon_ += texte;
  if (caractere == '\n' || tampon_.size() >= TamponMax) Vide();
}

void TConsoleTerminal::Vide() {
  if (!sortie_ || tampon_.empty()) return;
  std::fwrite(tampon_.data(), 1, tampon_.size(), sortie_);
  std::fflush(sortie_);
  tampon_.clear();
}

int TConsoleTerminal::LitOctet() {
  if (enAttente_ >= 0) {
    const int c = enAttente_;
    enAttente_ = -1;
    return c;
  }
  // The end of the input is remembered: later reads return -1 without asking the system again.
  if (finEntree_) return -1;
  // The wait for a key ends on a key, the end of the input, or a stop.
  const int c = korv::LitOctet(entree_);
  if (c == -2) return Abandon;
  if (c < 0) finEntree_ = true;
  return c;
}

int TConsoleTerminal::Lit() {
  Vide();
  const int premier = LitOctet();
  // ASCII and the -1 of the end of input go back as they are.
  if (premier < 0x80) return premier;
  // A UTF-8 sequence: the code point it spells.
  const int suite = premier >= 0xF0 ? 3 : premier >= 0xE0 ? 2 : premier >= 0xC0 ? 1 : 0;
  // A continuation byte (80H to BFH) cannot start a sequence.
  if (suite == 0) return '?';
  std::string octets(1, static_cast<char>(premier));
  for (int i = 0; i < suite; ++i) {
    const int o = LitOctet();
    if (o == Abandon) return Abandon;
    if (o < 0x80 || o >= 0xC0) {
      // The byte that broke the sequence is put back for the next read: C3H then 41H gives '?' now
      // and 'A' next time. At the end of the input there is nothing to put back.
      if (o >= 0) enAttente_ = o;
      return '?';
    }
    octets.push_back(static_cast<char>(o));
  }
  std::size_t i = 0;
  return CodeCaractere(PointSuivant(octets, i));
}

bool TConsoleTerminal::Pret() {
  // A program that polls for a key shows its prompt first, even one without a newline.
  Vide();
  if (enAttente_ >= 0) return true;
  if (finEntree_) return false;
  return OctetPret(entree_);
}

}  // namespace korv
