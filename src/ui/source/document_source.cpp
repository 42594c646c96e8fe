/*
 * Turns file bytes into editable text and back. DocumentDepuis detects the encoding and line end,
 * brings each line end to "\n", then runs the result through EncodeDocument to learn whether
 * saving would restore the same bytes. EncodeDocument puts the line ends back with AvecFins and,
 * when the encoding refuses a character, has Refus locate it.
 */
#include "ui/source/document_source.h"

#include <QFileInfo>
#include <QStringList>

namespace korv::ui {

namespace {

std::u32string VersUcs4(const QString& texte) {
  const QList<uint> points = texte.toUcs4();
  return std::u32string(points.begin(), points.end());
}

// The text with each "\n" replaced by the line end.
std::u32string AvecFins(const std::u32string& texte, FinLigne fin) {
  if (fin == FinLigne::Lf) return texte;
  std::u32string r;
  r.reserve(texte.size() + texte.size() / 16);
  for (char32_t c : texte) {
    if (c != U'\n') {
      r.push_back(c);
      continue;
    }
    r.push_back(U'\r');
    if (fin == FinLigne::CrLf) r.push_back(U'\n');
  }
  return r;
}

TCaractereRefuse Refus(const QString& texte, std::size_t point) {
  TCaractereRefuse refus;
  refus.Ligne = 1;
  std::size_t n = 0;
  qsizetype i = 0, debutLigne = 0;
  for (; i < texte.size() && n < point; ++n) {
    if (texte[i] == QLatin1Char('\n')) {
      ++refus.Ligne;
      debutLigne = i + 1;
    }
    i += texte[i].isHighSurrogate() && i + 1 < texte.size() ? 2 : 1;
  }
  refus.Position = i;
  refus.Colonne = static_cast<int>(texte.mid(debutLigne, i - debutLigne).toUcs4().size()) + 1;
  refus.Caractere = texte.mid(i, texte[i].isHighSurrogate() ? 2 : 1);
  return refus;
}

}  // namespace

std::string LitOctets(const QString& chemin) {
  // A named pipe would block the window, and saving would put a file in its place.
  const QFileInfo info(chemin);
  if (info.exists() && !info.isFile() && !info.isDir())
    throw ErreurFichier("Impossible de lire le fichier " + chemin.toStdString() +
                        " : ce n'est pas un fichier ordinaire");
  return Disque().Lit(chemin.toStdString());
}

TDocumentSource LitDocument(const QString& chemin) { return DocumentDepuis(LitOctets(chemin)); }

TDocumentSource DocumentDepuis(std::string octets) {
  TDocumentSource doc;
  doc.Octets = std::move(octets);
  doc.CodageTexte = DetecteCodage(doc.Octets);
  const std::u32string texte = DecodeTexte(doc.Octets);
  doc.Fin = DetecteFinLigne(texte);
  std::u32string lignes;
  lignes.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size(); ++i) {
    if (texte[i] != U'\r') {
      lignes.push_back(texte[i]);
    } else {
      lignes.push_back(U'\n');
      // CR LF makes one line end and a lone CR another: a CR LF b CR c becomes three lines.
      if (i + 1 < texte.size() && texte[i + 1] == U'\n') ++i;
    }
  }
  doc.Texte = QString::fromUcs4(lignes.data(), static_cast<qsizetype>(lignes.size()));
  std::string relu;
  TCaractereRefuse refus;
  // A file mixing CR LF and LF is written back with a single kind, so the bytes differ and Fidele
  // is false.
  doc.Fidele =
      EncodeDocument(doc.Texte, doc.CodageTexte, doc.Fin, relu, refus) && relu == doc.Octets;
  return doc;
}

bool EncodeDocument(const QString& texte, Codage codage, FinLigne fin, std::string& octets,
                    TCaractereRefuse& refus) {
  const std::u32string points = VersUcs4(texte);
  std::size_t position = 0;
  // The first pass keeps "\n" so that a refused position fits texte; with CR LF put in, each
  // earlier line end would shift it by one. For LF its bytes are already the result.
  if (!EncodeTexte(points, codage, octets, position)) {
    refus = Refus(texte, position);
    return false;
  }
  return fin == FinLigne::Lf || EncodeTexte(AvecFins(points, fin), codage, octets, position);
}

QString NomCodage(Codage codage) {
  switch (codage) {
    case Codage::Utf8:
      return QStringLiteral("UTF-8");
    case Codage::Utf8Bom:
      return QStringLiteral("UTF-8 avec BOM");
    case Codage::Utf16Le:
      return QStringLiteral("UTF-16 LE");
    case Codage::Utf16Be:
      return QStringLiteral("UTF-16 BE");
    case Codage::Windows1252:
      return QStringLiteral("Windows-1252");
  }
  return {};
}

QString NomFinLigne(FinLigne fin) {
  switch (fin) {
    case FinLigne::CrLf:
      return QStringLiteral("CR LF");
    case FinLigne::Lf:
      return QStringLiteral("LF");
    case FinLigne::Cr:
      return QStringLiteral("CR");
  }
  return {};
}

}  // namespace korv::ui
