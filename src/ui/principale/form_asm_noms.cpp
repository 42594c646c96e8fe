// From a name in a source window to where the last run defined and used it:
// F12 (and Ctrl+click), Shift+F12, the tooltip of a name.
#include <QTextBlock>
#include <map>

#include "assemblage/navigation.h"
#include "ui/source/editeur_source.h"
#include "ui/source/fenetre_source.h"
#include "ui/principale/form_asm.h"
#include "ui/navigation/noms_source.h"
#include "ui/navigation/recherche_projet.h"
#include "ui/source/sources_ouvertes.h"

namespace korv::ui {

namespace {

// Answers questions about the name at a line and column of a source window from the references of
// the last run. AllerADefinition, ListeUsages and InfoBulleNom start alike: they look up the path
// under which the run recorded the window's file, work out whether the file is unchanged since,
// and let NomVise pick the name from both the record and the current line. An empty recorded path
// means the file has no record, so it is neither unchanged nor reported as modified. Lines count
// from 1 while text blocks count from 0, hence the subtraction in TexteLigne.
QString TexteLigne(const TFenetreSource& source, int ligne) {
  return source.Editeur->document()->findBlockByNumber(ligne - 1).text();
}

}  // namespace

// Either test is enough: the window's own modified state, or the model's answer for the file's
// path.
bool TFormAsm::ModifieDepuisPassage(TFenetreSource& source) const {
  return source.Modifie() || SourcesOuvertes->Modele().ChangeDepuisPassage(source.Chemin().toStdString());
}

void TFormAsm::AllerADefinition(TFenetreSource& source, int ligne, int colonne) {
  const TReferences& refs = SourcesOuvertes->Modele().DernierPassage().References;
  const std::string chemin = CheminEnregistre(refs, source.Chemin());
  const bool inchange = !chemin.empty() && !ModifieDepuisPassage(source);
  if (inchange) {
    // Recorded line numbers hold for an unchanged file only, so this lookup is skipped otherwise.
    // An inclusion found on the line wins over any name in it and opens the included file without
    // a line.
    const std::int32_t inclusion = InclusionA(refs, chemin, ligne);
    if (inclusion >= 0) {
      const TInclusion& i = refs.Inclusions[static_cast<std::size_t>(inclusion)];
      SourcesOuvertes->Ouvre(QString::fromStdString(refs.Fichiers[i.IndCible]));
      return;
    }
  }
  const TNomVise vise =
      NomVise(refs, chemin, inchange, ligne, colonne, TexteLigne(source, ligne), true);
  if (vise.Nom.empty()) return;
  // The window's path is passed along so that the choice among several definitions can depend on
  // the file asked from. A negative result means there is none.
  const std::int32_t d = DefinitionPreferee(refs, DefinitionsDe(refs, vise.Nom), chemin);
  QString avertissement;
  // Limited to files that have a record; one the run did not record gets no warning.
  if (!chemin.empty() && !inchange)
    avertissement = QStringLiteral("Fichier modifié depuis le dernier assemblage");
  if (d < 0) {
    source.Signale(QStringLiteral("Définition introuvable : ") + QString::fromStdString(vise.Ecrit) +
                   (avertissement.isEmpty() ? QString() : QStringLiteral(" (") + avertissement +
                                                              QStringLiteral(")")));
    return;
  }
  const TDefinition& def = refs.Definitions[static_cast<std::size_t>(d)];
  TFenetreSource* cible =
      SourcesOuvertes->Ouvre(QString::fromStdString(refs.Fichiers[def.IndFichier]), def.Ligne);
  // Shown in the window the request came from, and only once the target has opened.
  if (cible && !avertissement.isEmpty()) source.Signale(avertissement);
}

void TFormAsm::ListeUsages(TFenetreSource& source, int ligne, int colonne) {
  const TReferences& refs = SourcesOuvertes->Modele().DernierPassage().References;
  const std::string chemin = CheminEnregistre(refs, source.Chemin());
  const bool inchange = !chemin.empty() && !ModifieDepuisPassage(source);
  const TNomVise vise =
      NomVise(refs, chemin, inchange, ligne, colonne, TexteLigne(source, ligne), true);
  if (vise.Nom.empty()) return;
  std::vector<TOccurrence> lignes;
  // Each file read once, however many lines it has in the list.
  std::map<std::int32_t, QStringList> textes;
  // Adds one line to the list, ignoring records without a file.
  auto ajoute = [&](std::int32_t fichier, std::int32_t numero, const QString& role) {
    if (fichier < 0) return;
    const QString nom = QString::fromStdString(refs.Fichiers[fichier]);
    auto [it, nouveau] = textes.try_emplace(fichier);
    // TexteFichier takes an open window's text first. An unreadable file becomes an empty text,
    // kept in the map so it is not tried again.
    if (nouveau) it->second = TexteFichier(nom).value_or(QString()).split(QLatin1Char('\n'));
    lignes.push_back({nom, numero, it->second.value(numero - 1), role});
  };
  // A PUBLIC line shares the name, it does not give it its value.
  std::size_t publiques = 0;
  const auto definitions = DefinitionsDe(refs, vise.Nom);
  for (std::int32_t d : definitions) {
    const TDefinition& def = refs.Definitions[static_cast<std::size_t>(d)];
    const bool publique = def.Genre == TGenreDefinition::Publique;
    // Adds 1 for a PUBLIC declaration and 0 otherwise.
    publiques += publique;
    ajoute(def.IndFichier, def.Ligne,
           publique ? QStringLiteral("déclaration PUBLIC") : QStringLiteral("définition"));
  }
  const auto usages = UsagesDe(refs, vise.Nom);
  for (std::int32_t u : usages) {
    const TUsage& usage = refs.Usages[static_cast<std::size_t>(u)];
    ajoute(usage.IndFichier, usage.Ligne, QStringLiteral("usage"));
  }
  const QString nom = QString::fromStdString(vise.Ecrit);
  // Three definition records of which one is PUBLIC, with four uses, read as 2 definitions, 1
  // PUBLIC declaration and 4 uses. The subtraction cannot wrap, since publiques counts a subset of
  // definitions.
  const QString bilan =
      publiques == 0 ? QStringLiteral("%1 définition(s) et %2 usage(s) de %3")
                           .arg(definitions.size())
                           .arg(usages.size())
                           .arg(nom)
                     : QStringLiteral("%1 définition(s), %2 déclaration(s) PUBLIC et %3 usage(s) de %4")
                           .arg(definitions.size() - publiques)
                           .arg(publiques)
                           .arg(usages.size())
                           .arg(nom);
  RechercheProjet->MontreListe(QStringLiteral("Définitions et usages de ") + nom, lignes, bilan);
  if (!chemin.empty() && !inchange)
    source.Signale(QStringLiteral("Fichier modifié depuis le dernier assemblage"));
}

// A name without a definition falls back on InfoBulleMot, which works from the text of the line;
// no name at all gives an empty tooltip.
QString TFormAsm::InfoBulleNom(TFenetreSource& source, int ligne, int colonne) {
  const TReferences& refs = SourcesOuvertes->Modele().DernierPassage().References;
  const std::string chemin = CheminEnregistre(refs, source.Chemin());
  const bool inchange = !chemin.empty() && !ModifieDepuisPassage(source);
  const TNomVise vise = NomVise(refs, chemin, inchange, ligne, colonne, TexteLigne(source, ligne));
  if (vise.Nom.empty()) return {};
  const std::int32_t d = DefinitionPreferee(refs, DefinitionsDe(refs, vise.Nom), chemin);
  return d < 0 ? InfoBulleMot(source, ligne, colonne) : TexteInfoBulle(refs, d);
}

}  // namespace korv::ui
