/*
 * Finds the asset folder by testing a list of candidate paths in order.
 */
#include "platform/Assets.h"

#include <sys/stat.h>

#include "platform/Platform.h"

namespace Platform {

std::vector<std::string> AssetFolderCandidates() {
  const std::string program = ProgramFolder();
  std::vector<std::string> folders = {program + "/assets", program + "/../share/tarmivo/assets"};
#ifdef TARMIVO_SOURCE_ASSETS
  folders.push_back(TARMIVO_SOURCE_ASSETS);
#endif
  return folders;
}

std::string FindAssetFolder() {
  for (const std::string& folder : AssetFolderCandidates()) {
    // stat follows symbolic links, so a link to a folder counts, while a plain file is passed
    // over.
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return folder;
  }
  return {};
}

}  // namespace Platform
