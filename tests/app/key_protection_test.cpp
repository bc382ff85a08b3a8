// API keys kept protected: AES-256-GCM under a per-user key file.

#include "app/key_protection.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/settings_location.h"
#include "framework/core/files.h"
#include "tests/support/environment.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_korlin_app;

// Runs `write` in a child process that its file-size limit kills at the
// first byte written, as a save killed half-way; returns the child's id.
pid_t KilledMidWrite(const std::function<void()>& write) {
    // The child drops its core-file limit to zero, so the kill leaves no core dump. It drops its
    // file-size limit to zero, so the first byte written raises SIGXFSZ, which kills it by
    // default. The parent expects exactly that death. The child's id is returned because it
    // appears in the temporary names the write leaves behind.
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_FSIZE, &none);
        write();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    return child;
}

// The names in a folder that start with `prefix`.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix) {
    // The names are sorted because directory_iterator's order is unspecified.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Returns only the permission bits, or 0 when the path cannot be stat'ed, which no expected mode
// equals.
mode_t ModeOf(const CWString& path) {
    struct stat st {};
    if (::stat(path.ToUtf8().c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// The keys cover mixed scripts with an emoji, 200 characters, and a single character. The absence
// check runs only for keys longer than 4 characters, since a short key such as "a" could appear in
// the encoded text by chance.
TEST(KeyProtection, RoundTripsUnderThePrefixAndNeverHoldsTheKey) {
    TempDir dir;
    ApiKeyProtector protector(dir.File("cfg/QuorvaneParlomi/api-keys.key"));
    const CWString keys[] = {W("sk-abc123"), W("密钥-ключ-🔑"), CWString(200, u'x'), W("a")};
    for (const CWString& key : keys) {
        CWString stored;
        ASSERT_TRUE(protector.Protect(key, stored));
        EXPECT_TRUE(stored.StartsWith(kProtectedKeyPrefix));
        if (key.GetLength() > 4) {
            EXPECT_EQ(stored.Find(key.view()), -1);
        }
        CWString back;
        EXPECT_EQ(protector.Open(stored, back), ApiKeyProtector::OpenResult::Opened);
        EXPECT_EQ(back, key);
        // A fresh nonce every time.
        CWString again;
        ASSERT_TRUE(protector.Protect(key, again));
        EXPECT_NE(again, stored);
    }
}

// The first Protect creates the key file with mode 0600 and its folder with 0700, holding exactly
// kKeyFileBytes. After chmod 0644, a protector refuses to open with it: the result is Unopenable,
// the output is empty, the problem is TooOpen, and the mode is left at 0644.
TEST(KeyProtection, KeyFileIsPrivateAndReusedByTheNextRun) {
    TempDir dir;
    const CWString keyFile = dir.File("cfg/QuorvaneParlomi/api-keys.key");
    CWString stored;
    ASSERT_TRUE(ApiKeyProtector(keyFile).Protect(W("sk-1"), stored));
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    EXPECT_EQ(ModeOf(dir.File("cfg/QuorvaneParlomi")), 0700u);
    CKorMem bytes;
    ASSERT_EQ(ReadFileBytes(keyFile, bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.size(), kKeyFileBytes);

    // A key file that others could read is never used, nor changed.
    ::chmod(keyFile.ToUtf8().c_str(), 0644);
    CWString key;
    ApiKeyProtector tooOpen(keyFile);
    EXPECT_EQ(tooOpen.Open(stored, key), ApiKeyProtector::OpenResult::Unopenable);
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_EQ(tooOpen.Problem(), KeyFileProblem::TooOpen);
    EXPECT_EQ(ModeOf(keyFile), 0644u);
}

// Every case is opened with `theirs`: a value sealed by `mine`, text that is not base64, a body
// too short, and the prefix alone. Each is Unopenable. Each also empties `key`, which held
// leftover text before the call.
TEST(KeyProtection, ValuesThatCannotBeOpenedReadEmpty) {
    TempDir dir;
    ApiKeyProtector mine(dir.File("me/api-keys.key"));
    ApiKeyProtector theirs(dir.File("other/api-keys.key"));
    CWString stored;
    ASSERT_TRUE(mine.Protect(W("sk-mine"), stored));
    CWString theirStored;
    ASSERT_TRUE(theirs.Protect(W("sk-theirs"), theirStored));

    struct Case {
        const char* what;
        CWString value;
    };
    CWString flipped = stored;
    // Changing one character near the end alters the sealed bytes, and the value then fails to
    // open even under its own key file.
    flipped[flipped.GetLength() - 3] = flipped[flipped.GetLength() - 3] == u'A' ? u'B' : u'A';
    const Case cases[] = {
        {"another user's key", stored},
        {"damaged", CWString(kProtectedKeyPrefix) + W("%%%not base64")},
        {"too short", CWString(kProtectedKeyPrefix) + W("AAAA")},
        {"empty body", CWString(kProtectedKeyPrefix)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWString key = W("left over");
        EXPECT_EQ(theirs.Open(c.value, key), ApiKeyProtector::OpenResult::Unopenable);
        EXPECT_TRUE(key.IsEmpty());
    }
    CWString key;
    EXPECT_EQ(mine.Open(flipped, key), ApiKeyProtector::OpenResult::Unopenable);
    EXPECT_TRUE(key.IsEmpty());
}

// Opening with a key file that does not exist fails, and reading never creates the file.
TEST(KeyProtection, MissingKeyFileOpensNothingAndIsNotCreatedByReading) {
    TempDir dir;
    CWString stored;
    ASSERT_TRUE(ApiKeyProtector(dir.File("a/k.key")).Protect(W("sk"), stored));
    const CWString missing = dir.File("b/k.key");
    CWString key;
    EXPECT_EQ(ApiKeyProtector(missing).Open(stored, key), ApiKeyProtector::OpenResult::Unopenable);
    EXPECT_FALSE(FileExists(missing));
}

// Values without the protected prefix come back as Clear and unchanged, the empty value included.
// Protecting an empty key yields empty text and creates no key file.
TEST(KeyProtection, ClearTextValuesAreTakenAsTheyStand) {
    TempDir dir;
    ApiKeyProtector protector(dir.File("k/k.key"));
    for (const CWString& value : {W("sk-old-clear"), W(""), W("QPGCM"), W("qpgcm1:lower")}) {
        CWString key;
        EXPECT_EQ(protector.Open(value, key), ApiKeyProtector::OpenResult::Clear);
        EXPECT_EQ(key, value);
    }
    CWString stored = W("x");
    EXPECT_TRUE(protector.Protect(W(""), stored));
    EXPECT_TRUE(stored.IsEmpty());
    EXPECT_FALSE(FileExists(dir.File("k/k.key")));
}

// All three cases end in NoFolder. In the last one, the path is empty and both XDG_CONFIG_HOME and
// HOME are unset, so no config folder can be found either. A failed Protect also clears `stored`,
// which held "x".
TEST(KeyProtection, NoKeyFileCanBeMade) {
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir.File("plain"), CKorMem::FromString("x")));
    struct Case {
        const char* what;
        CWString path;
    } cases[] = {
        {"a file where the folder should be", dir.File("plain/k.key")},
        {"a file where a parent folder should be", dir.File("plain/sub/k.key")},
        {"no config folder at all", CWString(u"")},
    };
    EnvGuard xdg("XDG_CONFIG_HOME", nullptr);
    EnvGuard home("HOME", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApiKeyProtector protector(c.path);
        CWString stored = W("x");
        EXPECT_FALSE(protector.Protect(W("sk"), stored));
        EXPECT_TRUE(stored.IsEmpty());
        EXPECT_EQ(protector.Problem(), KeyFileProblem::NoFolder);
        EXPECT_NE(KeyFileProblemText(protector).Find(u"无法创建保存密钥文件的文件夹"), -1);
    }
}

TEST(KeyProtection, DamagedKeyFileIsKeptAsideAndReplaced) {
    TempDir dir;
    const CWString keyFile = dir.File("k.key");
    CWString older;
    ASSERT_TRUE(ApiKeyProtector(keyFile).Protect(W("sk-old"), older));
    // The mode is set to 0600 so the file fails on its content, not as TooOpen.
    ASSERT_TRUE(WriteFileAtomic(keyFile, CKorMem::FromString("short")));
    ::chmod(keyFile.ToUtf8().c_str(), 0600);
    // A name taken already is never overwritten.
    ASSERT_TRUE(WriteFileAtomic(dir.File("k.key.damaged-1"), CKorMem::FromString("earlier")));

    // The damaged file is moved to the first free ".damaged-N" name. Since -1 is taken, it goes to
    // -2, and the earlier file there is kept intact. A new full-size key file with mode 0600
    // replaces it. The problem text names both paths. Values sealed under the old key stay
    // unopenable, while new ones open from a fresh protector.
    ApiKeyProtector protector(keyFile);
    CWString key;
    EXPECT_EQ(protector.Open(older, key), ApiKeyProtector::OpenResult::Unopenable);
    EXPECT_EQ(protector.Problem(), KeyFileProblem::Damaged);
    EXPECT_EQ(protector.SetAsidePath(), dir.File("k.key.damaged-2"));
    CKorMem bytes;
    ASSERT_EQ(ReadFileBytes(dir.File("k.key.damaged-2"), bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.AsStringView(), "short");
    ASSERT_EQ(ReadFileBytes(dir.File("k.key.damaged-1"), bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.AsStringView(), "earlier");
    ASSERT_EQ(ReadFileBytes(keyFile, bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.size(), kKeyFileBytes);
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    const CWString text = KeyFileProblemText(protector);
    EXPECT_NE(text.Find(keyFile.view()), -1);
    EXPECT_NE(text.Find(dir.File("k.key.damaged-2").view()), -1);

    CWString stored;
    ASSERT_TRUE(protector.Protect(W("sk-new"), stored));
    EXPECT_EQ(ApiKeyProtector(keyFile).Open(stored, key), ApiKeyProtector::OpenResult::Opened);
    EXPECT_EQ(key, W("sk-new"));
}

TEST(KeyProtection, KeyFilesThatOthersMayReadOrWriteAreNeverUsed) {
    TempDir dir;
    const CWString keyFile = dir.File("cfg/k.key");
    CWString stored;
    ASSERT_TRUE(ApiKeyProtector(keyFile).Protect(W("sk-1"), stored));
    CKorMem before;
    ASSERT_EQ(ReadFileBytes(keyFile, before), FileReadStatus::Ok);
    // Each mode gives group or others read or write access. For each one, opening and protecting
    // both fail, the output is emptied, the problem text names the file, and the file's mode and
    // bytes stay untouched. Once the mode is back to 0600, the same value opens again.
    for (mode_t mode : {0644, 0640, 0604, 0620, 0602, 0666}) {
        SCOPED_TRACE(std::to_string(mode));
        ::chmod(keyFile.ToUtf8().c_str(), mode);
        ApiKeyProtector protector(keyFile);
        CWString key;
        EXPECT_EQ(protector.Open(stored, key), ApiKeyProtector::OpenResult::Unopenable);
        CWString again = W("x");
        EXPECT_FALSE(protector.Protect(W("sk-2"), again));
        EXPECT_TRUE(again.IsEmpty());
        EXPECT_EQ(protector.Problem(), KeyFileProblem::TooOpen);
        EXPECT_NE(KeyFileProblemText(protector).Find(keyFile.view()), -1);
        EXPECT_EQ(ModeOf(keyFile), mode);
        CKorMem after;
        ASSERT_EQ(ReadFileBytes(keyFile, after), FileReadStatus::Ok);
        EXPECT_EQ(after, before);
    }
    ::chmod(keyFile.ToUtf8().c_str(), 0600);
    CWString key;
    EXPECT_EQ(ApiKeyProtector(keyFile).Open(stored, key), ApiKeyProtector::OpenResult::Opened);
}

TEST(KeyProtection, LinksAndOtherUsersFilesAreNeverUsed) {
    TempDir dir;
    const CWString real = dir.File("real.key");
    CWString stored;
    ASSERT_TRUE(ApiKeyProtector(real).Protect(W("sk-1"), stored));
    const CWString link = dir.File("link.key");
    // A link to a valid key file of our own is still refused as NotOurs, for Protect as well as
    // Open.
    ASSERT_EQ(::symlink(real.ToUtf8().c_str(), link.ToUtf8().c_str()), 0);
    ApiKeyProtector throughLink(link);
    CWString key;
    EXPECT_EQ(throughLink.Open(stored, key), ApiKeyProtector::OpenResult::Unopenable);
    EXPECT_EQ(throughLink.Problem(), KeyFileProblem::NotOurs);
    EXPECT_FALSE(throughLink.Protect(W("sk-2"), key));

    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    // Giving the file to another user id needs root. Such a file is refused as NotOurs, with its
    // own message.
    ASSERT_EQ(::chown(real.ToUtf8().c_str(), 65534, 65534), 0);
    ApiKeyProtector foreign(real);
    EXPECT_EQ(foreign.Open(stored, key), ApiKeyProtector::OpenResult::Unopenable);
    EXPECT_EQ(foreign.Problem(), KeyFileProblem::NotOurs);
    EXPECT_NE(KeyFileProblemText(foreign).Find(u"不属于当前用户"), -1);
}

TEST(KeyProtection, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir.path() + "cfg").c_str(), 0700), 0);
    const CWString keyFile = dir.File("cfg/api-keys.key");
    const std::string victim = dir.path() + "victim";
    ASSERT_TRUE(WriteFileAtomic(CWString::FromUtf8(victim), CKorMem::FromString("keep me")));
    const std::string temp = keyFile.ToUtf8() + ".tmp" + std::to_string(::getpid());
    // A link sits at the key file's name plus ".tmp" and this process's id, the temporary name the
    // protector writes to. Protect must still succeed, leave the link's target untouched, leave a
    // regular 0600 key file, and leave nothing at the temporary name.
    ASSERT_EQ(::symlink(victim.c_str(), temp.c_str()), 0);

    ApiKeyProtector protector(keyFile);
    CWString stored;
    ASSERT_TRUE(protector.Protect(W("sk-1"), stored));
    CKorMem bytes;
    ASSERT_EQ(ReadFileBytes(CWString::FromUtf8(victim), bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.AsStringView(), "keep me");
    struct stat st {};
    ASSERT_EQ(::lstat(keyFile.ToUtf8().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(::lstat(temp.c_str(), &st), 0) << "the temporary name is gone";
    CWString key;
    EXPECT_EQ(ApiKeyProtector(keyFile).Open(stored, key), ApiKeyProtector::OpenResult::Opened);
}

TEST(KeyProtection, OurKeyFolderIsMadePrivateAgain) {
    TempDir dir;
    const CWString keyFile = dir.File("cfg/api-keys.key");
    CWString stored;
    ASSERT_TRUE(ApiKeyProtector(keyFile).Protect(W("sk-1"), stored));
    // The folder is loosened to each mode in turn. Opening still works, and it sets the folder
    // back to 0700.
    for (mode_t mode : {0755, 0750, 0711, 0777}) {
        ::chmod((dir.path() + "cfg").c_str(), mode);
        CWString key;
        EXPECT_EQ(ApiKeyProtector(keyFile).Open(stored, key), ApiKeyProtector::OpenResult::Opened);
        EXPECT_EQ(ModeOf(dir.File("cfg")), 0700u) << std::oct << mode;
    }
}

TEST(KeyProtection, Base64RoundTripAndRefusals) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    // Standard base64 with padding, covering inputs of 0 to 4 bytes plus binary data that includes
    // a zero byte. The explicit length keeps that byte in the std::string.
    const Case cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                          {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const Case& c : cases) {
        const CKorMem bytes(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(Base64Encode(bytes), W(c.text));
        CKorMem back;
        ASSERT_TRUE(Base64Decode(W(c.text).view(), back));
        EXPECT_EQ(back, bytes);
    }
    // Refused inputs: padding that is too short, three pad characters, data after padding, a
    // character outside the alphabet, and a leading pad.
    for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm9v!A==", "=Zm9"}) {
        CKorMem back;
        EXPECT_FALSE(Base64Decode(W(bad).view(), back)) << bad;
    }
}

TEST(KeyProtection, ConfigFolderFollowsXdg) {
    {
        // An absolute XDG folder is used with its trailing slash dropped. When it is unset, HOME
        // plus .config is used instead.
        EnvGuard xdg("XDG_CONFIG_HOME", "/tmp/xdg-here/");
        EXPECT_EQ(ProgramConfigDirectory(), W("/tmp/xdg-here/QuorvaneParlomi"));
        EXPECT_EQ(DefaultKeyFilePath(), W("/tmp/xdg-here/QuorvaneParlomi/api-keys.key"));
    }
    {
        EnvGuard xdg("XDG_CONFIG_HOME", nullptr);
        EnvGuard home("HOME", "/home/someone");
        EXPECT_EQ(ProgramConfigDirectory(), W("/home/someone/.config/QuorvaneParlomi"));
    }
    {
        // A relative XDG folder is ignored, as the XDG rules ask.
        EnvGuard xdg("XDG_CONFIG_HOME", "relative");
        EnvGuard home("HOME", "/h");
        EXPECT_EQ(ProgramConfigDirectory(), W("/h/.config/QuorvaneParlomi"));
    }
}

// The settings file lives in the program folder when that folder is writable. Otherwise it goes to
// the config folder, unless no config folder is known, in which case the program folder is used
// anyway.
TEST(SettingsLocation, ProgramFolderUnlessItIsNotWritable) {
    struct Case {
        bool writable;
        const char* config;
        const char* expected;
    };
    const Case cases[] = {
        {true, "/home/u/.config/QuorvaneParlomi", "/opt/qp/软件配置.ini"},
        {false, "/home/u/.config/QuorvaneParlomi", "/home/u/.config/QuorvaneParlomi/软件配置.ini"},
        {false, "", "/opt/qp/软件配置.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsFilePathFor(W("/opt/qp"), c.writable, W(c.config)), W(c.expected));
    }
}

TEST(SettingsLocation, ReadOnlyProgramFolderMovesTheFileToTheConfigFolder) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir.path() + "prog").c_str(), 0755), 0);
    SetProgramDirectoryOverride(dir.File("prog/"));
    EnvGuard xdg("XDG_CONFIG_HOME", (dir.path() + "cfg").c_str());
    EXPECT_EQ(SettingsFilePath(), dir.File("prog/软件配置.ini"));
    // Root can write to a 0555 folder anyway, so the read-only case runs only for other users. The
    // move creates the config folder with mode 0700. Write permission is restored before leaving.
    if (::geteuid() != 0) {
        ::chmod((dir.path() + "prog").c_str(), 0555);
        EXPECT_EQ(SettingsFilePath(), dir.File("cfg/QuorvaneParlomi/软件配置.ini"));
        EXPECT_TRUE(IsDirectory(dir.File("cfg/QuorvaneParlomi")));
        EXPECT_EQ(ModeOf(dir.File("cfg/QuorvaneParlomi")), 0700u);
        ::chmod((dir.path() + "prog").c_str(), 0755);
    }
    SetProgramDirectoryOverride(CWString());
}

TEST(SettingsLocation, TemporariesOfKilledSavesAreRemovedAndNothingElse) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir.path() + "prog").c_str(), 0755), 0);
    SetProgramDirectoryOverride(dir.File("prog/"));
    EnvGuard xdg("XDG_CONFIG_HOME", (dir.path() + "cfg").c_str());
    pid_t child = 0;
    char program[] = "true";
    char* argv[] = {program, nullptr};
    // Spawning `true` and waiting for it yields the id of a process that has already exited,
    // standing for a dead writer.
    ASSERT_EQ(::posix_spawnp(&child, "true", nullptr, nullptr, argv, environ), 0);
    ::waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    const std::string alive = std::to_string(::getpid());
    // Only temporaries of the settings file, the svgs file and the key file that carry the dead id
    // are removed. Files with our own live id, other base names, a .bak file, and a settings
    // temporary in the config folder, where the settings file does not live here, are all kept.
    const std::string removed[] = {
        "prog/软件配置.ini.tmp" + gone + "-731",
        "prog/quorvane.svgs.tmp" + gone + "-5",
        "cfg/QuorvaneParlomi/api-keys.key.tmp" + gone,
    };
    const std::string kept[] = {
        "prog/软件配置.ini",
        "prog/软件配置.ini.tmp" + alive + "-731",
        "prog/说明.txt.tmp" + gone + "-1",
        "prog/软件配置.ini.bak",
        "cfg/QuorvaneParlomi/api-keys.key",
        "cfg/QuorvaneParlomi/api-keys.key.tmp" + alive,
        "cfg/QuorvaneParlomi/软件配置.ini.tmp" + gone + "-1",
    };
    std::filesystem::create_directories(dir.path() + "cfg/QuorvaneParlomi");
    for (const std::string& name : removed)
        ASSERT_TRUE(WriteFileAtomic(dir.File(name), CKorMem::FromString("t")));
    for (const std::string& name : kept)
        ASSERT_TRUE(WriteFileAtomic(dir.File(name), CKorMem::FromString("t")));

    // Given only the settings path, the cleanup also clears the key folder under the XDG config
    // folder.
    RemoveLeftoverTemporaryFiles(SettingsFilePath());
    for (const std::string& name : removed)
        EXPECT_FALSE(FileExists(dir.File(name))) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(FileExists(dir.File(name))) << name;
    SetProgramDirectoryOverride(CWString());
}

