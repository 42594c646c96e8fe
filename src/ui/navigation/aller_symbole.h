// Ctrl+T: going to a name of the project. One types part of a name; the
// labels, constants, macros and structures the last run recorded that hold
// it are listed (name, kind, module, value) as one types; the arrows choose,
// Enter (or a double-click) opens its definition, Escape closes.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <cstdint>
#include <vector>

#include "socle/references.h"

class QLabel;
class QLineEdit;
class QTreeView;

namespace korv::ui {

// The definitions shown, by position in the record's Definitions.
class TModeleSymboles : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void Definit(const TReferences* refs, std::vector<std::int32_t> definitions);
  std::int32_t Definition(int rang) const { return definitions_[static_cast<std::size_t>(rang)]; }
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const TReferences* refs_ = nullptr;
  std::vector<std::int32_t> definitions_;
};

// The definitions NomsContenant finds for a fragment that go-to-symbol
// lists: labels, constants, macros and structures (neither fields nor
// PUBLIC lines), those whose name begins with the fragment first, each part
// by name.
std::vector<std::int32_t> SymbolesContenant(const TReferences& refs, const QString& fragment);

class TAllerSymbole : public QDialog {
  Q_OBJECT

 public:
  explicit TAllerSymbole(QWidget* parent);
  // Shown over the record of a run, the text typed kept and selected.
  void Montre(const TReferences& refs);
  // The record changed (a new run): lists again.
  void Recharge();

  QLineEdit* EditNom;
  QTreeView* Liste;
  QLabel* Bilan;
  TModeleSymboles* Modele;

 signals:
  // The path as the run named it, and the 1-based line.
  void DefinitionChoisie(const QString& chemin, int ligne);

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;

 private:
  const TReferences* refs_ = nullptr;
  void Filtre();
  void Ouvre(const QModelIndex& index);
};

}  // namespace korv::ui
