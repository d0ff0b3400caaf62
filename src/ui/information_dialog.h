// The file information dialog ("Information"): what the open password file is, read-only.
#pragma once

#include <QDialog>

#include "app/main_window/file_information.h"

class QVBoxLayout;

namespace ui {

class TForm_Information : public QDialog, public app::main_window::IInformationDialog {
  Q_OBJECT
public:
  explicit TForm_Information(QWidget* parent = nullptr);

  void Show(const std::vector<app::main_window::TInformationRow>& rows) override;

  // The value shown for a label ("Records:"), or null.
  QWidget* Value(const char* label) const;

private:
  QWidget* rows_ = nullptr; // rebuilt for each showing
  QVBoxLayout* layout_;
};

} // namespace ui
