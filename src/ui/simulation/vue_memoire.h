// The memory pane: 16 bytes a row in hexadecimal and as characters (the
// Korvel's accented letters shown as such), bytes changed by the last step
// highlighted, editable while stopped; going to an address or a symbol, and
// following HL, DE, BC or SP.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <bitset>

#include "ui/simulation/etat_simulation.h"

class QComboBox;
class QLineEdit;
class QTableView;

namespace korv::ui {

class TModeleMemoire : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;
  static constexpr int OctetsParLigne = 16;

  int rowCount(const QModelIndex& = {}) const override { return 65536 / OctetsParLigne; }
  int columnCount(const QModelIndex& = {}) const override { return OctetsParLigne + 1; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& valeur, int role) override;

  // The memory shown; changes: the bytes changed since the previous stop.
  void Montre(const std::array<std::uint8_t, 65536>& memoire);
  // A stop: the bytes that differ from the previous stop's are highlighted.
  void MarqueArret();
  void DefinitModifiable(bool modifiable) { modifiable_ = modifiable; }
  bool Change(std::uint16_t adresse) const { return changes_[adresse]; }
  std::uint8_t Octet(std::uint16_t adresse) const { return memoire_[adresse]; }

 signals:
  // A byte's cell was edited: the address and the text typed.
  void OctetDemande(std::uint16_t adresse, const QString& texte);

 private:
  std::array<std::uint8_t, 65536> memoire_{};
  std::array<std::uint8_t, 65536> arret_{};  // at the previous stop
  std::bitset<65536> changes_;
  bool modifiable_ = false;
  bool premier_ = true;
};

class TVueMemoire : public QWidget {
  Q_OBJECT

 public:
  explicit TVueMemoire(QWidget* parent = nullptr);

  void Montre(const TEtatVues& etat, bool arret);
  void DefinitModifiable(bool modifiable) { Modele->DefinitModifiable(modifiable); }
  // The row of the address in view and its byte current.
  void Montre(std::uint16_t adresse);

  TModeleMemoire* Modele;
  QTableView* Table;
  QLineEdit* EditAdresse;  // an address or a symbol; Enter goes there
  QComboBox* CBSuivre;     // none, HL, DE, BC, SP

 signals:
  void AdresseDemandee(const QString& texte);
};

}  // namespace korv::ui
