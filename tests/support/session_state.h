// Putting a document session into states that are hard to reach through its dialogs: a change not
// yet saved, a file whose folder has gone.
#pragma once

#include <memory>
#include <string>

#include "app/documents/document_session.h"
#include "core/account_list.h"

namespace testing_support {

// A change not yet saved, also with AutoSave on (which would save it at once).
inline void MarkUnsaved(app::documents::TDocumentSession& session,
                        app::configuration::TTallowinOptions& options) {
  const bool autoSave = options.AutoSave;
  options.AutoSave = false;
  session.SetModified(true);
  options.AutoSave = autoSave;
}

// The open document, empty and with a change not yet saved, now belongs at `path` (a folder that
// does not exist makes every save fail).
inline void MoveDocumentTo(app::documents::TDocumentSession& session, const std::string& path) {
  tw::TPassFileInfo info = session.Info();
  info.FileName = path;
  info.Modified = true;
  session.Adopt(info, std::make_unique<tw::TAccountList>());
}

} // namespace testing_support
