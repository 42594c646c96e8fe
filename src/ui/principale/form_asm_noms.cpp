// From a name in a source window to where the last run defined and used it:
// F12 (and Ctrl+click), Shift+F12, the tooltip of a name.
#include <QFileInfo>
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

QString TexteLigne(const TFenetreSource& source, int ligne) {
  return source.Editeur->document()->findBlockByNumber(ligne - 1).text();
}

}  // namespace

void TFormAsm::NoteFichiersLus() {
  fichiersPassage_.clear();
  for (const std::string& chemin : ctx_->FichiersLus) {
    const QFileInfo info(QString::fromStdString(chemin));
    fichiersPassage_[CleFichier(info.filePath())] = {info.lastModified(), info.size()};
  }
}

// A file's date alone would not do: one rewritten within the clock tick of
// the run may carry a date no later than it.
bool TFormAsm::ModifieDepuisPassage(TFenetreSource& source) const {
  if (source.Modifie()) return true;
  const QFileInfo info(source.Chemin());
  const auto lu = fichiersPassage_.find(CleFichier(source.Chemin()));
  return lu == fichiersPassage_.end() || !info.exists() ||
         lu->second != std::make_pair(info.lastModified(), info.size());
}

void TFormAsm::AllerADefinition(TFenetreSource& source, int ligne, int colonne) {
  const TReferences& refs = ctx_->References;
  const std::string chemin = CheminEnregistre(refs, source.Chemin());
  const bool inchange = !chemin.empty() && !ModifieDepuisPassage(source);
  if (inchange) {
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
  const std::int32_t d = DefinitionPreferee(refs, DefinitionsDe(refs, vise.Nom), chemin);
  QString avertissement;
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
  if (cible && !avertissement.isEmpty()) source.Signale(avertissement);
}

void TFormAsm::ListeUsages(TFenetreSource& source, int ligne, int colonne) {
  const TReferences& refs = ctx_->References;
  const std::string chemin = CheminEnregistre(refs, source.Chemin());
  const bool inchange = !chemin.empty() && !ModifieDepuisPassage(source);
  const TNomVise vise =
      NomVise(refs, chemin, inchange, ligne, colonne, TexteLigne(source, ligne), true);
  if (vise.Nom.empty()) return;
  std::vector<TOccurrence> lignes;
  // Each file read once, however many lines it has in the list.
  std::map<std::int32_t, QStringList> textes;
  auto ajoute = [&](std::int32_t fichier, std::int32_t numero) {
    if (fichier < 0) return;
    const QString nom = QString::fromStdString(refs.Fichiers[fichier]);
    auto [it, nouveau] = textes.try_emplace(fichier);
    if (nouveau) it->second = TexteFichier(nom).value_or(QString()).split(QLatin1Char('\n'));
    lignes.push_back({nom, numero, it->second.value(numero - 1)});
  };
  const auto definitions = DefinitionsDe(refs, vise.Nom);
  for (std::int32_t d : definitions) {
    const TDefinition& def = refs.Definitions[static_cast<std::size_t>(d)];
    ajoute(def.IndFichier, def.Ligne);
  }
  const auto usages = UsagesDe(refs, vise.Nom);
  for (std::int32_t u : usages) {
    const TUsage& usage = refs.Usages[static_cast<std::size_t>(u)];
    ajoute(usage.IndFichier, usage.Ligne);
  }
  const QString nom = QString::fromStdString(vise.Ecrit);
  RechercheProjet->MontreListe(QStringLiteral("Usages de ") + nom, lignes,
                               QStringLiteral("%1 définition(s) et %2 usage(s) de %3")
                                   .arg(definitions.size())
                                   .arg(usages.size())
                                   .arg(nom));
  if (!chemin.empty() && !inchange)
    source.Signale(QStringLiteral("Fichier modifié depuis le dernier assemblage"));
}

QString TFormAsm::InfoBulleNom(TFenetreSource& source, int ligne, int colonne) {
  const TReferences& refs = ctx_->References;
  const std::string chemin = CheminEnregistre(refs, source.Chemin());
  const bool inchange = !chemin.empty() && !ModifieDepuisPassage(source);
  const TNomVise vise = NomVise(refs, chemin, inchange, ligne, colonne, TexteLigne(source, ligne));
  if (vise.Nom.empty()) return {};
  const std::int32_t d = DefinitionPreferee(refs, DefinitionsDe(refs, vise.Nom), chemin);
  return d < 0 ? InfoBulleMot(source, ligne, colonne) : TexteInfoBulle(refs, d);
}

}  // namespace korv::ui
