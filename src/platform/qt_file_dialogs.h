// The open and save dialogs and the folder browser as Qt file dialogs.
#pragma once

#include "app/documents/file_dialogs.h"

#include <QString>

class QWidget;

namespace platform {

class QtFileDialogs : public app::documents::IFileDialogs {
public:
  explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<std::string> OpenFile(const app::documents::TFileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const app::documents::TFileDialogRequest& request) override;
  std::optional<std::string> BrowseFolder(const app::documents::TFolderRequest& request) override;

private:
  QWidget* parent_;
};

// "Text files (*.txt)|*.txt|All files (*.*)|*.*" as Qt's "Text files (*.txt);;All files (*.*)";
// a description without its patterns in brackets gets them.
QString QtFilter(const std::string& filter);

} // namespace platform
