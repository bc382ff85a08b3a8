/*
 * Reads whole files, writes them atomically through a temporary beside the file's final target,
 * and removes temporaries left by writer processes that have exited. Each call turns its CWString
 * path into UTF-8 once, and every system call then works on that native text. WriteFileAtomic
 * names its temporary with TemporaryName in kAtomicWriteTemporaryForm, and
 * RemoveLeftoverTemporaries parses names back with TemporaryProcess. Both resolve a symbolic link
 * with WriteTarget first, so they look in the same folder. The program folder comes from an
 * override or from /proc/self/exe, under one mutex.
 */
#include "framework/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

namespace {

std::string NativePath(const CWString& path) { return path.ToUtf8(); }

std::mutex g_dirMutex;
// Empty means no override; a set value always ends in "/", because SetProgramDirectoryOverride
// appends one. Guarded by g_dirMutex.
CWString g_dirOverride;

// Loops because write may take fewer bytes than asked. An interrupted call is retried; any other
// error returns false with part of the data already written.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// lstat examines the link itself, not what it points to.
bool IsSymbolicLink(const std::string& native) {
    struct stat st {};
    return ::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The file a write of `native` replaces: the path itself or, for a symbolic
// link, its final target. False for a link to nothing or a loop of links.
bool WriteTarget(const std::string& native, std::string& target) {
    if (!IsSymbolicLink(native)) {
        target = native;
        return true;
    }
    // realpath follows the whole chain of links and returns null when the final target is absent
    // or the links loop.
    char* resolved = ::realpath(native.c_str(), nullptr);
    if (!resolved) return false;
    target = resolved;
    std::free(resolved);
    return true;
}

// Reads a run of decimal digits from the front of `text` into `value`.
bool TakeNumber(std::string_view& text, long long& value) {
    size_t digits = 0;
    value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        // The limit of 18 digits keeps value below 10^18, so it cannot overflow a long long; a
        // longer run fails. "123abc" yields 123 and leaves "abc".
        if (digits == 18) return false;
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    text.remove_prefix(digits);
    return digits > 0;
}

// The process id in what follows "<name>.tmp" in a temporary's name.
bool TemporaryProcess(std::string_view suffix, TemporaryNameForm form, pid_t& pid) {
    long long number = 0;
    // For the suffix "4242-17", the pid is 4242. PidAndNumber then needs "-", digits and nothing
    // after them. Pid accepts only "4242" with nothing after it.
    if (!TakeNumber(suffix, number) || number <= 0 || number > INT_MAX) return false;
    pid = static_cast<pid_t>(number);
    if (form == TemporaryNameForm::Pid) return suffix.empty();
    if (suffix.empty() || suffix.front() != '-') return false;
    suffix.remove_prefix(1);
    return TakeNumber(suffix, number) && suffix.empty();
}

// Signal 0 only tests existence. A live process of another user gives EPERM, so it counts as
// present and its temporaries stay.
bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

FileReadStatus ReadFileBytes(const CWString& path, CKorMem& out) {
    out.Clear();
    const std::string native = NativePath(path);
    // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever;
    // anything but a regular file is refused below before a read. (A regular
    // file reads the same with it.)
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A link to nothing is there, but cannot be read.
        const bool missing = (errno == ENOENT || errno == ENOTDIR) && !IsSymbolicLink(native);
        return missing ? FileReadStatus::Missing : FileReadStatus::Unreadable;
    }
    struct stat st {};
    // st_size below is only a reservation hint: the loop reads until end of file, whatever the
    // size is by then.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileReadStatus::Unreadable;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return FileReadStatus::Unreadable;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    out = CKorMem(std::move(bytes));
    return FileReadStatus::Ok;
}

bool WriteFileAtomic(const CWString& path, const CKorMem& bytes) {
    const std::string native = NativePath(path);
    std::string target;
    if (native.empty() || !WriteTarget(native, target)) return false;
    std::random_device rd;
    // O_EXCL makes the open fail if the name already exists, so an existing file is never
    // overwritten; the random number makes such a clash unlikely.
    const std::string temp = TemporaryName(target, kAtomicWriteTemporaryForm, ::getpid(), rd() % 1000000);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Keep the permissions of a file being replaced.
    struct stat st {};
    // Only a regular target lends its mode bits; otherwise the new file has 0644 less the umask.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close runs even after a failed write, and its own failure also fails the call.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool IsReadOnlyFile(const CWString& path) {
    const std::string native = NativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // When every write bit is clear, the file counts as read-only even for root. Otherwise access
    // decides by the process's real user.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(native.c_str(), W_OK) != 0;
}

namespace {
// The leftover temporaries of the file named `target`, links not followed.
int RemoveLeftoverTemporariesOf(const std::string& target, TemporaryNameForm form) {
    const size_t slash = target.rfind('/');
    // A path without a slash uses ".", and a single leading slash uses "/". For "/a/b.txt", the
    // folder is "/a" and the prefix "b.txt.tmp".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp";
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        pid_t pid = 0;
        if (!name.starts_with(prefix) || !TemporaryProcess(name.substr(prefix.size()), form, pid)) continue;
        if (!ProcessGone(pid)) continue;
        const std::string file = (folder == "/" ? "" : folder) + "/" + std::string(name);
        struct stat st {};
        // lstat keeps a link that is named like a temporary from being followed. Only regular
        // files owned by the effective user are removed.
        if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::unlink(file.c_str()) == 0) ++removed;
    }
    ::closedir(listing);
    return removed;
}

}  // namespace

std::string TemporaryName(const std::string& native, TemporaryNameForm form, int64_t pid, uint32_t number) {
    // For "/a/b.txt", pid 4242 and number 17, the name is "/a/b.txt.tmp4242-17".
    std::string name = native + ".tmp" + std::to_string(pid);
    if (form == TemporaryNameForm::PidAndNumber) name += "-" + std::to_string(number);
    return name;
}

int RemoveLeftoverTemporaries(const CWString& path, TemporaryNameForm form) {
    if (path.IsEmpty()) return 0;
    const std::string native = NativePath(path);
    std::string target;
    // For a dangling link, target stays empty and only the link's folder is scanned. For a plain
    // file, target equals native and one scan runs.
    int removed = WriteTarget(native, target) ? RemoveLeftoverTemporariesOf(target, form) : 0;
    if (target != native) removed += RemoveLeftoverTemporariesOf(native, form);
    return removed;
}

bool FileExists(const CWString& path) {
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0;
}

bool IsDirectory(const CWString& path) {
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CWString ProgramDirectory() {
    std::lock_guard lock(g_dirMutex);
    if (!g_dirOverride.IsEmpty()) return g_dirOverride;
    char buf[PATH_MAX];
    // readlink adds no terminator; n counts the bytes it wrote, and a failure falls back to "./".
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return CWString(u"./");
    std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    // The slash is kept, so "/opt/app/bin" gives "/opt/app/".
    return CWString::FromUtf8(slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1));
}

void SetProgramDirectoryOverride(const CWString& folder) {
    std::lock_guard lock(g_dirMutex);
    g_dirOverride = folder;
    if (!g_dirOverride.IsEmpty() && !g_dirOverride.EndsWith(u"/")) g_dirOverride += u'/';
}
