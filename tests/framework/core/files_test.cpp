#include "framework/core/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fakes.h"

TEST(Files, ReadTellsMissingFromUnreadable) {
    TempDir dir;
    CKorMem bytes = CKorMem::FromString("stale");
    EXPECT_EQ(ReadFileBytes(dir.File("none.txt"), bytes), FileReadStatus::Missing);
    EXPECT_TRUE(bytes.IsEmpty());
    EXPECT_EQ(ReadFileBytes(dir.File("none/deeper.txt"), bytes), FileReadStatus::Missing);
    EXPECT_EQ(ReadFileBytes(CWString::FromUtf8(dir.path()), bytes), FileReadStatus::Unreadable)
        << "a folder is not a readable file";

    ASSERT_TRUE(WriteFileAtomic(dir.File("配置.ini"), CKorMem::FromString("abc")));
    EXPECT_EQ(ReadFileBytes(dir.File("配置.ini"), bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.AsStringView(), "abc");

    if (::geteuid() != 0) {
        ::chmod((dir.path() + "配置.ini").c_str(), 0);
        EXPECT_EQ(ReadFileBytes(dir.File("配置.ini"), bytes), FileReadStatus::Unreadable);
    }
}

TEST(Files, AtomicWriteReplacesWholeOrNotAtAll) {
    TempDir dir;
    const CWString path = dir.File("settings.ini");
    ASSERT_TRUE(WriteFileAtomic(path, CKorMem::FromString("old content")));
    ASSERT_TRUE(WriteFileAtomic(path, CKorMem::FromString("new")));
    CKorMem bytes;
    ASSERT_EQ(ReadFileBytes(path, bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.AsStringView(), "new");

    // A write that cannot complete (the target is a folder) leaves the old file
    // in place and no temporary files behind.
    std::filesystem::create_directory(dir.path() + "blocked");
    std::filesystem::copy_file(dir.path() + "settings.ini", dir.path() + "blocked/keep.ini");
    EXPECT_FALSE(WriteFileAtomic(dir.File("blocked"), CKorMem::FromString("x")));
    EXPECT_FALSE(WriteFileAtomic(dir.File("no-such-folder/settings.ini"), CKorMem::FromString("x")));
    ASSERT_EQ(ReadFileBytes(path, bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.AsStringView(), "new");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2) << "only settings.ini and the folder remain";
}

TEST(Files, ProgramDirectoryEndsWithSlashAndCanBeOverridden) {
    const CWString real = ProgramDirectory();
    EXPECT_TRUE(real.EndsWith(u"/"));
    EXPECT_TRUE(IsDirectory(real));
    SetProgramDirectoryOverride(CWString(u"/tmp/elsewhere"));
    EXPECT_EQ(ProgramDirectory(), CWString(u"/tmp/elsewhere/"));
    SetProgramDirectoryOverride(CWString());
    EXPECT_EQ(ProgramDirectory(), real);
}
