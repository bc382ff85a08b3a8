/*
 * Tests the settings store, which loads an INI-style file into per-section key tables and writes
 * them back as UTF-16 with a byte order mark. A save happens only when the serialised text has
 * changed since the last load or save. The store refuses to write over a file it could not read,
 * that is not a regular file or that lacks write permission. Helpers build expected file bytes,
 * read files back and age file times, so that a write which should not happen shows up as a
 * changed modification time.
 */
#include "textdata/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "framework/core/files.h"
#include "framework/core/stream.h"
#include "tests/support/fakes.h"
#include "tests/support/named_pipe.h"
#include "textdata/charset.h"

using namespace rg_Quorvane_MingLingJi;
namespace fs = std::filesystem;

// Failure messages show texts readably.

namespace {

// The mark is the one ByteOrderMarkFor gives for "UTF-16", followed by the text as UTF-16LE, which
// is the layout a save is expected to produce.
CKorMem Utf16File(const CWString& text, bool withMark = true) {
    CKorMem bytes = withMark ? ByteOrderMarkFor(CWString(u"UTF-16")) : CKorMem();
    bytes.Append(TextToUtf16LeBytes(text.view()));
    return bytes;
}

// The read result is ignored, so a missing file compares as empty bytes.
CKorMem ReadAll(const CWString& path) {
    CKorMem bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

CWString TextOf(const rg_QuorvaneNeiCunPeiZhiJiLei& store) {
    CWString text;
    store.ToText(text);
    return text;
}

// Sets the file's modification time far into the past, so that any rewrite shows.
fs::file_time_type AgeFile(const CWString& path) {
    const fs::path p(path.ToUtf8());
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(p, old);
    // The time is read back rather than taking old, because the file system may store it with a
    // different precision.
    return fs::last_write_time(p);
}

fs::file_time_type MTime(const CWString& path) { return fs::last_write_time(fs::path(path.ToUtf8())); }

class SettingsStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // A non-ASCII file name checks that paths pass through the conversion to the native form
    // intact.
    CWString file = dir.File("软件配置.ini");
    rg_QuorvanePeiZhiLei store;
};

}  // namespace

TEST_F(SettingsStoreTest, RoundTripIsByteForByte) {
    // This text covers an empty key, an empty value, non-ASCII names and a \x1E unit, all of which
    // must survive the load and serialise unchanged.
    const CWString text(u"[other]\r\n=empty key\r\nk=\r\n[主界面]\r\nmodel=gpt-4\r\n编辑框Key=\x1E値\r\n");
    const CKorMem original = Utf16File(text);
    ASSERT_TRUE(WriteFileAtomic(file, original));
    ASSERT_TRUE(store.LoadFile(file));
    EXPECT_EQ(TextOf(store), text);
    EXPECT_EQ(store.GetValue(u"主界面", u"model", u"x"), CWString(u"gpt-4"));
    EXPECT_EQ(store.GetValue(u"other", u"", u"x"), CWString(u"empty key"));
    EXPECT_EQ(store.GetValue(u"other", u"k", u"x"), CWString(u""));

    const auto aged = AgeFile(file);
    CWString path;
    // An empty path makes the store use the file it loaded from. Since nothing changed, it reports
    // success without writing.
    EXPECT_TRUE(store.SaveIfChanged(path));
    EXPECT_EQ(MTime(file), aged) << "nothing changed, nothing written";

    store.SetValue(u"other", u"k", u"v");
    EXPECT_TRUE(store.SaveIfChanged(path));
    EXPECT_EQ(path, file) << "the file name used is handed back";
    EXPECT_EQ(ReadAll(file),
              Utf16File(u"[other]\r\n=empty key\r\nk=v\r\n[主界面]\r\nmodel=gpt-4\r\n编辑框Key=\x1E値\r\n"));

    rg_QuorvanePeiZhiLei again;
    again.LoadFile(file);
    EXPECT_TRUE(again.Equals(store));
}

