// The project properties dialog: the seven options of the context.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace korv {
struct TContexteAsm;
}

namespace korv::ui {

class TFormParams : public QDialog {
  Q_OBJECT

 public:
  TFormParams(TContexteAsm& ctx, QWidget* parent);

  QCheckBox* CBGenList;
  QCheckBox* CBGenKorv;
  QCheckBox* CBGenSymEmu;
  QCheckBox* CBEnregMsg;
  QCheckBox* CBSntxKorv;
  QCheckBox* CBEprom;
  QCheckBox* CBGenHex;
  QPushButton* BtnCancel;
  QPushButton* BtnOK;

  // Every check box takes the value of its option.
  void FormActivate();
  // Every option takes the state of its check box.
  void BtnOKClick();

 protected:
  void showEvent(QShowEvent* evenement) override;

 private:
  TContexteAsm& ctx_;
  QCheckBox* CaseACocher(const char* texte);
};

}  // namespace korv::ui
