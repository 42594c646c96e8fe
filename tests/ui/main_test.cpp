// Runs the window's tests inside one application object, off screen unless
// the environment names a platform, with settings kept in a scratch folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no window system.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Never the developer's own settings.
  QTemporaryDir reglages;
  if (!reglages.isValid()) return 1;
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, reglages.path());
  QCoreApplication::setOrganizationName(QStringLiteral("korvasm-essais"));
  QCoreApplication::setApplicationName(QStringLiteral("korvasm-gui"));
  return RUN_ALL_TESTS();
}