TEST_F(SettingsStoreTest, FileWithoutMarkLoadsTheSameAndStaysAsItIs) {
    const CWString text(u"[s]\r\nk=v\r\n");
    ASSERT_TRUE(WriteFileAtomic(file, Utf16File(text, false)));
    store.LoadFile(file);
    EXPECT_EQ(store.GetValue(u"s", u"k", u""), CWString(u"v"));
    const auto aged = AgeFile(file);
    CWString path;
    EXPECT_TRUE(store.SaveIfChanged(path));
    EXPECT_EQ(MTime(file), aged);
    EXPECT_EQ(ReadAll(file), Utf16File(text, false));
}

// The order is by UTF-16 code unit, not by code point, and is case-sensitive. "[]" sorts before
// "B", which sorts before "a". Among keys, 中 (0x4E2D) comes before 😀, whose first unit is 0xD83D,
// and 😀 comes before U+FF01, although its code point is the largest of the three.
TEST_F(SettingsStoreTest, SectionsAndKeysAreSortedByCodeUnit) {
    store.SetValue(u"b", u"a", u"1");
    store.SetValue(u"b", u"B", u"2");
    store.SetValue(u"a", u"\uFF01", u"3");
    store.SetValue(u"a", u"😀", u"4");
    store.SetValue(u"a", u"中", u"5");
    store.SetValue(u"B", u"x", u"6");
    store.SetValue(u"", u"k", u"7");
    store.SetValue(u"empty", u"k", u"8");
    store.SetValue(u"B", u"X", u"9");
    EXPECT_EQ(TextOf(store), CWString(u"[]\r\nk=7\r\n"
                                      u"[B]\r\nX=9\r\nx=6\r\n"
                                      u"[a]\r\n中=5\r\n😀=4\r\n\uFF01=3\r\n"
                                      u"[b]\r\nB=2\r\na=1\r\n"
                                      u"[empty]\r\nk=8\r\n"));
}

TEST_F(SettingsStoreTest, ParsingRules) {
    struct Case {
        const char* what;
        const char16_t* text;
        const char16_t* serialised;
    } cases[] = {
        {"lines before the first header", u"k=v\r\n[s]\r\na=1\r\n", u"[s]\r\na=1\r\n"},
        {"empty key, empty value, two equals", u"[s]\r\n=e\r\nk=\r\nx=a=b\r\n", u"[s]\r\n=e\r\nk=\r\nx=a=b\r\n"},
        {"blank before bracket", u"[s]\r\n [t]\r\na=1\r\n", u"[s]\r\na=1\r\n"},
        {"no comment syntax", u"[s]\r\n;c=1\r\n#note\r\n[\r\n", u"[s]\r\n;c=1\r\n"},
        {"duplicate header and key", u"[s]\r\na=1\r\n[t]\r\nb=2\r\n[s]\r\na=3\r\n", u"[s]\r\na=3\r\n[t]\r\nb=2\r\n"},
        {"empty section name", u"[]\r\na=1", u"[]\r\na=1\r\n"},
        {"header without keys", u"[s]\r\n[t]\r\na=1\r\n", u"[t]\r\na=1\r\n"},
        {"only CR", u"[s]\ra=x\ny\rb=2\r", u"[s]\r\na=x\ny\r\nb=2\r\n"},
        {"CR LF wins over lone CR and LF", u"[s]\r\na=1\nb\r\nc=x\ry\r\n", u"[s]\r\na=1\nb\r\nc=x\ry\r\n"},
        {"lone LF joins a header to its line", u"[s]\na=1\r\nb=2\r\n", u""},
        {"only LF", u"[s]\na=1\n\nb=2\n", u"[s]\r\na=1\r\nb=2\r\n"},
        {"blank lines and no final break", u"\r\n[s]\r\n\r\na=1", u"[s]\r\na=1\r\n"},
        {"empty text", u"", u""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(file, Utf16File(CWString(c.text))));
        store.LoadFile(file);
        EXPECT_EQ(TextOf(store), CWString(c.serialised)) << c.what;
    }
    ASSERT_TRUE(WriteFileAtomic(file, Utf16File(CWString(u"[s]\r\n[t]\r\n"))));
    store.LoadFile(file);
    EXPECT_EQ(store.SectionTables.size(), 2u) << "empty sections exist in memory";
}

