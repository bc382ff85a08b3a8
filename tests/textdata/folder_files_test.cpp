/*
 * Tests writing whole files, listing a folder by patterns and expanding dropped paths. The
 * DroppedPaths fixture installs scripted dialog answers and a counting message pump through scoped
 * services and builds a small tree in a temporary folder; Drop feeds names from it to
 * ExpandDroppedPaths and returns the result lines with the folder prefix cut off. The collision
 * test lists names that share one std::hash value and checks how many comparisons the keyed table
 * made.
 */
#include "textdata/folder_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/core/files.h"
#include "framework/core/split.h"
#include "tests/support/fakes.h"
#include "tests/support/string_hash_collisions.h"
#include "textdata/keyed_hash.h"

using namespace rg_Quorvane_MingLingJi;
namespace fs = std::filesystem;

namespace {

void MakeFile(const std::string& path, const std::string& content = "x") {
    // Missing parent folders are made first, so any nested path can be written in one call.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> Names(const rg_WenBenShuZuLei& paths, const std::string& base) {
    std::vector<std::string> v;
    for (const CWString& p : paths) {
        std::string s = p.ToUtf8();
        // The base is cut only where a path starts with it, so other entries show whole.
        if (s.rfind(base, 0) == 0) s = s.substr(base.size());
        v.push_back(s);
    }
    return v;
}

std::string ReadAll(const CWString& path) {
    CKorMem bytes;
    // A failed read gives "<missing>", which no expected content equals.
    return ReadFileBytes(path, bytes) == FileReadStatus::Ok ? std::string(bytes.AsStringView()) : "<missing>";
}

// Installs the scripted dialogs and a counting pump for one test.
struct DroppedPaths : ::testing::Test {
    ScriptedDialogs dialogs;
    CountingPump pump;
    // Declared after the fakes, so the guards are destroyed first and the services never point at
    // a destroyed fake.
    ScopedService<IDialogs> dialogsGuard{services::SetDialogs, &dialogs};
    ScopedService<IMessagePump> pumpGuard{services::SetMessagePump, &pump};
    TempDir dir;

    // dir: a.txt, b.md; f1: c.txt, .hidden.txt, s1/d.txt, s1/s2/e.txt; f2: g.txt
    void SetUp() override {
        MakeFile(dir.path() + "a.txt");
        MakeFile(dir.path() + "b.md");
        MakeFile(dir.path() + "f1/c.txt");
        MakeFile(dir.path() + "f1/.hidden.txt");
        MakeFile(dir.path() + "f1/s1/d.txt");
        MakeFile(dir.path() + "f1/s1/s2/e.txt");
        MakeFile(dir.path() + "f2/g.txt");
    }

    CWString P(const std::string& name) const { return dir.File(name); }

