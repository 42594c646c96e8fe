// The file dialogs read in French whatever the system's language: labels,
// column headers, sizes, types and dates, each column wide enough.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "outils/projet_test.h"
#include "ui/commun/dialogues.h"

namespace korv::ui::test {
namespace {

// Prepares a dialog, shows it on a scratch folder, then reads its inner model and view as the user
// would see them: first the texts of the four columns, then the widths of the last three.
TEST(DialogueFichier, EnFrancaisQuelleQueSoitLaLangueDuSysteme) {
  korv::test::DossierTemp dossier;
  // 1536 bytes is one and a half times 1024, so the size shown needs a decimal separator, which
  // tells French from English.
  dossier.Ecrit("prog.asm", std::string(1536, ';'));
  QFileDialog dialogue(nullptr, OpenDialog1.Titre);
  PrepareDialogueFichier(dialogue, OpenDialog1);
  const QLocale francais(QLocale::French, QLocale::France);
  // The lookups by findChild below depend on this: a native dialog would not offer Qt's own model
  // and tree view filled in.
  EXPECT_TRUE(dialogue.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialogue.locale(), francais);
  EXPECT_EQ(dialogue.labelText(QFileDialog::Accept), QStringLiteral("&Ouvrir"));
  EXPECT_EQ(dialogue.labelText(QFileDialog::FileName), QStringLiteral("Nom du fichier :"));
  dialogue.setViewMode(QFileDialog::Detail);
  dialogue.setDirectory(QString::fromStdString(dossier.Chemin().string()));
  dialogue.show();
  // The folder is read in the background.
  const auto* fichiers = dialogue.findChild<QFileSystemModel*>();
  ASSERT_NE(fichiers, nullptr);
  const QString chemin = QString::fromStdString(dossier / "prog.asm");
  // Waits up to 500 times 10 ms, about 5 seconds, asking for the index afresh on each turn; if the
  // file never shows up, the ASSERT on ligne stops the test.
  for (int i = 0; i < 500 && !fichiers->index(chemin).isValid(); ++i) QTest::qWait(10);
  QAbstractProxyModel* modele = dialogue.proxyModel();
  ASSERT_NE(modele, nullptr);
  // The view shows the proxy's rows and texts, so the index of the file model has to be mapped
  // before its columns are read.
  const QModelIndex ligne = modele->mapFromSource(fichiers->index(chemin));
  ASSERT_TRUE(ligne.isValid());
  QStringList titres, textes;
  for (int c = 0; c < 4; ++c) {
    titres << modele->headerData(c, Qt::Horizontal).toString();
    textes << ligne.siblingAtColumn(c).data().toString();
  }
  EXPECT_EQ(titres, QStringList({"Nom", "Taille", "Type", "Date de modification"}));
  const QDateTime date = QFileInfo(chemin).lastModified();
  EXPECT_EQ(textes, QStringList({"prog.asm", francais.formattedDataSize(1536), "Fichier ASM",
                                 francais.toString(date, QLocale::ShortFormat)}));
  EXPECT_TRUE(textes[1].contains(QLatin1Char(','))) << textes[1].toStdString();
  // Each column as wide as its header and its text.
  auto* detail = dialogue.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(detail, nullptr);
  // Lets pending layout and resize events run before the widths are measured.
  QApplication::processEvents();
  for (int c = 1; c < 4; ++c) {
    SCOPED_TRACE(titres[c].toStdString());
    const QFontMetrics mesure = detail->header()->fontMetrics();
    EXPECT_GE(detail->header()->sectionSize(c), mesure.horizontalAdvance(titres[c]));
    EXPECT_GE(detail->header()->sectionSize(c), detail->fontMetrics().horizontalAdvance(textes[c]));
  }
  dialogue.reject();
}

}  // namespace
}  // namespace korv::ui::test