TEST_F(SettingsStoreTest, LoadingStopsAtAZeroUnitAndReadsAnOddLastByte) {
    CKorMem bytes = Utf16File(CWString(u"[s]\r\na=1\r\nb=2"));
    // The file has an odd number of bytes. The lone last byte still becomes one more unit, '3',
    // after "2".
    bytes.AppendByte('3');
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    store.LoadFile(file);
    EXPECT_EQ(store.GetValue(u"s", u"b", u""), CWString(u"23"));

    // The explicit length of 16 keeps the zero unit inside the text. Loading stops there, so "b=2"
    // is never read.
    ASSERT_TRUE(WriteFileAtomic(file, Utf16File(CWString(u"[s]\r\na=1\r\n\0b=2\r\n", 16))));
    store.LoadFile(file);
    EXPECT_EQ(TextOf(store), CWString(u"[s]\r\na=1\r\n"));
}

TEST_F(SettingsStoreTest, ItemsStoreLineBreaksAsOneMark) {
    store.CurrentSection = u"主界面";
    // SetItem writes into CurrentSection and stores each CR LF as a single \x1E unit, so the value
    // fits on one line of the file. A lone CR or LF is kept as it is.
    EXPECT_TRUE(store.SetItem(u"编辑框Q", u"line 1\r\nline 2\rlone\nlf"));
    EXPECT_EQ(store.GetValue(u"主界面", u"编辑框Q", u""), CWString(u"line 1\x1Eline 2\rlone\nlf"));
    EXPECT_EQ(store.GetItem(u"编辑框Q", u""), CWString(u"line 1\r\nline 2\rlone\nlf"));
    // The default also goes through the \x1E-to-CR LF conversion.
    EXPECT_EQ(store.GetItem(u"missing",
                            u"a\x1E"
                            u"b"),
              CWString(u"a\r\nb"))
        << "the default is converted too";

    CWString path = file;
    ASSERT_TRUE(store.SaveIfChanged(path));
    EXPECT_EQ(ReadAll(file), Utf16File(u"[主界面]\r\n编辑框Q=line 1\x1Eline 2\rlone\nlf\r\n"));
    rg_QuorvanePeiZhiLei loaded;
    loaded.LoadFile(file);
    loaded.CurrentSection = u"主界面";
    EXPECT_EQ(loaded.GetItem(u"编辑框Q", u""), CWString(u"line 1\r\nline 2\rlone\nlf"));
}

// Reads of a missing section or key return the default without adding an entry. The counts checked
// below prove that only SetValue's one key exists.
TEST_F(SettingsStoreTest, ReadsCreateNothing) {
    EXPECT_EQ(store.GetValue(u"none", u"k", u"def"), CWString(u"def"));
    store.SetValue(u"s", u"k", u"v");
    EXPECT_EQ(store.GetValue(u"s", u"other", u"def"), CWString(u"def"));
    CWString dest(u"old");
    store.GetValueInto(dest, u"s", u"k", u"def");
    EXPECT_EQ(dest, CWString(u"v"));
    EXPECT_EQ(store.SectionTables.size(), 1u);
    EXPECT_EQ(store.SectionTables[0].GetCount(), 1);
}

