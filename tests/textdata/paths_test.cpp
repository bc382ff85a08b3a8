/*
 * Tests the path helpers on texts with either '\' or '/' separators. ParentPath and
 * FileNameFromPath split at the last separator, and a flag limits splitting to '/'.
 * FileTitleFromPath and WithTrailingSlash follow a further rule each.
 */
#include "textdata/paths.h"

#include <gtest/gtest.h>

using namespace rg_Quorvane_MingLingJi;

TEST(Paths, SplitWithEitherSeparator) {
    struct Case {
        const char16_t* path;
        bool slashOnly;
        const char16_t* parent;
        const char16_t* name;
    };
    // With slashOnly false, the last '/' or '\' is the split point. With it true, a backslash is
    // part of the name, so "C:\docs\note.txt" has no parent at all. A leading '/' is dropped
    // rather than kept as a root ("/x" has parent ""), and a trailing separator leaves an empty
    // name.
    const Case cases[] = {
        {u"C:\\docs\\sub\\note.txt", false, u"C:\\docs\\sub", u"note.txt"},
        {u"/home/u/sub/note.txt", false, u"/home/u/sub", u"note.txt"},
        {u"/home/u\\mixed.txt", false, u"/home/u", u"mixed.txt"},
        {u"note.txt", false, u"", u"note.txt"},
        {u"folder/", false, u"folder", u""},
        {u"/x", false, u"", u"x"},
        {u"/a/b\\c.htm", true, u"/a", u"b\\c.htm"},
        {u"/a/b/", true, u"/a/b", u""},
        {u"C:\\docs\\note.txt", true, u"", u"C:\\docs\\note.txt"},
        {u"", false, u"", u""},
    };
    for (const Case& c : cases) {
        const CWString path(c.path);
        EXPECT_EQ(ParentPath(path, c.slashOnly), CWString(c.parent)) << path.ToUtf8();
        EXPECT_EQ(FileNameFromPath(path, c.slashOnly), CWString(c.name)) << path.ToUtf8();
    }
}

TEST(Paths, FileTitleAndTrailingSlash) {
    struct Case {
        const char16_t* path;
        const char16_t* title;
    };
    // The title is the file name cut at its last dot: "archive.tar.gz" becomes "archive.tar". A
    // dot in a folder name ("/a.b/") is never looked at, and ".hidden" gives an empty title.
    const Case cases[] = {
        {u"C:\\docs\\sub\\note.txt", u"note"},
        {u"/srv/archive.tar.gz", u"archive.tar"},
        {u"README", u"README"},
        {u"/a.b/README", u"README"},
        {u".hidden", u""},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileTitleFromPath(CWString(c.path)), CWString(c.title)) << CWString(c.path).ToUtf8();

    // A '/' is added unless the text already ends in '/'. A trailing backslash does not count, so
    // "x\" becomes "x\/", and an empty path becomes "/".
    EXPECT_EQ(WithTrailingSlash(CWString(u"/a/b")), CWString(u"/a/b/"));
    EXPECT_EQ(WithTrailingSlash(CWString(u"/a/b/")), CWString(u"/a/b/"));
    EXPECT_EQ(WithTrailingSlash(CWString()), CWString(u"/"));
    EXPECT_EQ(WithTrailingSlash(CWString(u"x\\")), CWString(u"x\\/"));
}
