/*
 * Turns a place in a source window into a name of the run's record, and definitions into text for
 * the user. NomVise expects the path as CheminEnregistre returns it; with an empty path it relies
 * on the line's text alone. The name written on the line is the fallback whenever the record
 * cannot answer.
 */
#include "ui/navigation/noms_source.h"

#include <QFileInfo>

#include "assemblage/navigation.h"
#include "socle/hexa.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

std::string CheminEnregistre(const TReferences& refs, const QString& chemin) {
  const std::string brut = chemin.toStdString();
  if (refs.Fichiers.Trouve(brut) >= 0) return brut;
  // The exact spelling was not found, so files are compared by key, and the record's own spelling
  // is returned.
  const QString cle = CleFichier(chemin);
  for (const std::string& lu : refs.Fichiers.Textes)
    if (CleFichier(QString::fromStdString(lu)) == cle) return lu;
  return {};
}

TNomVise NomVise(const TReferences& refs, const std::string& cheminEnreg, bool inchange,
                 std::int32_t ligne, std::int32_t colonne, const QString& texteLigne,
                 bool finDuNom) {
  // The run counts columns in bytes of UTF-8 text, the editor in characters.
  colonne = static_cast<std::int32_t>(texteLigne.left(colonne - 1).toUtf8().size()) + 1;
  const std::string texte = texteLigne.toStdString();
  TNomEnColonne ecrit = NomALaColonne(texte, colonne);
  // The reduced column also serves for UsageA below: with AB in columns 1 and 2 and the cursor at
  // 3, both lookups use 2.
  if (ecrit.Texte.empty() && finDuNom && colonne > 1)
    ecrit = NomALaColonne(texte, --colonne);
  TNomVise vise{ecrit.Texte, ecrit.Texte};
  // Once the file has changed, the recorded lines and columns may no longer match its text.
  if (!inchange || cheminEnreg.empty()) return vise;
  const std::int32_t u = UsageA(refs, cheminEnreg, ligne, colonne);
  if (u < 0) return vise;
  const TUsage& usage = refs.Usages[static_cast<std::size_t>(u)];
  vise.Ecrit = refs.Noms[usage.IndNom];
  // An undefined name keeps its written form: nothing resolves it.
  vise.Nom = usage.IndNomResolu >= 0 ? refs.Noms[usage.IndNomResolu] : vise.Ecrit;
  return vise;
}

QString NomGenre(TGenreDefinition genre) {
  const std::string_view nom = NomGenreDefinition(genre);
  return QString::fromUtf8(nom.data(), static_cast<qsizetype>(nom.size()));
}

QString HexaAssembleur(std::int32_t valeur) {
  // Only the low 16 bits are kept, so -1 gives 0FFFFH.
  return QString::fromStdString(HexaAsm(static_cast<std::uint32_t>(valeur) & 0xFFFFu, 4));
}

QString TexteInfoBulle(const TReferences& refs, std::int32_t indDef) {
  const TDefinition& d = refs.Definitions[static_cast<std::size_t>(indDef)];
  QString texte = QString::fromStdString(refs.Noms[d.IndNom]) + QStringLiteral(" : ") +
                  NomGenre(d.Genre);
  // Macros and structures get no value line; a structure's size appears through Taille below.
  if (d.Genre != TGenreDefinition::Macro && d.Genre != TGenreDefinition::Structure) {
    texte += QStringLiteral("\nValeur : %1 (%2)").arg(HexaAssembleur(d.Valeur)).arg(d.Valeur);
  }
  if (d.Taille > 0) texte += QStringLiteral("\nTaille : %1").arg(d.Taille);
  texte += QStringLiteral("\nModule : ") + QString::fromStdString(refs.Noms[d.IndModule]);
  if (d.IndFichier >= 0)
    texte += QStringLiteral("\nDéfinition : %1:%2")
                 .arg(QFileInfo(QString::fromStdString(refs.Fichiers[d.IndFichier])).fileName())
                 .arg(d.Ligne);
  return texte;
}

}  // namespace korv::ui
