/*
 * Tests the file layer the program uses for its settings. ReadFileBytes sorts a path into Ok,
 * Missing or Unreadable and leaves the output buffer empty on any failure. WriteFileAtomic
 * replaces a file whole or leaves it as it was. RemoveLeftoverTemporaries deletes temporaries left
 * by processes that have ended. Each test builds its own TempDir and then lists the folder with
 * std::filesystem, so anything a failed write left behind shows up as an extra entry.
 * TemporaryName's two forms are checked against each other, and the program directory is checked
 * with and without an override.
 */
#include "framework/core/files.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fakes.h"
#include "tests/support/named_pipe.h"

TEST(Files, ReadTellsMissingFromUnreadable) {
    TempDir dir;
    // Starting with content shows that a failed read empties the buffer rather than leaving the
    // old bytes in it.
    CKorMem bytes = CKorMem::FromString("stale");
    EXPECT_EQ(ReadFileBytes(dir.File("none.txt"), bytes), FileReadStatus::Missing);
    EXPECT_TRUE(bytes.IsEmpty());
    // A missing parent folder also counts as Missing, not Unreadable.
    EXPECT_EQ(ReadFileBytes(dir.File("none/deeper.txt"), bytes), FileReadStatus::Missing);
    EXPECT_EQ(ReadFileBytes(CWString::FromUtf8(dir.path()), bytes), FileReadStatus::Unreadable)
        << "a folder is not a readable file";

    // A non-ASCII name shows that the wide path reaches the file system as UTF-8, since chmod
    // below reaches the same file through a UTF-8 std::string.
    ASSERT_TRUE(WriteFileAtomic(dir.File("配置.ini"), CKorMem::FromString("abc")));
    EXPECT_EQ(ReadFileBytes(dir.File("配置.ini"), bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.AsStringView(), "abc");

    // Root ignores permission bits, so the mode-0 case is only checked when the test runs as
    // another user.
    if (::geteuid() != 0) {
        ::chmod((dir.path() + "配置.ini").c_str(), 0);
        EXPECT_EQ(ReadFileBytes(dir.File("配置.ini"), bytes), FileReadStatus::Unreadable);
    }
}

TEST(Files, OnlyRegularFilesAreRead) {
    TempDir dir;
    // A FIFO given a settings-file name; opening one for reading can block until a writer appears.
    ASSERT_TRUE(MakeNamedPipe(dir.path() + "pipe.ini"));
    std::filesystem::create_directory(dir.path() + "folder.ini");
    ASSERT_TRUE(WriteFileAtomic(dir.File("real.ini"), CKorMem::FromString("abc")));
    // Binding the socket creates a socket file at the path, which is another entry that is not a
    // regular file.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.path() + "socket.ini";
    // sun_path must hold the path plus its terminating zero, and that zero comes from the
    // value-initialized address.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // These links point at a pipe, a regular file and a device, so the type is judged on the
    // target. They are named link-to-pipe.ini, link-to-real.ini and link-to-null.
    for (const char* target : {"pipe.ini", "real.ini", "/dev/null"})
        std::filesystem::create_symlink(target,
                                        dir.path() + "link-to-" + std::filesystem::path(target).filename().string());

    struct Case {
        std::string path;
        FileReadStatus want;
    };
    const Case cases[] = {
        {dir.path() + "pipe.ini", FileReadStatus::Unreadable},
        {dir.path() + "link-to-pipe.ini", FileReadStatus::Unreadable},
        {dir.path() + "folder.ini", FileReadStatus::Unreadable},
        {socketPath, FileReadStatus::Unreadable},
        {"/dev/null", FileReadStatus::Unreadable},
        {dir.path() + "link-to-null", FileReadStatus::Unreadable},
        {dir.path() + "real.ini", FileReadStatus::Ok},
        {dir.path() + "link-to-real.ini", FileReadStatus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CKorMem bytes = CKorMem::FromString("stale");
        const FileReadStatus status = ReturnsWithoutAWriter(
            dir.path() + "pipe.ini", [&] { return ReadFileBytes(CWString::FromUtf8(c.path), bytes); });
        EXPECT_EQ(status, c.want);
        // Only the regular file and the link to it yield its bytes; every refusal must leave the
        // buffer empty.
        EXPECT_EQ(bytes.AsStringView(), c.want == FileReadStatus::Ok ? "abc" : "");
    }
    ::close(listener);
    // The FIFO must still be a FIFO afterward, so the reads neither replaced nor removed it.
    EXPECT_EQ(std::filesystem::status(dir.path() + "pipe.ini").type(), std::filesystem::file_type::fifo);
}

TEST(Files, AtomicWriteReplacesWholeOrNotAtAll) {
    TempDir dir;
    const CWString path = dir.File("settings.ini");
    ASSERT_TRUE(WriteFileAtomic(path, CKorMem::FromString("old content")));
    // The shorter second write must not keep a tail of the longer first one: the file must read
    // "new", not "new content".
    ASSERT_TRUE(WriteFileAtomic(path, CKorMem::FromString("new")));
    CKorMem bytes;
    ASSERT_EQ(ReadFileBytes(path, bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.AsStringView(), "new");

    // A write that cannot complete (the target is a folder) leaves the old file
    // in place and no temporary files behind.
    std::filesystem::create_directory(dir.path() + "blocked");
    // keep.ini makes blocked a non-empty folder, so a write aimed at that name cannot succeed.
    std::filesystem::copy_file(dir.path() + "settings.ini", dir.path() + "blocked/keep.ini");
    EXPECT_FALSE(WriteFileAtomic(dir.File("blocked"), CKorMem::FromString("x")));
    EXPECT_FALSE(WriteFileAtomic(dir.File("no-such-folder/settings.ini"), CKorMem::FromString("x")));
    ASSERT_EQ(ReadFileBytes(path, bytes), FileReadStatus::Ok);
    EXPECT_EQ(bytes.AsStringView(), "new");
    // Counting the top-level entries catches any temporaries the failed writes left beside their
    // targets.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2) << "only settings.ini and the folder remain";
}

TEST(Files, WritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
    TempDir dir;
    const CWString path = dir.File("settings.ini");
    ASSERT_TRUE(WriteFileAtomic(path, CKorMem::FromString("old content")));

    // As the program runs: the signal ignored, so that the write fails.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previousAction {};
    // Left at its default action, SIGXFSZ would kill the test process when the limit is passed,
    // instead of letting the write fail.
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previousAction), 0);
    rlimit previousLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    // With a limit of 4096 bytes, a 4096-byte file just fits and a 4097-byte file goes one byte
    // over.
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The results are only stored here. The assertions wait until the limit and the handler are
    // restored, because a failing ASSERT returns early and would leave both in place.
    const bool within = WriteFileAtomic(dir.File("small.ini"), CKorMem(4096, 'x'));
    const bool past = WriteFileAtomic(path, CKorMem(4097, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &previousLimit);
    ::sigaction(SIGXFSZ, &previousAction, nullptr);

    EXPECT_TRUE(within);
    EXPECT_FALSE(past);
    CKorMem bytes;
    ASSERT_EQ(ReadFileBytes(path, bytes), FileReadStatus::Ok);
    // The failed write targeted the existing settings.ini, so its old contents must survive whole.
    EXPECT_EQ(bytes.AsStringView(), "old content");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2) << "settings.ini and small.ini; no temporary left";
}

TEST(Files, ProgramDirectoryEndsWithSlashAndCanBeOverridden) {
    const CWString real = ProgramDirectory();
    // The real directory ends in a slash, and the override below is given without one, which shows
    // the slash is added.
    EXPECT_TRUE(real.EndsWith(u"/"));
    EXPECT_TRUE(IsDirectory(real));
    SetProgramDirectoryOverride(CWString(u"/tmp/elsewhere"));
    EXPECT_EQ(ProgramDirectory(), CWString(u"/tmp/elsewhere/"));
    // An empty override switches back to the real lookup.
    SetProgramDirectoryOverride(CWString());
    EXPECT_EQ(ProgramDirectory(), real);
}

namespace {

namespace fs = std::filesystem;

// Ignores the read status, so a missing or unreadable file reads as empty text.
std::string ReadText(const std::string& path) {
    CKorMem bytes;
    ReadFileBytes(CWString::FromUtf8(path), bytes);
    return std::string(bytes.AsStringView());
}

// The names are sorted so that comparisons do not depend on the order the directory listing
// returns them in.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended and been reaped.
pid_t GonePid() {
    pid_t child = 0;
    char name[] = "true";
    char* argv[] = {name, nullptr};
    // posix_spawnp finds true on PATH. Waiting for it reaps the child, so its id no longer names a
    // running process, though the system may hand that id out again later.
    EXPECT_EQ(::posix_spawnp(&child, "true", nullptr, nullptr, argv, environ), 0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

TEST(Files, WritesGoThroughSymbolicLinksWhichStay) {
    TempDir dir;
    fs::create_directory(dir.path() + "real");
    fs::create_directory(dir.path() + "links");
    // The target sits in a different folder from the links, so a temporary created beside a link
    // instead of beside the target would show up in the wrong listing.
    const std::string target = dir.path() + "real/配置.ini";
    struct Case {
        const char* what;
        std::string link;
        std::string pointsTo;
    } cases[] = {
        {"absolute", dir.path() + "links/a.ini", target},
        {"relative", dir.path() + "links/r.ini", "../real/配置.ini"},
        {"link to a link", dir.path() + "links/l.ini", "a.ini"},
    };
    for (const Case& c : cases)
        fs::create_symlink(c.pointsTo, c.link);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the target and sets it to 0640, so a write through the link must keep
        // both where the file is and its permission bits.
        ASSERT_TRUE(WriteFileAtomic(CWString::FromUtf8(target), CKorMem::FromString("old")));
        ::chmod(target.c_str(), 0640);
        ASSERT_TRUE(WriteFileAtomic(CWString::FromUtf8(c.link), CKorMem::FromString(c.what)));
        // The link must survive as a link with the same text; a write that replaced it with a
        // regular file would fail these checks.
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(fs::read_symlink(c.link).string(), c.pointsTo);
        EXPECT_EQ(ReadText(target), c.what);
        EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
        EXPECT_EQ(Entries(dir.path() + "real"), std::vector<std::string>{"配置.ini"});
        EXPECT_EQ(Entries(dir.path() + "links"), (std::vector<std::string>{"a.ini", "l.ini", "r.ini"}));
    }
}

TEST(Files, LinkToNothingIsUnreadableAndNotWritten) {
    TempDir dir;
    const std::string link = dir.path() + "配置.ini";
    // The folder gone does not exist, so this link dangles. loop.ini points at itself, so it can
    // never be resolved.
    fs::create_symlink(dir.path() + "gone/配置.ini", link);
    fs::create_symlink("loop.ini", dir.path() + "loop.ini");
    CKorMem bytes;
    EXPECT_EQ(ReadFileBytes(CWString::FromUtf8(link), bytes), FileReadStatus::Unreadable);
    EXPECT_EQ(ReadFileBytes(dir.File("loop.ini"), bytes), FileReadStatus::Unreadable);
    EXPECT_FALSE(WriteFileAtomic(CWString::FromUtf8(link), CKorMem::FromString("x")));
    EXPECT_FALSE(WriteFileAtomic(dir.File("loop.ini"), CKorMem::FromString("x")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dir.path() + "loop.ini"));
    // Neither failed write created a file or replaced either link.
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"loop.ini", "配置.ini"}));
}

