#include "protocole/trame.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdint>

#include "socle/systeme_console.h"

namespace korv {

namespace {

// A header line is short; a longer one is not a header.
constexpr std::size_t LigneEnTeteMax = 1024;

bool CommencePar(std::string_view ligne, std::string_view prefixe) {
  if (ligne.size() < prefixe.size()) return false;
  for (std::size_t i = 0; i < prefixe.size(); ++i) {
    const char c = ligne[i];
    const char l = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    if (l != prefixe[i]) return false;
  }
  return true;
}

// The value of a Content-Length line, or false for any other line.
bool LitLongueur(std::string_view ligne, std::size_t& longueur, bool& valide) {
  constexpr std::string_view Nom = "content-length:";
  if (!CommencePar(ligne, Nom)) return false;
  ligne.remove_prefix(Nom.size());
  while (!ligne.empty() && (ligne.front() == ' ' || ligne.front() == '\t')) ligne.remove_prefix(1);
  while (!ligne.empty() && (ligne.back() == ' ' || ligne.back() == '\t')) ligne.remove_suffix(1);
  std::uint64_t n = 0;
  const auto [fin, erreur] = std::from_chars(ligne.data(), ligne.data() + ligne.size(), n);
  if (ligne.empty() || erreur == std::errc::result_out_of_range) {
    valide = !ligne.empty();
    longueur = valide ? SIZE_MAX : 0;
    return true;
  }
  valide = erreur == std::errc() && fin == ligne.data() + ligne.size();
  longueur = n > SIZE_MAX ? SIZE_MAX : std::size_t(n);
  return true;
}

}  // namespace

bool TLecteurTrames::Remplit() {
  if (FinEntree) return false;
  if (Position > 0) {
    Tampon.erase(0, Position);
    Position = 0;
  }
  const std::size_t avant = Tampon.size();
  Tampon.resize(avant + 65536);
  const std::size_t lus = Lire(Tampon.data() + avant, 65536);
  Tampon.resize(avant + lus);
  if (lus == 0) FinEntree = true;
  return lus > 0;
}

// One header line without its CR LF (a lone LF is taken too); false at the
// end of the input, with what came of a last line left in ligne. A line too
// long to be a header is cut, and flagged.
bool TLecteurTrames::LitLigneEnTete(std::string& ligne, bool& tropLongue) {
  ligne.clear();
  tropLongue = false;
  for (;;) {
    const auto debut = Tampon.begin() + std::ptrdiff_t(Position);
    const auto lf = std::find(debut, Tampon.end(), '\n');
    const std::size_t n = std::size_t(lf - debut);
    const std::size_t place = LigneEnTeteMax - ligne.size();
    tropLongue = tropLongue || n > place;
    ligne.append(Tampon, Position, std::min(n, place));
    Position += n;
    if (lf != Tampon.end()) {
      ++Position;
      if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
      return true;
    }
    if (!Remplit()) return false;
  }
}

// Takes n bytes of body, kept in corps or passed over when corps is null.
bool TLecteurTrames::PrendOctets(std::size_t n, std::string* corps) {
  while (n > 0) {
    if (Position == Tampon.size() && !Remplit()) return false;
    const std::size_t pris = std::min(n, Tampon.size() - Position);
    if (corps) corps->append(Tampon, Position, pris);
    Position += pris;
    n -= pris;
  }
  return true;
}

ResultatTrame TLecteurTrames::Suivante(std::string& corps) {
  corps.clear();
  if (ASauter > 0) {
    const std::size_t n = ASauter;
    ASauter = 0;
    if (!PrendOctets(n, nullptr)) return ResultatTrame::Coupee;
  }
  std::string ligne;
  std::size_t longueur = 0;
  bool vue = false, valide = true, entame = false, tropLongue = false;
  for (;;) {
    if (!LitLigneEnTete(ligne, tropLongue)) {
      return entame || !ligne.empty() ? ResultatTrame::Coupee : ResultatTrame::Fin;
    }
    if (ligne.empty() && !tropLongue) {
      if (!entame) continue;  // blank lines between messages
      break;
    }
    entame = true;
    bool ok = !tropLongue;
    if (LitLongueur(ligne, longueur, ok)) {
      vue = true;
      valide = valide && ok && !tropLongue;
    } else if (tropLongue || ligne.find(':') == std::string::npos) {
      valide = false;
    }
  }
  if (!vue || !valide) return ResultatTrame::EnTeteInvalide;
  if (longueur > TailleTrameMax) {
    ASauter = longueur;
    return ResultatTrame::TropGrande;
  }
  corps.reserve(longueur);
  return PrendOctets(longueur, &corps) ? ResultatTrame::Message : ResultatTrame::Coupee;
}

bool TEcrivainTrames::Envoie(std::string_view corps) {
  std::string trame = "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n";
  trame += corps;
  const std::lock_guard<std::mutex> garde(Verrou);
  return Ecrire(trame);
}

std::size_t LitEntreeStandard(char* tampon, std::size_t n) { return LitFlux(fileno(stdin), tampon, n); }

bool EcritSortieStandard(std::string_view octets) { return EcritFlux(fileno(stdout), octets); }

}  // namespace korv
