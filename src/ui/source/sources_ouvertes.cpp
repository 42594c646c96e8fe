/*
 * Finds a file's window by comparing CleFichier keys, and creates one only when none matches. Cree
 * then loads it, places it, lists it, gives it its marks and simulation connections, and only then
 * announces it with FenetreOuverte. Closing a window stores its geometry and takes it off the
 * list. The marks of the last run stay in marques_, so a window opened after the run shows them
 * too.
 */
#include "ui/source/sources_ouvertes.h"

#include <QFileInfo>
#include <QMap>
#include <QScreen>

#include "ui/commun/dialogues.h"
#include "ui/source/fenetre_source.h"
#include "ui/commun/liste_messages.h"

namespace korv::ui {

QString CleFichier(const QString& chemin) {
  const QFileInfo info(chemin);
  // Resolves links and "..", so two names of one file give one key; it is empty for a file that
  // does not exist, hence the fallback.
  const QString canonique = info.canonicalFilePath();
  return canonique.isEmpty() ? info.absoluteFilePath() : canonique;
}

void AmeneDevant(QWidget& fenetre) {
  // Clears only the minimized bit, so a maximized window comes back maximized.
  fenetre.setWindowState(fenetre.windowState() & ~Qt::WindowMinimized);
  fenetre.show();
  fenetre.raise();
  fenetre.activateWindow();
}

TSourcesOuvertes::TSourcesOuvertes(IDialogues& dialogues, QObject* parent)
    : QObject(parent), dialogues_(dialogues) {}

void TSourcesOuvertes::DefinitPrincipale(QWidget* principale, QWidget* messages) {
  principale_ = principale;
  messages_ = messages;
}

TSourcesOuvertes::~TSourcesOuvertes() {
  // A window already destroyed has left a null QPointer here, and deleting null does nothing.
  for (const auto& f : fenetres_) delete f.data();
}

// The result is a separate list, so a loop over it is not disturbed when a closing window is
// removed from fenetres_.
QList<TFenetreSource*> TSourcesOuvertes::Fenetres() const {
  QList<TFenetreSource*> liste;
  for (const auto& f : fenetres_)
    if (f) liste << f.data();
  return liste;
}

TFenetreSource* TSourcesOuvertes::Fenetre(const QString& chemin) const {
  const QString cle = CleFichier(chemin);
  for (TFenetreSource* f : Fenetres())
    if (CleFichier(f->Chemin()) == cle) return f;
  return nullptr;
}

TFenetreSource* TSourcesOuvertes::Cree(const QString& chemin, bool listing) {
  auto* fenetre = new TFenetreSource(QFileInfo(chemin).absoluteFilePath(), dialogues_, listing);
  // The window is not yet listed or connected, so a failed load only has to delete it.
  if (!fenetre->Charge()) {
    delete fenetre;
    return nullptr;
  }
  // Entries of destroyed windows go first, because the size of the list is the new window's rank
  // in the cascade.
  fenetres_.removeAll(nullptr);
  Place(*fenetre, static_cast<int>(fenetres_.size()));
  fenetres_ << fenetre;
  // The geometry has to be taken here, while the window still exists.
  connect(fenetre, &TFenetreSource::Fermee, this, [this, fenetre] {
    places_.Retient(CleFichier(fenetre->Chemin()), fenetre->saveGeometry());
    fenetres_.removeAll(fenetre);
  });
  Marque(*fenetre);
  ConnecteSimulation(*fenetre);
  emit FenetreOuverte(fenetre);
  return fenetre;
}

void TSourcesOuvertes::Place(TFenetreSource& fenetre, int rang) {
  // A kept geometry wins over the cascade; if Qt refuses it, the placing below applies.
  if (const auto geometrie = places_.Lue(CleFichier(fenetre.Chemin()));
      geometrie && fenetre.restoreGeometry(*geometrie))
    return;
  if (!principale_ || !messages_) return;
  const QScreen* ecran = principale_->screen();
  if (!ecran) return;
  // The new window's frame taken as wide as the main window's.
  const QRect cadre = principale_->frameGeometry();
  // PlaceSource reckons in frames while resize() takes the size without borders. With borders of
  // 16 by 39, a 640 by 480 window is placed as 656 by 519, and the borders are taken off again
  // before resizing.
  const QSize bords = cadre.size() - principale_->size();
  const QRect messages(messages_->mapToGlobal(QPoint(0, 0)), messages_->size());
  const QRect place = PlaceSource(cadre, messages, ecran->availableGeometry(),
                                  fenetre.size() + bords, rang);
  fenetre.resize(place.size() - bords);
  fenetre.move(place.topLeft());
}

TFenetreSource* TSourcesOuvertes::Ouvre(const QString& chemin, int ligne) {
  TFenetreSource* fenetre = Fenetre(chemin);
  if (!fenetre) fenetre = Cree(chemin, false);
  if (!fenetre) return nullptr;
  AmeneDevant(*fenetre);
  if (ligne > 0) fenetre->AllerALigne(ligne);
  return fenetre;
}

TFenetreSource* TSourcesOuvertes::OuvreListing(const QString& chemin) {
  TFenetreSource* fenetre = Fenetre(chemin);
  if (fenetre)
    fenetre->VerifieDisque();
  else
    fenetre = Cree(chemin, true);
  if (fenetre) AmeneDevant(*fenetre);
  return fenetre;
}

bool TSourcesOuvertes::EnregistreAvantAssemblage() {
  for (TFenetreSource* f : Fenetres()) {
    const QString question =
        QStringLiteral("Enregistrer les modifications de %1 avant d'assembler ?")
            .arg(QFileInfo(f->Chemin()).fileName());
    // Stops at the first cancel or failed save; windows saved before it stay saved.
    if (!f->ProposeEnregistrement(question)) return false;
  }
  return true;
}

bool TSourcesOuvertes::FermeTout() {
  for (TFenetreSource* f : Fenetres()) {
    const QString question = QStringLiteral("Enregistrer les modifications de %1 ?")
                                 .arg(QFileInfo(f->Chemin()).fileName());
    if (!f->ProposeEnregistrement(question)) return false;
  }
  // Closing waits until every question is answered, so a cancel at the last one leaves all windows
  // open. Edits the user declined to save are dropped here without a second question.
  for (TFenetreSource* f : Fenetres()) f->Abandonne();
  return true;
}

void TSourcesOuvertes::DefinitMarques(const std::vector<EntreeMessage>& messages,
                                      std::size_t debut) {
  marques_.clear();
  for (std::size_t i = debut; i < messages.size(); ++i) {
    const EntreeMessage& m = messages[i];
    // A message without a file or a line has no place to be marked.
    if (m.Lieu.Chemin.empty() || m.Lieu.Ligne <= 0) continue;
    QString texte = QString::fromStdString(m.Texte);
    if (const QString corps = TexteCorps(m.Corps); !corps.isEmpty())
      texte += QLatin1Char('\n') + corps;
    marques_.push_back({CleFichier(QString::fromStdString(m.Lieu.Chemin)), m.Lieu.Ligne, texte});
  }
  for (TFenetreSource* f : Fenetres()) Marque(*f);
}

void TSourcesOuvertes::Marque(TFenetreSource& fenetre) const {
  if (fenetre.Listing()) return;
  const QString cle = CleFichier(fenetre.Chemin());
  // A file included several times repeats its messages: each text once.
  QMap<int, QStringList> textes;
  // The key is tested first, so textes[] creates entries only for lines of this file, and each of
  // them receives at least one text.
  for (const TMarque& m : marques_)
    if (m.Cle == cle && !textes[m.Ligne].contains(m.Texte)) textes[m.Ligne] << m.Texte;
  QMap<int, QString> marques;
  for (auto t = textes.cbegin(); t != textes.cend(); ++t)
    marques.insert(t.key(), t.value().join(QLatin1Char('\n')));
  fenetre.DefinitMarques(marques);
}

void TSourcesOuvertes::VerifieDisques() {
  for (TFenetreSource* f : Fenetres()) f->VerifieDisque();
}

}  // namespace korv::ui
