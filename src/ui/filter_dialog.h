// The category filter dialog ("Filter view by categories"): a check box per category.
#pragma once

#include <QDialog>

#include "app/category_filter.h"

class QListWidget;

namespace ui {

class TForm_Filter : public QDialog, public app::IFilterDialog {
  Q_OBJECT
public:
  TForm_Filter(const tw::TCategoryTable& categories, lx::IAsk& ask, QWidget* parent = nullptr);

  bool Run(app::TCategoryFilter& filter) override;

  QListWidget* Categories() const { return list_; }

private:
  void Load(const app::TCategoryFilter& filter);
  app::TCategoryFilter Checked() const;
  void Ok();

  const tw::TCategoryTable& categories_;
  lx::IAsk& ask_;
  QListWidget* list_;
};

} // namespace ui