TEST_F(SettingsStoreTest, EmptyOrMissingFileSavesNothing) {
    // Loading a file that does not exist succeeds and leaves the store empty. Saving that empty
    // content then creates no file.
    EXPECT_TRUE(store.LoadFile(file));
    CWString path;
    EXPECT_TRUE(store.SaveIfChanged(path));
    EXPECT_FALSE(FileExists(file));

    ASSERT_TRUE(WriteFileAtomic(file, CKorMem()));
    store.LoadFile(file);
    // Even an empty file gets a recorded text hash. Its content is unchanged, so the save writes
    // nothing, and no byte order mark is added.
    EXPECT_EQ(store.SavedTextHash, CWString(u"da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_TRUE(store.SaveIfChanged(path));
    EXPECT_EQ(ReadAll(file).size(), 0u);
}

TEST_F(SettingsStoreTest, NoPathMeansNoSave) {
    store.SetValue(u"s", u"k", u"v");
    CWString path;
    // With no file loaded and an empty path, there is nowhere to write. The save fails, leaves
    // path empty, and keeps the change pending for the next save.
    EXPECT_FALSE(store.SaveIfChanged(path));
    EXPECT_TRUE(path.IsEmpty());
    path = file;
    EXPECT_TRUE(store.SaveIfChanged(path)) << "the failed save did not count as saved";
    EXPECT_EQ(ReadAll(file), Utf16File(u"[s]\r\nk=v\r\n"));
}

TEST_F(SettingsStoreTest, FailedWriteIsTriedAgainByTheNextSave) {
    const CWString inMissingFolder = dir.File("later/settings.ini");
    store.LoadFile(inMissingFolder);
    store.SetValue(u"s", u"key", u"secret");
    CWString path;
    // The save fails because the folder is missing, but the path it tried is still handed back.
    EXPECT_FALSE(store.SaveIfChanged(path));
    EXPECT_EQ(path, inMissingFolder);

    fs::create_directory(dir.path() + "later");
    path.Clear();
    EXPECT_TRUE(store.SaveIfChanged(path));
    EXPECT_EQ(ReadAll(inMissingFolder), Utf16File(u"[s]\r\nkey=secret\r\n"));
}

TEST_F(SettingsStoreTest, WriteReplacesTheFileWhole) {
    ASSERT_TRUE(WriteFileAtomic(file, Utf16File(u"[s]\r\nk=v\r\n")));
    store.LoadFile(file);
    store.SetValue(u"s", u"k", u"w");
    CWString path;
    ASSERT_TRUE(store.SaveIfChanged(path));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++entries;
    // The directory holds only the settings file afterwards: the write replaces it in a single
    // step and no temporary file remains.
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
    EXPECT_EQ(ReadAll(file), Utf16File(u"[s]\r\nk=w\r\n"));
}

TEST_F(SettingsStoreTest, FilesInOtherCharsetsAreReadAndRewrittenAsUtf16) {
    struct Case {
        const char* what;
        CKorMem bytes;
    } cases[] = {
        {"UTF-8 without mark", CKorMem::FromString("[主界面]\r\n模型=通义千问 😀\r\n")},
        {"UTF-8 with mark", CKorMem::FromString("\xEF\xBB\xBF[主界面]\r\n模型=通义千问 😀\r\n")},
        {"UTF-16BE with mark",
         [] {
             // U+FEFF is encoded as the mark and then byte-swapped along with the text, which
             // gives a big-endian file with its own mark.
             CKorMem b = TextToUtf16LeBytes(u"\uFEFF[主界面]\r\n模型=通义千问 😀\r\n");
             SwapUtf16ByteOrder(b);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(file, c.bytes));
        EXPECT_TRUE(store.LoadFile(file));
        EXPECT_EQ(store.GetValue(u"主界面", u"模型", u""), CWString(u"通义千问 😀")) << c.what;
        CWString path;
        // No value was set, yet the save rewrites each file as UTF-16LE with a mark.
        ASSERT_TRUE(store.SaveIfChanged(path));
        EXPECT_EQ(ReadAll(file), Utf16File(u"[主界面]\r\n模型=通义千问 😀\r\n")) << c.what;
    }

    // An 8-bit file that is not UTF-8 is read in the ANSI charset.
    ASSERT_TRUE(WriteFileAtomic(file, CKorMem::FromString("[s]\r\nk=\xD6\xD0\xCE\xC4\r\n")));
    store.LoadFile(file);
    EXPECT_EQ(store.GetValue(u"s", u"k", u""), CWString(u"中文"));
}

TEST_F(SettingsStoreTest, UnreadableFileIsNeverSavedOver) {
    // A link to itself exists but cannot be opened; a rename would replace it.
    fs::create_symlink("软件配置.ini", fs::path(file.ToUtf8()));
    EXPECT_FALSE(store.LoadFile(file));
    store.SetValue(u"s", u"k", u"v");
    CWString path;
    EXPECT_FALSE(store.SaveIfChanged(path));
    EXPECT_TRUE(fs::is_symlink(fs::path(file.ToUtf8())));
    path.Clear();
    EXPECT_FALSE(store.SaveIfChanged(path)) << "still refused";

    CWString elsewhere = dir.File("copy.ini");
    // The refusal applies only to the unreadable file name; a different path is still written.
    EXPECT_TRUE(store.SaveIfChanged(elsewhere)) << "another file may be written";
    EXPECT_EQ(ReadAll(elsewhere), Utf16File(u"[s]\r\nk=v\r\n"));
}

TEST_F(SettingsStoreTest, FileThatIsNoRegularFileIsNeverReadOrSavedOver) {
    // A named pipe would keep a read waiting for a writer; a folder cannot be
    // replaced by a file, nor should it be.
    const std::string native = file.ToUtf8();
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "named pipe" : "folder");
        fs::remove_all(native);
        if (pipe) {
            ASSERT_TRUE(MakeNamedPipe(native));
        } else {
            fs::create_directory(native);
        }
        // ReturnsWithoutAWriter guards the pipe case, where opening for reading could block
        // forever with no writer.
        const bool loaded = ReturnsWithoutAWriter(native, [&] { return store.LoadFile(file); });
        EXPECT_FALSE(loaded);
        EXPECT_EQ(store.UnreadableFileName, file);
        EXPECT_TRUE(store.KeepsAsItIs(file));
        store.SetValue(u"s", u"k", u"v");
        CWString path;
        EXPECT_FALSE(store.SaveIfChanged(path));
        EXPECT_EQ(fs::symlink_status(native).type(), pipe ? fs::file_type::fifo : fs::file_type::directory);
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir.path()))
        ++entries;
    // Only the last-made folder remains, empty, which shows that no temporary file was left in it
    // or beside it.
    EXPECT_EQ(entries, 1) << "no temporary left";
}

