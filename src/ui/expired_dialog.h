// The expired accounts dialog ("Expired accounts"): which accounts have expired, and whether to
// remove them.
#pragma once

#include <QDialog>

#include "app/main_window/expired_accounts.h"

class QListWidget;
class QPushButton;

namespace ui {

class TForm_Expired : public QDialog, public app::main_window::IExpiredDialog {
  Q_OBJECT
public:
  explicit TForm_Expired(QWidget* parent = nullptr);

  bool Run(const std::vector<std::string>& lines) override;

private:
  QListWidget* lines_;
  QPushButton* remove_;
};

} // namespace ui