TEST(SettingsLocation, WhatKilledWritersLeaveTheCleanUpRemoves) {
    // The settings file is a link into another folder; the program folder
    // still holds a temporary from a save made before it was one.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked);
        TempDir dir;
        ASSERT_EQ(::mkdir((dir.path() + "prog").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((dir.path() + "elsewhere").c_str(), 0755), 0);
        SetProgramDirectoryOverride(dir.File("prog/"));
        EnvGuard xdg("XDG_CONFIG_HOME", (dir.path() + "cfg").c_str());
        const CWString settings = SettingsFilePath();
        const std::string prog = dir.path() + "prog";
        // The settings file's name relative to the program folder, without the leading "prog/".
        const std::string settingsName = settings.ToUtf8().substr(prog.size() + 1);
        const std::string keyFolder = dir.path() + "cfg/QuorvaneParlomi";
        std::string settingsFolder = prog;
        // In the linked case, a killed write first leaves a temporary in the program folder. Then
        // the settings path becomes a link into `elsewhere`, so later writes leave temporaries
        // named after real.ini beside the link's target. The cleanup must clear both folders as
        // well as the key folder.
        if (linked) {
            // The id is used only in the failure message.
            const pid_t before = KilledMidWrite([&] { WriteFileAtomic(settings, CKorMem::FromString("[a]")); });
            ASSERT_EQ(NamesStartingWith(prog, settingsName + ".tmp").size(), 1u) << before;
            ASSERT_TRUE(WriteFileAtomic(dir.File("elsewhere/real.ini"), CKorMem::FromString("[a]")));
            std::filesystem::create_symlink(dir.path() + "elsewhere/real.ini", settings.ToUtf8());
            settingsFolder = dir.path() + "elsewhere";
        }
        KilledMidWrite([&] { WriteFileAtomic(settings, CKorMem::FromString("[b]")); });
        KilledMidWrite([&] {
            CWString stored;
            ApiKeyProtector(DefaultKeyFilePath()).Protect(W("sk-1"), stored);
        });
        const std::string settingsStem = linked ? std::string("real.ini") : settingsName;
        ASSERT_EQ(NamesStartingWith(settingsFolder, settingsStem + ".tmp").size(), 1u);
        ASSERT_EQ(NamesStartingWith(keyFolder, "api-keys.key.tmp").size(), 1u);

        RemoveLeftoverTemporaryFiles(settings);
        EXPECT_TRUE(NamesStartingWith(prog, settingsName + ".tmp").empty());
        EXPECT_TRUE(NamesStartingWith(settingsFolder, settingsStem + ".tmp").empty());
        EXPECT_TRUE(NamesStartingWith(keyFolder, "api-keys.key.tmp").empty());
        SetProgramDirectoryOverride(CWString());
    }
}

}  // namespace
