// The new-file dialog as the document session opens it: for a new file (also "save as") or for
// a new passphrase of the open one.
#pragma once

#include <optional>

#include "passfile/passfile_info.h"

namespace app::documents {

enum class TNewFileMode { New, Change };

class INewFileDialog {
public:
  virtual ~INewFileDialog() = default;
  // Starts from `from` (file name, algorithm, comment; the passphrase fields empty). On OK the
  // accepted description: FileName, Encrypted, AccessPassphrase, Algorithm, Comment, and the
  // dates of the moment the dialog was made; nothing when it was cancelled.
  virtual std::optional<tw::TPassFileInfo> Run(TNewFileMode mode,
                                               const tw::TPassFileInfo& from) = 0;
};

} // namespace app::documents
