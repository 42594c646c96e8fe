// Ctrl+Shift+F: searches every file of the project (its sources and the files
// the last run read, modules and included files) and lists the lines found;
// double-click or Enter on one opens its file at that line.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace korv::ui {

struct TOccurrence {
  QString Chemin;
  int Ligne;  // from 1
  QString Texte;
};

// The lines of the files that hold the text; lire gives a file's text, none
// when it cannot be read (its path then goes to illisibles). At most maximum
// lines are returned.
std::vector<TOccurrence> ChercheDansFichiers(
    const QStringList& chemins, const QString& texte, Qt::CaseSensitivity casse,
    const std::function<std::optional<QString>(const QString&)>& lire, QStringList& illisibles,
    std::size_t maximum);

class TRechercheProjet : public QDialog {
  Q_OBJECT

 public:
  static constexpr std::size_t MaxOccurrences = 5000;
  // fichiers gives the files to search at each search, lire their texts.
  TRechercheProjet(std::function<QStringList()> fichiers,
                   std::function<std::optional<QString>(const QString&)> lire, QWidget* parent);

  QLineEdit* EditTexte;
  QCheckBox* CBCasse;
  QTreeWidget* Resultats;
  QLabel* Bilan;

  // Shows the dialog, the field chosen, with the text given if any.
  void Montre(const QString& texte);
  void Cherche();
  // Shows lines found otherwise (the uses of a name), with their count.
  void MontreListe(const QString& titre, const std::vector<TOccurrence>& lignes,
                   const QString& bilan);

 signals:
  void OccurrenceActivee(const QString& chemin, int ligne);

 private:
  std::function<QStringList()> fichiers_;
  std::function<std::optional<QString>(const QString&)> lire_;
  void Active(QTreeWidgetItem* entree);
  void Remplit(const std::vector<TOccurrence>& lignes);
};

}  // namespace korv::ui
