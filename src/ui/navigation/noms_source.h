// Reading the last run's record of names for a source window: the file as
// the run named it, the name under a column, the definition F12 goes to and
// the tooltip of a name.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "socle/references.h"

namespace korv::ui {

// The path the record gives the file (the same file, however named), empty
// when the run read no such file.
std::string CheminEnregistre(const TReferences& refs, const QString& chemin);

// The name to look up at a 1-based line and column of a file: the name the
// run resolved for the use recorded there when the file is unchanged since
// the run, else the name written there (empty when the column is on none).
// Ecrit is the name as the line writes it, for messages. With finDuNom, a
// column just past a name (the keyboard's cursor after it) is on it.
struct TNomVise {
  std::string Nom;
  std::string Ecrit;
};
TNomVise NomVise(const TReferences& refs, const std::string& cheminEnreg, bool inchange,
                 std::int32_t ligne, std::int32_t colonne, const QString& texteLigne,
                 bool finDuNom = false);

// The kind of a definition as the user reads it ("étiquette", "macro"...).
QString NomGenre(TGenreDefinition genre);
// A value as the assembler reads a hexadecimal number: four digits at least,
// a 0 before a leading letter, then H ("0100H", "0FFFFH").
QString HexaAssembleur(std::int32_t valeur);

// "NAME : kind", value in hexadecimal and decimal, size when it has one,
// module and definition (file:line), one per line.
QString TexteInfoBulle(const TReferences& refs, std::int32_t indDef);

}  // namespace korv::ui
