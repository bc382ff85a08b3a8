// What an API key setting reads and writes back.

#include "app/api_key_setting.h"

#include <gtest/gtest.h>

#include "framework/core/files.h"
#include "tests/support/fakes.h"

namespace {

using namespace rg_korlin_app;

// A protected value that is loaded and then saved unchanged must come back as the very same text.
// Each Protect call uses a fresh nonce, so protecting the key again would produce different text
// and force a rewrite. The second ToStore shows that repeated saves keep the text as well.
TEST(ApiKeySetting, UnchangedProtectedKeyIsWrittenBackAsTheSameText) {
    TempDir dir;
    ApiKeyProtector protector(dir.File("k.key"));
    CWString stored;
    ASSERT_TRUE(protector.Protect(W("sk-1"), stored));
    ApiKeySetting setting;
    EXPECT_EQ(setting.Loaded(stored, protector), W("sk-1"));
    EXPECT_EQ(setting.ToStore(W("sk-1"), protector), stored);
    EXPECT_EQ(setting.ToStore(W("sk-1"), protector), stored);
}

// A value without the protected prefix is used as the key itself, so Loaded returns it unchanged.
// The first save then protects it, and the stored text must not contain the clear key anywhere.
TEST(ApiKeySetting, ClearTextKeyIsUsedAndProtectedAtTheNextSave) {
    TempDir dir;
    ApiKeyProtector protector(dir.File("k.key"));
    ApiKeySetting setting;
    EXPECT_EQ(setting.Loaded(W("sk-clear"), protector), W("sk-clear"));
    const CWString first = setting.ToStore(W("sk-clear"), protector);
    EXPECT_TRUE(first.StartsWith(kProtectedKeyPrefix));
    EXPECT_EQ(first.Find(u"sk-clear"), -1);
    // Saved again unchanged: the same text, so the file is not rewritten.
    EXPECT_EQ(setting.ToStore(W("sk-clear"), protector), first);
    CWString key;
    // Opening the saved text with the same protector returns the original key, which shows the
    // first save really protected it rather than copying the clear text.
    EXPECT_EQ(protector.Open(first, key), ApiKeyProtector::OpenResult::Opened);
    EXPECT_EQ(key, W("sk-clear"));
}

TEST(ApiKeySetting, ChangedKeyIsProtectedAnew) {
    TempDir dir;
    ApiKeyProtector protector(dir.File("k.key"));
    CWString stored;
    ASSERT_TRUE(protector.Protect(W("sk-old"), stored));
    ApiKeySetting setting;
    setting.Loaded(stored, protector);
    // A key that differs from the loaded one is protected again, so the stored text changes, and
    // opening it gives the new key.
    const CWString next = setting.ToStore(W("sk-new"), protector);
    EXPECT_NE(next, stored);
    CWString key;
    protector.Open(next, key);
    EXPECT_EQ(key, W("sk-new"));
    // Cleared by the user: stored empty.
    EXPECT_EQ(setting.ToStore(W(""), protector), W(""));
}

// This value was sealed under a different key file, so `mine` cannot open it. Loaded reads it as
// empty and marks the setting Unopenable. Saves with the field left empty hand back the foreign
// text untouched, on both calls, so the value is not lost. Only a key the user types replaces it,
// protected under `mine`.
TEST(ApiKeySetting, UnopenableValueReadsEmptyAndIsKeptUntilAKeyIsEntered) {
    TempDir dir;
    ApiKeyProtector other(dir.File("other.key"));
    ApiKeyProtector mine(dir.File("mine.key"));
    CWString foreign;
    ASSERT_TRUE(other.Protect(W("sk-other-user"), foreign));
    ApiKeySetting setting;
    EXPECT_EQ(setting.Loaded(foreign, mine), W(""));
    EXPECT_TRUE(setting.Unopenable());
    EXPECT_EQ(setting.ToStore(W(""), mine), foreign);
    EXPECT_EQ(setting.ToStore(W(""), mine), foreign);
    const CWString entered = setting.ToStore(W("sk-mine"), mine);
    EXPECT_NE(entered, foreign);
    CWString key;
    EXPECT_EQ(mine.Open(entered, key), ApiKeyProtector::OpenResult::Opened);
    EXPECT_EQ(key, W("sk-mine"));
}

// An empty value needs no protection, so neither loading nor saving it creates the key file.
TEST(ApiKeySetting, EmptyValueStaysEmpty) {
    TempDir dir;
    ApiKeyProtector protector(dir.File("k.key"));
    ApiKeySetting setting;
    EXPECT_EQ(setting.Loaded(W(""), protector), W(""));
    EXPECT_EQ(setting.ToStore(W(""), protector), W(""));
    EXPECT_FALSE(FileExists(dir.File("k.key")));
}

TEST(ApiKeySetting, NothingInClearTextWhenNoKeyFileCanBeMade) {
    TempDir dir;
    // A plain file stands where the key file's folder should be, so this protector can never
    // create its key file.
    ASSERT_TRUE(WriteFileAtomic(dir.File("plain"), CKorMem::FromString("x")));
    ApiKeyProtector broken(dir.File("plain/k.key"));
    ApiKeySetting fresh;
    fresh.Loaded(W(""), broken);
    // A newly typed key that cannot be protected is stored as empty rather than in clear text.
    EXPECT_EQ(fresh.ToStore(W("sk-typed"), broken), W(""));
    // A key the file already held in clear stays as it was; a changed one
    // is not written.
    ApiKeySetting clear;
    // A key that was already stored in clear is left as it stood. Any change to it is dropped,
    // because the changed key could only be written in clear.
    clear.Loaded(W("sk-clear"), broken);
    EXPECT_EQ(clear.ToStore(W("sk-clear"), broken), W("sk-clear"));
    EXPECT_EQ(clear.ToStore(W("sk-changed"), broken), W(""));
}

}  // namespace
