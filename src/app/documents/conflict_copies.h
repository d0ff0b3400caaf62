// The copies of a password file that sync tools leave beside it when two machines changed it at
// once: Syncthing's "NAME.sync-conflict-….ack", Nextcloud's and Dropbox's "NAME (… conflicted
// copy ….ack", ownCloud's "NAME_conflict-….ack".
#pragma once

#include <string>
#include <vector>

namespace app::documents {

// True when `candidate` (a file name without folder) is a conflict copy of the file `fileName`
// (also without folder).
bool IsConflictCopyName(const std::string& fileName, const std::string& candidate);

// The conflict copies of the file at path in its folder, sorted by name; none when the folder
// cannot be read.
std::vector<std::string> FindConflictCopies(const std::string& path);

// The name a merged copy is moved to: "<copy>.merged", or "<copy>.merged-2", ... when taken.
std::string MergedCopyName(const std::string& copy);

} // namespace app::documents
