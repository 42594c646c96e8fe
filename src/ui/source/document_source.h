// A text file as a source window holds it: its text with "\n" line ends, and
// the encoding and line end it is written back with.
#pragma once

#include <QString>
#include <string>

#include "socle/fichiers.h"

namespace korv::ui {

struct TDocumentSource {
  QString Texte;
  Codage CodageTexte = Codage::Utf8;
  FinLigne Fin = FinLigne::CrLf;
  // The bytes of the file as last read or written.
  std::string Octets;
  // Writing the text back unchanged gives these bytes (false for mixed line
  // ends, or bytes that the encoding does not read back as they were).
  bool Fidele = true;
};

// The bytes of a file through the engine's file services, regular files only;
// throws ErreurFichier.
std::string LitOctets(const QString& chemin);
TDocumentSource LitDocument(const QString& chemin);
// The document of a file's bytes.
TDocumentSource DocumentDepuis(std::string octets);

// A character that an encoding cannot hold: its position in the text, its
// 1-based line and column.
struct TCaractereRefuse {
  qsizetype Position = 0;
  int Ligne = 0, Colonne = 0;
  QString Caractere;
};

// The bytes of a text in an encoding with a line end; false, with the
// character refused, when the encoding cannot hold one.
bool EncodeDocument(const QString& texte, Codage codage, FinLigne fin, std::string& octets,
                    TCaractereRefuse& refus);

// "UTF-8", "UTF-8 avec BOM", "UTF-16 LE", "UTF-16 BE", "Windows-1252".
QString NomCodage(Codage codage);
// "CR LF", "LF", "CR".
QString NomFinLigne(FinLigne fin);

}  // namespace korv::ui
