// The merge-action dialog: which action a merge applies to duplicate accounts.
#pragma once

#include <QDialog>

#include "app/documents/merge_action_dialog.h"

class QComboBox;
class QKeyEvent;

namespace ui {

class TMergeActionDialog : public QDialog, public app::documents::IMergeActionDialog {
  Q_OBJECT
public:
  explicit TMergeActionDialog(QWidget* parent = nullptr);

  // Shows the dialog modally; the chosen action on OK.
  std::optional<app::documents::TMergeAction> Run() override;

  QComboBox* ActionBox() const { return actions_; }
  const app::documents::TMergeActionDialogController& Controller() const { return controller_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  app::documents::TMergeActionDialogController controller_;
  QComboBox* actions_;
};

} // namespace ui