TEST_F(SettingsStoreTest, SymbolicLinkIsSavedThroughAndStays) {
    fs::create_directory(dir.path() + "real");
    const CWString target = dir.File("real/设置.ini");
    ASSERT_TRUE(WriteFileAtomic(target, Utf16File(u"[s]\r\nk=clear-secret\r\n")));
    fs::create_symlink("real/设置.ini", fs::path(file.ToUtf8()));
    // The link resolves to a readable regular file, so it loads like any other file.
    ASSERT_TRUE(store.LoadFile(file));
    EXPECT_EQ(store.GetValue(u"s", u"k", u""), CWString(u"clear-secret"));
    store.SetValue(u"s", u"k", u"protected");
    CWString path;
    ASSERT_TRUE(store.SaveIfChanged(path));
    EXPECT_TRUE(fs::is_symlink(fs::path(file.ToUtf8())));
    EXPECT_EQ(fs::read_symlink(fs::path(file.ToUtf8())), fs::path("real/设置.ini"));
    EXPECT_EQ(ReadAll(target), Utf16File(u"[s]\r\nk=protected\r\n"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir.path()))
        ++entries;
    // The save wrote through the link to its target. The link itself still points at the same
    // relative path.
    EXPECT_EQ(entries, 3) << "the link, the folder and its file; no temporary left";
}

TEST_F(SettingsStoreTest, LinkToNothingIsUnreadableAndNotReplaced) {
    fs::create_symlink("gone/设置.ini", fs::path(file.ToUtf8()));
    EXPECT_FALSE(store.LoadFile(file));
    EXPECT_EQ(store.UnreadableFileName, file);
    EXPECT_TRUE(store.KeepsAsItIs(file));
    store.SetValue(u"s", u"k", u"v");
    CWString path;
    EXPECT_FALSE(store.SaveIfChanged(path));
    EXPECT_TRUE(fs::is_symlink(fs::path(file.ToUtf8())));
    // The link's target is missing, so loading fails. The save must not create the missing folder
    // or replace the link.
    EXPECT_FALSE(fs::exists(fs::path(dir.path() + "gone")));
}

