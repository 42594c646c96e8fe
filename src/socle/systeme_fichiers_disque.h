// What the disk of every system does alike, over the system's own calls: a
// read or a write given as a call that moves up to n bytes and returns how
// many, 0 at the end of the input, or a negative number on a failure (the
// call retries an interruption itself; the system's last error tells why).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "socle/systeme_fichiers.h"

namespace korv::disque {

inline const std::string TropGrand = "fichier trop grand (plus de 64 Mio)";

// Reads up to TailleFichierMax + 1 bytes: one byte more tells a file too
// large. prevu: the size expected, room taken at once.
template <class Lecture>
bool LitTout(std::size_t prevu, std::string& octets, Lecture lit) {
  constexpr std::size_t Limite = TailleFichierMax + 1;
  octets.resize(std::min(std::max<std::size_t>(prevu, 4096), Limite));
  std::size_t lu = 0;
  for (;;) {
    if (lu == octets.size()) {
      if (lu >= Limite) break;
      octets.resize(std::min(lu * 2, Limite));
    }
    const auto n = lit(octets.data() + lu, octets.size() - lu);
    if (n < 0) return false;
    if (n == 0) break;
    lu += static_cast<std::size_t>(n);
  }
  octets.resize(lu);
  return true;
}

// Writes every byte; false when a write failed or moved nothing.
template <class Ecriture>
bool EcritTout(std::string_view octets, Ecriture ecrit) {
  while (!octets.empty()) {
    const auto n = ecrit(octets.data(), octets.size());
    if (n <= 0) return false;
    octets.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// What is read to its end holds exactly these bytes, read a piece at a time.
template <class Lecture>
bool LitLesMemes(std::string_view octets, Lecture lit) {
  static thread_local std::string morceau(std::size_t{64} << 10, '\0');
  for (;;) {
    const auto n = lit(morceau.data(), morceau.size());
    if (n < 0) return false;
    if (n == 0) return octets.empty();
    const auto lu = static_cast<std::size_t>(n);
    if (lu > octets.size() || octets.compare(0, lu, morceau.data(), lu) != 0) return false;
    octets.remove_prefix(lu);
  }
}

}  // namespace korv::disque
