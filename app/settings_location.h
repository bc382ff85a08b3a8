#pragma once
// Where the settings file lives: "软件配置.ini" in the program's folder, or,
// when that folder is not writable (an installed program), in this
// program's folder under the user's XDG config folder.

#include "framework/core/wstring.h"

namespace rg_korlin_app {

inline constexpr const char16_t* kSettingsFileName = u"软件配置.ini";

// The rule over explicit folders (both without a trailing "/"); an empty
// config folder leaves the program folder in any case.
CWString SettingsFilePathFor(const CWString& programFolder, bool programFolderWritable, const CWString& configFolder);

// The path for this run. Creates the config folder (0700) when that is
// where the file goes.
CWString SettingsFilePath();

// Removes what the saves of runs that were killed left behind: temporaries
// of the settings file, the icon cache and the key file whose process is
// gone. No other file is touched.
void RemoveLeftoverTemporaryFiles(const CWString& settingsPath);

}  // namespace rg_korlin_app