TEST_F(SettingsStoreTest, FileWithoutWritePermissionIsReadButNeverSavedOver) {
    ASSERT_TRUE(WriteFileAtomic(file, Utf16File(u"[s]\r\nk=v\r\n")));
    ::chmod(file.ToUtf8().c_str(), 0444);
    EXPECT_TRUE(store.LoadFile(file));
    EXPECT_EQ(store.GetValue(u"s", u"k", u""), CWString(u"v"));
    EXPECT_TRUE(store.UnreadableFileName.IsEmpty());
    // The file was readable, so it loads. ReadOnlyFileName records that it cannot be written, and
    // the store keeps it as it is.
    EXPECT_EQ(store.ReadOnlyFileName, file);
    EXPECT_TRUE(store.KeepsAsItIs(file));
    store.SetValue(u"s", u"k", u"w");
    CWString path;
    EXPECT_FALSE(store.SaveIfChanged(path));
    EXPECT_FALSE(store.SaveIfChanged(path)) << "still refused";
    EXPECT_EQ(ReadAll(file), Utf16File(u"[s]\r\nk=v\r\n"));
    // The refused saves did not change the mode either.
    EXPECT_EQ(fs::status(fs::path(file.ToUtf8())).permissions(), fs::perms(0444));

    CWString elsewhere = dir.File("copy.ini");
    EXPECT_TRUE(store.SaveIfChanged(elsewhere)) << "another file may be written";

    // Once writable again, the next load lets it be saved.
    ::chmod(file.ToUtf8().c_str(), 0644);
    // Loading again checks the permission afresh, which lifts the hold.
    store.LoadFile(file);
    EXPECT_FALSE(store.KeepsAsItIs(file));
}

TEST_F(SettingsStoreTest, SerialisingDispatchesNoMessages) {
    CountingPump pump;
    ScopedService<IMessagePump> guard(&services::SetMessagePump, &pump);
    // If serialising ran the message pump, this callback would reload the store in the middle of
    // ToText. The call count of 0 shows that it never runs.
    pump.onPump = [this] { store.LoadFile(file); };
    store.SetValue(u"a", u"k", u"1");
    store.SetValue(u"b", u"k", u"2");
    EXPECT_EQ(TextOf(store), CWString(u"[a]\r\nk=1\r\n[b]\r\nk=2\r\n"));
    EXPECT_EQ(pump.calls, 0);
}

TEST_F(SettingsStoreTest, ObjectOperationsCopyTheSectionsDeeply) {
    store.CurrentSection = u"s";
    store.SetItem(u"k", u"v");
    store.ConfigFileName = file;

    auto clone = store.Clone();
    auto& copy = static_cast<rg_QuorvanePeiZhiLei&>(*clone);
    EXPECT_TRUE(copy.Equals(store));
    EXPECT_EQ(copy.CurrentSection, CWString(u"s"));
    // Changing the clone's item leaves the original's value in place, so the section tables were
    // copied rather than shared.
    copy.SetItem(u"k", u"changed");
    EXPECT_FALSE(copy.Equals(store));
    EXPECT_EQ(store.GetItem(u"k", u""), CWString(u"v"));

    rg_QuorvanePeiZhiLei assigned;
    ASSERT_TRUE(assigned.AssignFrom(store));
    EXPECT_TRUE(assigned.Equals(store));

    KorStream stream;
    store.Save(stream);
    rg_QuorvanePeiZhiLei loaded;
    KorStream in(stream.Bytes());
    ASSERT_TRUE(loaded.Load(in));
    EXPECT_TRUE(loaded.Equals(store));

    assigned.Reset();
    EXPECT_TRUE(assigned.Equals(rg_QuorvanePeiZhiLei()));
    EXPECT_EQ(store.ClassName(), CWString(u"rg_Quorvane_MingLingJi::rg_QuorvanePeiZhiLei"));
    // The store is a kind of rg_QuorvaneNeiCunPeiZhiJiLei, which TextOf takes, and that base
    // reports its own class name.
    EXPECT_TRUE(store.IsKindOf(rg_QuorvaneNeiCunPeiZhiJiLei::ClassInfo()));
    EXPECT_EQ(rg_QuorvaneNeiCunPeiZhiJiLei().ClassName(),
              CWString(u"rg_Quorvane_MingLingJi::rg_QuorvaneNeiCunPeiZhiJiLei"));
}
