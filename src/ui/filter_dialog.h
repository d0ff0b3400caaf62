// The category filter dialog ("Filter view by categories"): a check box per category.
#pragma once

#include <QDialog>

#include "app/main_window/category_filter.h"

class QListWidget;

namespace ui {

class TForm_Filter : public QDialog, public app::main_window::IFilterDialog {
  Q_OBJECT
public:
  TForm_Filter(const tw::TCategoryTable& categories, lx::IAsk& ask, QWidget* parent = nullptr);

  bool Run(app::main_window::TCategoryFilter& filter) override;

  QListWidget* Categories() const { return list_; }

private:
  void Load(const app::main_window::TCategoryFilter& filter);
  app::main_window::TCategoryFilter Checked() const;
  void Ok();

  const tw::TCategoryTable& categories_;
  lx::IAsk& ask_;
  QListWidget* list_;
};

} // namespace ui
