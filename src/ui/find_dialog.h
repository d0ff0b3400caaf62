// The find dialog ("Find account"): the text to find and where to look for it.
#pragma once

#include <QDialog>
#include <array>

#include "app/find.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {

class TForm_Find : public QDialog, public app::IFindDialog {
  Q_OBJECT
public:
  explicit TForm_Find(QWidget* parent = nullptr);

  app::TFindDialogEnd Run(lx::AnsiString& text, app::TFindOptions& options) override;

private:
  void Load(const app::TFindDialogController& state);
  void Store(app::TFindDialogController& state) const;
  void Refresh();
  void End(app::TFindDialogEnd end);

  QLineEdit* text_;
  QCheckBox* entireScope_;
  QCheckBox* wrapAround_;
  QCheckBox* matchCase_;
  QCheckBox* searchAll_;
  std::array<QCheckBox*, 4> lookIn_{};
  QPushButton* find_;
  QPushButton* findAll_;
  app::TFindDialogEnd end_ = app::TFindDialogEnd::Close;
};

} // namespace ui
