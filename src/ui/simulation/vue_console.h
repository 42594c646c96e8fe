// The console pane: what the program writes to the console shown as text,
// and the keys typed in it sent to its input.
#pragma once

#include <QPlainTextEdit>

namespace korv::ui {

class TVueConsole : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TVueConsole(QWidget* parent = nullptr);
  // Appends what the program wrote (Korvel codes).
  void Ajoute(const std::string& codes);

  static constexpr int LignesGardees = 5000;
  static constexpr int LongueurLigneMax = 1000;

 signals:
  // Korvel codes of the keys typed.
  void Touches(const std::string& codes);

 protected:
  void keyPressEvent(QKeyEvent* evenement) override;
};

}  // namespace korv::ui
