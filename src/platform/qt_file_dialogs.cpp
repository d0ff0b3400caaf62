// QFileDialog behind the file-dialog interface.
#include "platform/qt_file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace platform {

QString QtFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(';', ' ');
    if (!description.contains('(')) description += " (" + patterns + ")";
    entries << description;
  }
  return entries.join(";;");
}

namespace {

std::optional<std::string> Run(QWidget* parent, const app::documents::TFileDialogRequest& r,
                               QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent, QString::fromStdString(r.Title),
                     QString::fromStdString(r.InitialFolder), QtFilter(r.Filter));
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen && r.MustExist ? QFileDialog::ExistingFile
                                                                    : QFileDialog::AnyFile);
  if (!r.DefaultExtension.empty())
    dialog.setDefaultSuffix(QString::fromStdString(r.DefaultExtension));
  if (!r.FileName.empty()) dialog.selectFile(QString::fromStdString(r.FileName));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.ConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

} // namespace

std::optional<std::string>
QtFileDialogs::OpenFile(const app::documents::TFileDialogRequest& request) {
  return Run(parent_, request, QFileDialog::AcceptOpen);
}

std::optional<std::string>
QtFileDialogs::SaveFile(const app::documents::TFileDialogRequest& request) {
  return Run(parent_, request, QFileDialog::AcceptSave);
}

std::optional<std::string>
QtFileDialogs::BrowseFolder(const app::documents::TFolderRequest& request) {
  QFileDialog dialog(parent_, QString::fromStdString(request.Caption),
                     QString::fromStdString(request.StartFolder));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setLabelText(QFileDialog::LookIn, QString::fromStdString(request.Text));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

} // namespace platform
