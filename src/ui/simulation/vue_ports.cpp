/*
 * Shows the 256 I/O ports in a table, beside a log of OUT instructions. The constructor makes the
 * cells once, row number being port number, and Montre then only changes their texts. montre_ is
 * up meanwhile, so that EntreeDemandee is not emitted for values written by code; cptJournal_
 * remembers the OUT count the log was last brought up to.
 */
#include "ui/simulation/vue_ports.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>

namespace korv::ui {

TVuePorts::TVuePorts(QWidget* parent) : QWidget(parent) {
  Table = new QTableWidget(256, 3, this);
  Table->setHorizontalHeaderLabels(
      {QStringLiteral("Port"), QStringLiteral("Dernier OUT"), QStringLiteral("Valeur lue par IN")});
  Table->verticalHeader()->hide();
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  for (int p = 0; p < 256; ++p) {
    auto* port = new QTableWidgetItem(HexaAsm(static_cast<std::uint32_t>(p), 2));
    port->setFlags(Qt::ItemIsEnabled);
    Table->setItem(p, 0, port);
    auto* sortie = new QTableWidgetItem;
    sortie->setFlags(Qt::ItemIsEnabled);
    Table->setItem(p, ColSortie, sortie);
    // Default flags, so this is the one column that can be edited.
    Table->setItem(p, ColEntree, new QTableWidgetItem);
  }
  Journal = new QPlainTextEdit(this);
  Journal->setReadOnly(true);
  Journal->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Journal->setMaximumBlockCount(static_cast<int>(TEtatVues::SortiesMontrees));
  auto* partage = new QSplitter(Qt::Horizontal, this);
  partage->addWidget(Table);
  partage->addWidget(Journal);
  auto* colonne = new QVBoxLayout(this);
  colonne->setContentsMargins(2, 2, 2, 2);
  colonne->addWidget(partage);
  connect(Table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
    if (!montre_ && i->column() == ColEntree)
      emit EntreeDemandee(static_cast<std::uint8_t>(i->row()), i->text().trimmed());
  });
}

void TVuePorts::Montre(const TEtatVues& etat) {
  montre_ = true;
  for (int p = 0; p < 256; ++p) {
    // PortsEcrits tells a port that was never written, left blank, from one where 0 was written.
    Table->item(p, ColSortie)->setText(etat.PortsEcrits[p] ? HexaAsm(etat.DernieresSorties[p], 2) : QString());
    QTableWidgetItem* entree = Table->item(p, ColEntree);
    const QString texte = etat.ValeursEntree[p] < 0 ? QString() : HexaAsm(etat.ValeursEntree[p] & 0xFF, 2);
    // A typed text that did not become the port's value is put back here.
    if (entree->text() != texte) entree->setText(texte);
  }
  montre_ = false;
  // Same count as at the last refresh: the log and its scroll position are left alone.
  if (etat.CptSorties == cptJournal_) return;
  // The log goes on from the lines shown, when they are the latest before
  // the new OUTs (none taken back by a step back or a restart): a refresh of
  // a run writes only the OUTs made since the last one.
  const std::size_t nouvelles = static_cast<std::size_t>(etat.CptSorties - cptJournal_);
  // With 100 OUTs logged, 103 made and 50 in Sorties, the last 3 are appended. A lower count, or
  // at least as many new OUTs as Sorties holds, rewrites the log, as does the first call, since no
  // count exceeds the initial cptJournal_.
  const bool suite = etat.CptSorties > cptJournal_ && nouvelles < etat.Sorties.size();
  cptJournal_ = etat.CptSorties;
  QStringList lignes;
  for (auto s = suite ? etat.Sorties.end() - static_cast<std::ptrdiff_t>(nouvelles) : etat.Sorties.begin();
       s != etat.Sorties.end(); ++s)
    lignes << QStringLiteral("%1  OUT %2, %3")
                  .arg(s->Etats, 12)
                  .arg(HexaAsm(s->Port, 2), HexaAsm(s->Valeur, 2));
  if (suite)
    Journal->appendPlainText(lignes.join(QLatin1Char('\n')));
  else
    Journal->setPlainText(lignes.join(QLatin1Char('\n')));
  Journal->moveCursor(QTextCursor::End);
}

}  // namespace korv::ui
