// The find dialog ("Find account"): the text to find and where to look for it.
#pragma once

#include <QDialog>
#include <array>

#include "app/main_window/find.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {

class TForm_Find : public QDialog, public app::main_window::IFindDialog {
  Q_OBJECT
public:
  explicit TForm_Find(QWidget* parent = nullptr);

  app::main_window::TFindDialogEnd Run(lx::AnsiString& text,
                                       app::configuration::TFindOptions& options) override;

private:
  void Load(const app::main_window::TFindDialogController& state);
  void Store(app::main_window::TFindDialogController& state) const;
  void Refresh();
  void End(app::main_window::TFindDialogEnd end);

  QLineEdit* text_;
  QCheckBox* entireScope_;
  QCheckBox* wrapAround_;
  QCheckBox* matchCase_;
  QCheckBox* searchAll_;
  std::array<QCheckBox*, 4> lookIn_{};
  QPushButton* find_;
  QPushButton* findAll_;
  app::main_window::TFindDialogEnd end_ = app::main_window::TFindDialogEnd::Close;
};

} // namespace ui