TEST(Files, ReadOnlyByItsWritePermissionBits) {
    TempDir dir;
    const CWString file = dir.File("配置.ini");
    ASSERT_TRUE(WriteFileAtomic(file, CKorMem::FromString("x")));
    struct Case {
        mode_t mode;
        bool readOnly;
    } cases[] = {{0444, true}, {0400, true}, {0555, true}, {0644, false}, {0600, false}, {0200, false}};
    for (const Case& c : cases) {
        ::chmod(file.ToUtf8().c_str(), c.mode);
        EXPECT_EQ(IsReadOnlyFile(file), c.readOnly) << std::oct << c.mode;
    }
    // A missing file and a folder are both reported as not read-only.
    EXPECT_FALSE(IsReadOnlyFile(dir.File("missing.ini")));
    EXPECT_FALSE(IsReadOnlyFile(CWString::FromUtf8(dir.path())));
}

TEST(Files, EachFormsCleanUpFindsTheNamesOfThatForm) {
    TempDir dir;
    const std::string target = dir.path() + "配置.ini";
    const pid_t gone = GonePid();
    // Each form is tested alongside a name in the other form for the same ended process, so
    // cleanup for one form must leave the other form's names alone.
    for (const TemporaryNameForm form : {TemporaryNameForm::PidAndNumber, TemporaryNameForm::Pid}) {
        const TemporaryNameForm other =
            form == TemporaryNameForm::Pid ? TemporaryNameForm::PidAndNumber : TemporaryNameForm::Pid;
        // The three names share the target and the number 42 and differ only in process id or
        // form.
        const std::string dead = TemporaryName(target, form, gone, 42);
        const std::string alive = TemporaryName(target, form, ::getpid(), 42);
        const std::string otherForm = TemporaryName(target, other, gone, 42);
        for (const std::string& name : {dead, alive, otherForm})
            ASSERT_TRUE(WriteFileAtomic(CWString::FromUtf8(name), CKorMem::FromString("t")));
        // Only dead is removed, because alive carries the id of the running test process.
        EXPECT_EQ(RemoveLeftoverTemporaries(CWString::FromUtf8(target), form), 1);
        EXPECT_FALSE(fs::exists(dead));
        EXPECT_TRUE(fs::exists(alive));
        EXPECT_TRUE(fs::exists(otherForm));
        fs::remove(alive);
        fs::remove(otherForm);
    }
    // The form the atomic write uses puts both numbers after .tmp: pid 12 and number 345 give
    // /a/b.ini.tmp12-345.
    EXPECT_EQ(TemporaryName("/a/b.ini", kAtomicWriteTemporaryForm, 12, 345), "/a/b.ini.tmp12-345");
}

