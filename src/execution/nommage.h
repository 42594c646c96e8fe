// Names for the addresses of a program: label+offset from its symbols, and
// the source line whose bytes cover the address, from its map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "execution/programme.h"
#include "simulation/desassembleur.h"

namespace korv {

class TNommeur {
 public:
  // The program must outlive the namer.
  explicit TNommeur(const TProgramme& programme);

  // The nearest label at or below the address, within DistanceMax bytes:
  // "BOUCLE", "BOUCLE+3"; "" when none. Labels are the symbols whose value
  // lies in the program's code; the others are constants.
  std::string Etiquette(std::uint16_t adresse) const;
  // A label, else a constant (EQU), of exactly that value; "" when none.
  std::string NomExact(std::uint16_t adresse) const;
  // The statement whose bytes cover the address: "fichier:ligne", and for a
  // line of a macro expansion or structure instance the body's own place,
  // "appel.asm:12 (MACRO corps.asm:3)"; "" when the map has none.
  std::string Lieu(std::uint16_t adresse) const;
  // The map's statement whose bytes cover the address; none when the map has
  // none there.
  const TEnonceCarte* Enonce(std::uint16_t adresse) const;
  // For the disassembler: exact names for immediate data, label+offset else.
  NommeAdresse Fonction() const;
  // The longest text Etiquette and Lieu may give, for columns.
  std::size_t LargeurEtiquette() const { return largeurEtiquette_; }
  std::size_t LargeurLieu() const { return largeurLieu_; }

  static constexpr unsigned DistanceMax = 256;

 private:
  struct TNom {
    std::uint16_t Valeur;
    const std::string* Nom;
  };
  std::string TexteLieu(const TEnonceCarte& e) const;

  const TProgramme& programme_;
  std::vector<TNom> etiquettes_;  // labels, by value, stable
  std::vector<TNom> constantes_;  // the other symbols with a value, by value, stable
  std::size_t largeurEtiquette_ = 0;
  std::size_t largeurLieu_ = 0;
};

}  // namespace korv
