#include "framework/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>

namespace {

std::string NativePath(const CWString& path) { return path.ToUtf8(); }

std::mutex g_dirMutex;
CWString g_dirOverride;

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

}  // namespace

FileReadStatus ReadFileBytes(const CWString& path, CKorMem& out) {
    out.Clear();
    const std::string native = NativePath(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Unreadable;
    struct stat st {};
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
    const std::string target = NativePath(path);
    if (target.empty()) return false;
    std::random_device rd;
    const std::string temp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 1000000);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Keep the permissions of a file being replaced.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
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
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return CWString(u"./");
    std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return CWString::FromUtf8(slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1));
}

void SetProgramDirectoryOverride(const CWString& folder) {
    std::lock_guard lock(g_dirMutex);
    g_dirOverride = folder;
    if (!g_dirOverride.IsEmpty() && !g_dirOverride.EndsWith(u"/")) g_dirOverride += u'/';
}