TEST(Files, LeftoverTemporariesOfGoneProcessesAreRemoved) {
    TempDir dir;
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(::getpid());
    fs::create_directory(dir.path() + "real");
    // The removed names have the exact .tmp<pid>-<digits> shape for the PidAndNumber target, or
    // .tmp<pid> for the Pid target, always with the id of an ended process.
    const std::vector<std::string> removed = {
        "软件配置.ini.tmp" + gone + "-123456",
        "软件配置.ini.tmp" + gone + "-0",
        "api-keys.key.tmp" + gone,
    };
    // Each kept name breaks the pattern one way: a live pid, a missing, empty or non-digit number,
    // a dash before the pid, pid 0, a pid too large, another base name or a prefix on it, the
    // other form, or another suffix.
    const std::vector<std::string> kept = {
        "软件配置.ini",
        "软件配置.ini.tmp" + alive + "-5",
        "软件配置.ini.tmp" + gone,
        "软件配置.ini.tmp" + gone + "-",
        "软件配置.ini.tmp" + gone + "-5x",
        "软件配置.ini.tmp-" + gone + "-5",
        "软件配置.ini.tmp0-5",
        "软件配置.ini.tmp99999999999-5",
        "其他.ini.tmp" + gone + "-5",
        "x软件配置.ini.tmp" + gone + "-5",
        "api-keys.key",
        "api-keys.key.tmp" + alive,
        "api-keys.key.tmp" + gone + "-5",
        "api-keys.key.damaged-1",
    };
    for (const std::string& name : removed)
        ASSERT_TRUE(WriteFileAtomic(dir.File(name), CKorMem::FromString("t")));
    for (const std::string& name : kept)
        ASSERT_TRUE(WriteFileAtomic(dir.File(name), CKorMem::FromString("t")));
    // Names of temporaries that are not files of ours stay too.
    fs::create_directory(dir.path() + "api-keys.key.tmp" + gone + "0");
    fs::create_symlink(dir.path() + "real", dir.path() + "软件配置.ini.tmp" + gone + "-7");

    // Two of the three removed names belong to this target; the third belongs to api-keys.key.
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.File("软件配置.ini"), TemporaryNameForm::PidAndNumber), 2);
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.File("api-keys.key"), TemporaryNameForm::Pid), 1);
    std::vector<std::string> want = kept;
    want.push_back("api-keys.key.tmp" + gone + "0");
    want.push_back("real");
    want.push_back("软件配置.ini.tmp" + gone + "-7");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Entries(dir.path()), want);

    // Through a link, the temporaries sit beside its target.
    fs::create_symlink(dir.path() + "real/目标.ini", dir.path() + "链接.ini");
    ASSERT_TRUE(WriteFileAtomic(dir.File("real/目标.ini"), CKorMem::FromString("t")));
    ASSERT_TRUE(WriteFileAtomic(dir.File("real/目标.ini.tmp" + gone + "-1"), CKorMem::FromString("t")));
    // Called on the link, cleanup searches real/ beside the target and removes the single leftover
    // there.
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.File("链接.ini"), TemporaryNameForm::PidAndNumber), 1);
    EXPECT_EQ(Entries(dir.path() + "real"), std::vector<std::string>{"目标.ini"});
    // When the folder does not exist, there is nothing to search and the count is 0.
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.File("missing/x.ini"), TemporaryNameForm::Pid), 0);
}