    // choice goes through by reference: 0 lets ExpandDroppedPaths ask, and the tests check it
    // coming back as 1 for yes, 2 for no and 3 for cancel. titles and patterns go through
    // unchanged.
    std::vector<std::string> Drop(int32_t& choice, std::initializer_list<std::string> names, bool titles = false,
                                  const char16_t* patterns = u"*.*") {
        rg_WenBenShuZuLei dropped;
        for (const std::string& n : names)
            dropped.Add(P(n));
        CWString result;
        ExpandDroppedPaths(choice, dropped, result, CWString(patterns), 0, titles);
        std::vector<std::string> lines;
        if (result.IsEmpty()) return lines;
        // The result holds one path per CR LF separated line.
        for (const CWString& line : SplitText(result, u"\r\n")) {
            std::string s = line.ToUtf8();
            if (s.rfind(dir.path(), 0) == 0) s = s.substr(dir.path().size());
            lines.push_back(s);
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

// Parent folders are made as needed, a second write replaces the content, an empty buffer gives an
// empty file, and an empty path or an existing folder makes the write fail.
TEST(FolderFiles, WriteBytesCreatesFoldersAndReplacesContent) {
    TempDir dir;
    const CWString path = dir.File("one/two/three/cache.bin");
    EXPECT_TRUE(WriteBytesToFile(path, CKorMem::FromString("first")));
    EXPECT_EQ(ReadAll(path), "first");
    EXPECT_TRUE(WriteBytesToFile(path, CKorMem::FromString("2nd")));
    EXPECT_EQ(ReadAll(path), "2nd");

    const CWString empty = dir.File("empty.bin");
    EXPECT_TRUE(WriteBytesToFile(empty, CKorMem()));
    EXPECT_EQ(ReadAll(empty), "");

    EXPECT_FALSE(WriteBytesToFile(CWString(), CKorMem::FromString("x")));
    // A folder in the way: the write fails and the folder stays.
    MakeFile(dir.path() + "blocker/inside.txt");
    EXPECT_FALSE(WriteBytesToFile(dir.File("blocker"), CKorMem::FromString("x")));
    EXPECT_TRUE(IsDirectory(dir.File("blocker")));
}

TEST(FolderFiles, FailedWriteKeepsTheOldFile) {
    // The root user is not stopped by the 0555 mode, so the check would mean nothing there.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempDir dir;
    const CWString path = dir.File("locked/settings.ini");
    ASSERT_TRUE(WriteBytesToFile(path, CKorMem::FromString("old content")));
    ::chmod((dir.path() + "locked").c_str(), 0555);
    // With the folder not writable the write must fail, and the old content must still be whole
    // afterwards.
    EXPECT_FALSE(WriteBytesToFile(path, CKorMem::FromString("new")));
    ::chmod((dir.path() + "locked").c_str(), 0755);
    EXPECT_EQ(ReadAll(path), "old content");
}

// Patterns are split on |, trimmed and matched without case; *.* also matches names with no dot, ?
// stands for one unit, and hidden names are skipped. Files are grouped by the first pattern that
// matched them, a file two patterns match appears once, and with folders true only visible
// subfolders are listed.
TEST(FolderFiles, ListFolderFilesByPatterns) {
    TempDir dir;
    for (const char* name : {"A.TXT", "b.txt", "c.md", "noext", "two.tar.gz", ".hidden", "x1.txt", "x22.txt"}) {
        MakeFile(dir.path() + name);
    }
    MakeFile(dir.path() + "sub/in.txt");
    MakeFile(dir.path() + ".hiddendir/in.txt");
    const CWString folder = dir.File("");
    const CWString folderNoSlash = CWString::FromUtf8(dir.path().substr(0, dir.path().size() - 1));

    struct Case {
        const char16_t* patterns;
        bool folders;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {u"*.*", false, {"A.TXT", "b.txt", "c.md", "noext", "two.tar.gz", "x1.txt", "x22.txt"}},
        {u"*", false, {"A.TXT", "b.txt", "c.md", "noext", "two.tar.gz", "x1.txt", "x22.txt"}},
        {u"*.txt", false, {"A.TXT", "b.txt", "x1.txt", "x22.txt"}},
        {u" *.txt | *.TXT |", false, {"A.TXT", "b.txt", "x1.txt", "x22.txt"}},  // listed once
        {u"*.md|*.txt", false, {"c.md", "A.TXT", "b.txt", "x1.txt", "x22.txt"}},
        {u"x?.txt", false, {"x1.txt"}},
        {u"*.gz", false, {"two.tar.gz"}},
        {u"noext.*", false, {"noext"}},
        {u"*.*", true, {"sub"}},
        {u"", false, {}},
    };
    for (const Case& c : cases) {
        rg_WenBenShuZuLei result;
        // The stale entry must be gone afterwards, so the call replaces the list's content.
        result.Add(CWString(u"stale"));
        const int32_t n = ListFolderFiles(folder, CWString(c.patterns), result, c.folders);
        EXPECT_EQ(Names(result, dir.path()), c.expected) << CWString(c.patterns).ToUtf8();
        EXPECT_EQ(n, result.GetCount());
    }
    rg_WenBenShuZuLei result;
    // A folder given without the trailing separator works too, and the result path gets one.
    EXPECT_EQ(ListFolderFiles(folderNoSlash, CWString(u"c.*"), result), 1);
    EXPECT_EQ(result[0].ToUtf8(), dir.path() + "c.md");
    // An empty or missing folder gives 0.
    EXPECT_EQ(ListFolderFiles(CWString(), CWString(u"*.*"), result), 0);
    EXPECT_EQ(ListFolderFiles(dir.File("missing"), CWString(u"*.*"), result), 0);
}

// Files named to share one value of the standard library's string hash, listed
// by two patterns that both match each of them: 2,000 names cost about one
// comparison each to list once, where comparing each with every name of its
// hash cost about 4 million.
TEST(FolderFiles, NamesMadeToCollideCostNoMoreComparisons) {
    constexpr size_t kNames = 2'000;
    // Names hold printable ASCII other than the space and the slash, and units from 0xA0 below
    // 0xFFFE outside the surrogate range, so each is one valid path component and converts to
    // UTF-8.
    const std::vector<std::u16string> names = hash_collisions::CollidingTexts(kNames, [](char16_t unit) {
        return (unit > u' ' && unit < 0x7F && unit != u'/') || (unit >= 0xA0 && unit < 0xD800) ||
               (unit >= 0xE000 && unit < 0xFFFE);
    });
    if (names.empty()) GTEST_SKIP() << "the standard library's string hash is not the one these texts are made for";
    ASSERT_EQ(names.size(), kNames);
    TempDir dir;
    for (const std::u16string& name : names)
        MakeFile(dir.path() + CWString(name).ToUtf8());
    rg_WenBenShuZuLei result;
    // The counter is shared across calls, so the test measures the difference around this one call
    // and allows a tenth more than one comparison per name.
    const uint64_t before = KeyedTableComparisons();
    // Both patterns match every name, so each name is met twice and must still be listed once.
    EXPECT_EQ(ListFolderFiles(dir.File(""), CWString(u"*|*.*"), result), int32_t(kNames));
    EXPECT_LE(KeyedTableComparisons() - before, kNames + kNames / 10);
}

// With no folder among the dropped paths no dialog is shown and choice stays 0; missing paths are
// dropped and the pump runs at least once. With titles true each file gives only its name without
// folder or extension.
TEST_F(DroppedPaths, FilesOnlyNeverAsk) {
    int32_t choice = 0;
    EXPECT_EQ(Drop(choice, {"a.txt", "b.md", "missing.txt"}), (Lines{"a.txt", "b.md"}));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(choice, 0);
    EXPECT_GE(pump.calls, 1);

    EXPECT_EQ(Drop(choice, {"f1/c.txt", "two.dots.name"}, true), (Lines{"c"}));
}

// Yes lists only each folder's own visible files in the place of the folder among the dropped
// items, and one question covers every folder.
TEST_F(DroppedPaths, YesTakesTheFolderFilesAndAsksOnce) {
    dialogs.answers = {mb::kIdYes};
    int32_t choice = 0;
    EXPECT_EQ(Drop(choice, {"f1", "a.txt", "f2"}), (Lines{"f1/c.txt", "a.txt", "f2/g.txt"}));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption.ToUtf8(), "信息:");
    EXPECT_EQ(dialogs.shown[0].text.ToUtf8(),
              "你的拖放中存在目录，请选择操作：\r\n\r\n选【是】读取目录下的文件\r\n选【否】读取目录及子目录下文件\r\n"
              "选【取消】忽略目录");
    EXPECT_EQ(dialogs.shown[0].flags, mb::kYesNoCancel | mb::kIconQuestion);
    EXPECT_EQ(choice, 1);
}

// No walks down depth first, a folder's files before its subfolders; the second Drop reuses the
// stored answer 2 and shows no new dialog.
TEST_F(DroppedPaths, NoDescendsDepthFirst) {
    dialogs.answers = {mb::kIdNo};
    int32_t choice = 0;
    EXPECT_EQ(Drop(choice, {"f1"}), (Lines{"f1/c.txt", "f1/s1/d.txt", "f1/s1/s2/e.txt"}));
    EXPECT_EQ(choice, 2);
    EXPECT_GE(pump.calls, 4);  // once per level of descent

    // Patterns apply in every subfolder, and titles leave only the bare names.
    EXPECT_EQ(Drop(choice, {"f1"}, true, u"d.*|e.*"), (Lines{"d", "e"}));
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// Cancel leaves out every folder but keeps the dropped files.
TEST_F(DroppedPaths, CancelSkipsFoldersAndKeepsFiles) {
    dialogs.answers = {mb::kIdCancel};
    int32_t choice = 0;
    EXPECT_EQ(Drop(choice, {"f1", "a.txt", "f2"}), (Lines{"a.txt"}));
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(choice, 3);
}

// A preset choice means no question. The link to a file is listed like a file, while the link back
// to f1 is not entered, so each real file appears once.
TEST_F(DroppedPaths, LinksBackToAFolderAreNotFollowed) {
    fs::create_directory_symlink(dir.path() + "f1", dir.path() + "f1/s1/loop");
    fs::create_symlink(dir.path() + "a.txt", dir.path() + "f1/link.txt");
    int32_t choice = kFolderChoiceFilesAndSubfolders;
    EXPECT_EQ(Drop(choice, {"f1"}), (Lines{"f1/c.txt", "f1/link.txt", "f1/s1/d.txt", "f1/s1/s2/e.txt"}));
    EXPECT_TRUE(dialogs.shown.empty());
}
