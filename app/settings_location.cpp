/*
 * Chooses and prepares the settings file's path, and clears temporaries left by saves that were
 * killed. SettingsFilePath trims trailing slashes from the program folder and tests it with
 * access(W_OK | X_OK). Only when that test fails does it ask for the config folder and create it,
 * before SettingsFilePathFor picks the folder.
 */
#include "app/settings_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/key_protection.h"
#include "components/icon_cache.h"
#include "framework/core/files.h"

namespace rg_korlin_app {

CWString SettingsFilePathFor(const CWString& programFolder, bool programFolderWritable, const CWString& configFolder) {
    if (programFolderWritable || configFolder.IsEmpty()) return programFolder + u"/" + kSettingsFileName;
    return configFolder + u"/" + kSettingsFileName;
}

CWString SettingsFilePath() {
    CWString program = ProgramDirectory();
    // At least one character is kept: "/" stays "/", while "/opt/app//" becomes "/opt/app".
    while (program.GetLength() > 1 && program.EndsWith(u"/"))
        program = program.Left(program.GetLength() - 1);
    const bool writable = ::access(program.ToUtf8().c_str(), W_OK | X_OK) == 0;
    const CWString config = writable ? CWString() : ProgramConfigDirectory();
    if (!config.IsEmpty()) {
        const std::string folder = config.ToUtf8();
        const size_t slash = folder.rfind('/');
        // The parent is created first, then the folder itself; the mkdir results are not checked,
        // so an existing folder or a failed creation leaves the returned path the same.
        if (slash != std::string::npos && slash > 0) ::mkdir(folder.substr(0, slash).c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
    }
    return SettingsFilePathFor(program, writable, config);
}

void RemoveLeftoverTemporaryFiles(const CWString& settingsPath) {
    RemoveLeftoverTemporaries(settingsPath, kAtomicWriteTemporaryForm);
    RemoveLeftoverTemporaries(rg_Quorvane_MingLingJi::IconCacheFilePath(), kAtomicWriteTemporaryForm);
    RemoveLeftoverTemporaries(DefaultKeyFilePath(), kKeyFileTemporaryForm);
}

}  // namespace rg_korlin_app
