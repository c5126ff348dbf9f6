// Following symbolic links only where no other user can have planted them.
#pragma once

#include <sys/types.h>

#include <string>

#include "base/fd.h"
#include "base/result.h"

namespace pm {

// This user's and root's files and links; anyone else's could point a
// program run by root at any file.
bool TrustedOwner(uid_t owner);

// Where path leads, made absolute, with its symbolic links followed under
// two rules:
// - a link in a sticky folder that all may write to (/tmp) is followed only
//   when it belongs to this user or to the folder's owner, as the kernel's
//   protected links have it, wherever it stands in the path;
// - the links that name the file itself (its last part, and the links that
//   leads on to) and the file at their end belong to this user or to root.
// A path that ends at nothing is given back (a new file); a link to nothing
// fails, and so does a link against a rule, with the reason for the caller
// to finish ("...; not written"). A link under /proc (a process's open
// files) names no path: once checked it is left to the system to follow.
Result<std::string> FollowTrustedLinks(const std::string& path);

// The folder at an absolute path without links (as FollowTrustedLinks gives
// it), opened part by part without following any link, so that a link put in
// its way meanwhile is not followed either. Invalid, with errno, on failure.
UniqueFd OpenFolderWithoutLinks(const std::string& folder);

}  // namespace pm
