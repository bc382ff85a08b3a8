// API keys kept protected: AES-256-GCM under a per-user key file.

#include "app/key_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/settings_location.h"
#include "framework/core/files.h"
#include "tests/support/environment.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_korlin_app;

mode_t ModeOf(const CWString& path) {
    struct stat st {};
    if (::stat(path.ToUtf8().c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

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

    // A key file that others could read is made private when it is used.
    ::chmod(keyFile.ToUtf8().c_str(), 0644);
    CWString key;
    EXPECT_EQ(ApiKeyProtector(keyFile).Open(stored, key), ApiKeyProtector::OpenResult::Opened);
    EXPECT_EQ(key, W("sk-1"));
    EXPECT_EQ(ModeOf(keyFile), 0600u);
}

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

TEST(KeyProtection, MissingKeyFileOpensNothingAndIsNotCreatedByReading) {
    TempDir dir;
    CWString stored;
    ASSERT_TRUE(ApiKeyProtector(dir.File("a/k.key")).Protect(W("sk"), stored));
    const CWString missing = dir.File("b/k.key");
    CWString key;
    EXPECT_EQ(ApiKeyProtector(missing).Open(stored, key), ApiKeyProtector::OpenResult::Unopenable);
    EXPECT_FALSE(FileExists(missing));
}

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

TEST(KeyProtection, NoKeyFileCanBeMade) {
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir.File("plain"), CKorMem::FromString("x")));
    ApiKeyProtector protector(dir.File("plain/k.key"));
    CWString stored = W("x");
    EXPECT_FALSE(protector.Protect(W("sk"), stored));
    EXPECT_TRUE(stored.IsEmpty());
}

TEST(KeyProtection, DamagedKeyFileIsNotReplaced) {
    TempDir dir;
    const CWString keyFile = dir.File("k.key");
    ASSERT_TRUE(WriteFileAtomic(keyFile, CKorMem::FromString("short")));
    CWString stored;
    EXPECT_FALSE(ApiKeyProtector(keyFile).Protect(W("sk"), stored));
    CKorMem bytes;
    ReadFileBytes(keyFile, bytes);
    EXPECT_EQ(bytes.AsStringView(), "short");
}

TEST(KeyProtection, Base64RoundTripAndRefusals) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                          {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const Case& c : cases) {
        const CKorMem bytes(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(Base64Encode(bytes), W(c.text));
        CKorMem back;
        ASSERT_TRUE(Base64Decode(W(c.text).view(), back));
        EXPECT_EQ(back, bytes);
    }
    for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm9v!A==", "=Zm9"}) {
        CKorMem back;
        EXPECT_FALSE(Base64Decode(W(bad).view(), back)) << bad;
    }
}

TEST(KeyProtection, ConfigFolderFollowsXdg) {
    {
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
    if (::geteuid() != 0) {
        ::chmod((dir.path() + "prog").c_str(), 0555);
        EXPECT_EQ(SettingsFilePath(), dir.File("cfg/QuorvaneParlomi/软件配置.ini"));
        EXPECT_TRUE(IsDirectory(dir.File("cfg/QuorvaneParlomi")));
        EXPECT_EQ(ModeOf(dir.File("cfg/QuorvaneParlomi")), 0700u);
        ::chmod((dir.path() + "prog").c_str(), 0755);
    }
    SetProgramDirectoryOverride(CWString());
}

}  // namespace
