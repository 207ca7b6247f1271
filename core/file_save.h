#pragma once
// Saving a file the user owns without ever leaving it half written: the bytes go to a new file
// in the same folder, which then replaces the old one in a single rename. When anything fails
// the old file is left as it was and the caller gets a text saying what went wrong.
#include <string>
#include <string_view>

namespace quilm {

struct SaveOptions {
  // Readable by the owner only (files that hold protected secrets). Otherwise a replaced file
  // keeps its permissions and a new one gets the usual ones for the user.
  bool ownerOnly = false;
};

// Writes `bytes` to `path`. Empty on success, else a one-line description of the failure.
std::string SaveFileReplacing(const std::string& path, std::string_view bytes, SaveOptions options = {});

}  // namespace quilm
