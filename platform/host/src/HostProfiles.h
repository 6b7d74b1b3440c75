#pragma once

// The host's side of command profiles (see COrvexProfileContext.h).

#include <windows.h>

#include <vector>

class COrvexCommand;

namespace HostProfiles {

// Each command's LoadProfile, with its English name as the section.
void LoadCommandProfiles(const GUID& plugin_id, const std::vector<COrvexCommand*>& commands);
// Each command's SaveProfile, the same way.
void SaveCommandProfiles(const GUID& plugin_id, const std::vector<COrvexCommand*>& commands);

}  // namespace HostProfiles
