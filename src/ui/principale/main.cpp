// korvasm-gui: the assembler's desktop window, optionally opening a project.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/commun/dialogues.h"
#include "ui/principale/form_asm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Where the settings (the recent projects) are kept.
  QApplication::setOrganizationName(QStringLiteral("korvasm"));
  QApplication::setApplicationName(QStringLiteral("korvasm-gui"));
  QTranslator traduction;
  if (traduction.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&traduction);
  // Pictures of the desktop's usual theme when the session names none.
  QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  // The desktop matches the windows to their entry and shows its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("korvasm-gui"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("korvasm")));
  korv::ui::TDialoguesQt dialogues;
  korv::ui::TFormAsm fenetre(dialogues);
  dialogues.DefinitParent(&fenetre);
  fenetre.show();
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) fenetre.OuvreProjet(arguments.at(1));
  return QApplication::exec();
}
