// The open and save dialogs and the folder browser, as the logic asks for a path.
#pragma once

#include <optional>
#include <string>

namespace app::documents {

struct TFileDialogRequest {
  std::string Title;
  // Entries "Description|pattern" joined with "|", as lx::MakeFilterEntry makes them.
  std::string Filter;
  std::string InitialFolder;
  std::string FileName;          // proposed name (save dialogs)
  std::string DefaultExtension;  // appended to a typed name without one, without the dot
  bool MustExist = false;        // open: only existing files in existing folders
  bool ConfirmOverwrite = false; // save: the dialog asks before an existing file is chosen
};

struct TFolderRequest {
  std::string Caption;
  std::string Text;
  std::string StartFolder;
  bool EditBox = true;
};

class IFileDialogs {
public:
  virtual ~IFileDialogs() = default;
  // The chosen path (UTF-8); nothing when the dialog was cancelled.
  virtual std::optional<std::string> OpenFile(const TFileDialogRequest& request) = 0;
  virtual std::optional<std::string> SaveFile(const TFileDialogRequest& request) = 0;
  virtual std::optional<std::string> BrowseFolder(const TFolderRequest& request) = 0;
};

} // namespace app::documents
