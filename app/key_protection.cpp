/*
 * Encrypts API keys with a random per-user key kept in its own file, and opens them again. Protect
 * and Open both go through LoadKey, which reads the 32-byte key file once per object and keeps it
 * in m_key; Protect asks it to create a missing file, while Open only reads. CreateKey writes a
 * new key under a temporary name and links it into place, then returns to LoadKey when another
 * process linked one first, with `attempts` bounding that loop. Each failure is recorded in
 * m_problem, which KeyFileProblemText turns into a message, and the Base64 helpers carry the
 * encrypted bytes as text.
 */
#include "app/key_protection.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/core/files.h"

namespace rg_korlin_app {

namespace {

constexpr const char16_t* kConfigFolderName = u"QuorvaneParlomi";
constexpr const char16_t* kKeyFileName = u"api-keys.key";
// AES-GCM layout: a 12-byte nonce comes first and a 16-byte tag comes last, so a protected value
// holds 28 bytes more than the key's UTF-16LE text.
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kBase64Alphabet: 'A' gives 0, 'a' gives 26, '0' gives 52, '/' gives 63, and -1 marks
// any character outside the alphabet, including '='.
int Base64Value(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c - u'A';
    if (c >= u'a' && c <= u'z') return c - u'a' + 26;
    if (c >= u'0' && c <= u'9') return c - u'0' + 52;
    if (c == u'+') return 62;
    if (c == u'/') return 63;
    return -1;
}

// Lets std::unique_ptr free the OpenSSL context on every early return in Protect and Open.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Low byte first, two bytes per UTF-16 unit: u"k" becomes 0x6B 0x00. Open rebuilds the text in the
// same order.
CKorMem Utf16LeBytes(const CWString& text) {
    CKorMem bytes;
    bytes.Reserve(static_cast<size_t>(text.GetLength()) * 2);
    for (char16_t c : text.view()) {
        bytes.AppendByte(static_cast<uint8_t>(c & 0xFF));
        bytes.AppendByte(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// "key" gives ".", "/key" gives "/", and "/a/b/key" gives "/a/b".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder of ours that others may enter is made private again.
void TightenOwnFolder(const std::string& folder) {
    // lstat does not follow a link, so a link named like the folder is never chmod-ed. Only a
    // directory owned by the effective user that has some group or other bit set is changed.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 0077) != 0) {
        ::chmod(folder.c_str(), 0700);
    }
}

// Creates the folder and any missing parent, each 0700.
bool MakePrivateFolder(const std::string& folder) {
    // A parent is created only when stat on it fails. Existing parents keep their own modes, and
    // the recursion stops at the first path with no inner '/'.
    const size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        struct stat parent {};
        if (::stat(folder.substr(0, slash).c_str(), &parent) != 0 && !MakePrivateFolder(folder.substr(0, slash))) {
            return false;
        }
    }
    // EEXIST is accepted because another process may create the folder at the same moment; the
    // stat below then confirms that the name is a directory.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    TightenOwnFolder(folder);
    return true;
}

// Moves a damaged key file to the first free "<name>.damaged-<n>"; nothing
// is ever overwritten. True, with `aside` empty, when another program moved
// it first.
bool SetAside(const std::string& path, std::string& aside) {
    // RENAME_NOREPLACE fails with EEXIST when "<name>.damaged-1" is taken, and the loop then tries
    // "-2", up to "-1000". ENOENT means the key file itself has gone.
    for (int n = 1; n <= 1000; ++n) {
        aside = path + ".damaged-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno == ENOENT) {
            aside.clear();
            return true;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without that rename: a new link, then the old name goes.
            if (::link(path.c_str(), aside.c_str()) == 0) return ::unlink(path.c_str()) == 0;
        }
        // Reached after a taken name on either path, which moves on to the next n; any other error
        // ends the search.
        if (errno != EEXIST) return false;
    }
    return false;
}

// write may store fewer bytes than asked, so the loop continues from where it stopped. EINTR is
// retried, and a result of 0 counts as failure so that the loop cannot spin.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

CWString ProgramConfigDirectory() {
    // XDG_CONFIG_HOME is used only when it is an absolute path. Otherwise $HOME/.config is used,
    // and with neither variable set the result is empty, which LoadKey reports as NoFolder.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return CWString();
    }
    // Trailing slashes are trimmed but a lone "/" is kept: "/home/u/cfg//" becomes
    // "/home/u/cfg/QuorvaneParlomi".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return CWString::FromUtf8(base) + u"/" + kConfigFolderName;
}

CWString DefaultKeyFilePath() {
    const CWString folder = ProgramConfigDirectory();
    if (folder.IsEmpty()) return CWString();
    return folder + u"/" + kKeyFileName;
}

ApiKeyProtector::ApiKeyProtector(CWString keyFilePath)
    : m_path(keyFilePath.IsEmpty() ? DefaultKeyFilePath() : std::move(keyFilePath)) {}

bool ApiKeyProtector::Fail(KeyFileProblem problem) {
    m_problem = problem;
    return false;
}

bool ApiKeyProtector::LoadKey(bool create, int attempts) {
    // Once a key is loaded, later calls neither touch the file nor change m_problem.
    if (m_key.size() == kKeyFileBytes) return true;
    // With no path, Open (create false) fails without recording a problem; only Protect reports
    // NoFolder.
    if (m_path.IsEmpty()) return create && Fail(KeyFileProblem::NoFolder);
    const std::string path = m_path.ToUtf8();
    TightenOwnFolder(FolderOf(path));

    // O_NOFOLLOW makes a link at the key's name fail to open. O_NONBLOCK keeps a FIFO planted
    // there from blocking the open, and the fstat below then rejects it as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return create && CreateKey(attempts);
        // A file where a folder of the path should be.
        if (errno == ENOTDIR) return create && Fail(KeyFileProblem::NoFolder);
        struct stat st {};
        // This classifies the failed open; a link or another user's file is reported as NotOurs
        // rather than Unreadable.
        if (::lstat(path.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid())) {
            return Fail(KeyFileProblem::NotOurs);
        }
        return Fail(KeyFileProblem::Unreadable);
    }
    // Checked on the file that was opened, so that nothing can be swapped in
    // between. Whoever else may read the key can open every value it protects.
    struct stat st {};
    KeyFileProblem problem = KeyFileProblem::None;
    if (::fstat(fd, &st) != 0) {
        problem = KeyFileProblem::Unreadable;
    } else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        problem = KeyFileProblem::NotOurs;
    } else if ((st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0) {
        problem = KeyFileProblem::TooOpen;
    }
    // One byte of room beyond the key size lets a longer file be seen: a 33-byte file reads 33
    // bytes, which is not 32, and is treated as damaged like a short one.
    uint8_t bytes[kKeyFileBytes + 1];
    size_t size = 0;
    while (problem == KeyFileProblem::None && size < sizeof bytes) {
        const ssize_t n = ::read(fd, bytes + size, sizeof bytes - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = KeyFileProblem::Unreadable;
        if (n <= 0) break;
        size += static_cast<size_t>(n);
    }
    ::close(fd);
    if (problem != KeyFileProblem::None) return Fail(problem);
    if (size == kKeyFileBytes) {
        m_key = CKorMem(bytes, kKeyFileBytes);
        return true;
    }

    // Ours, private, but no key: kept for whoever wants to look at it, and
    // replaced, since without a key file no new key can be stored.
    std::string aside;
    // The key file is set aside before CreateKey only while attempts remain. When SetAside finds
    // the file already gone, `aside` is empty, so no Damaged problem is recorded and the new key
    // is simply created.
    if (attempts <= 0 || !SetAside(path, aside)) return Fail(KeyFileProblem::NotCreated);
    if (!aside.empty()) {
        m_problem = KeyFileProblem::Damaged;
        m_setAside = CWString::FromUtf8(aside);
    }
    return CreateKey(attempts);
}

// Starting from LoadKey's default of 2, a lost race calls LoadKey(false, 1); if that file is
// damaged, CreateKey(1) runs, and a second lost race reaches LoadKey(false, 0), which then fails
// with NotCreated instead of looping.
bool ApiKeyProtector::CreateKey(int attempts) {
    const std::string path = m_path.ToUtf8();
    if (!MakePrivateFolder(FolderOf(path))) return Fail(KeyFileProblem::NoFolder);
    CKorMem key(kKeyFileBytes);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return Fail(KeyFileProblem::NotCreated);
    // Written under a temporary name and linked into place, so that a
    // half-written key never exists and two programs starting together end
    // up with the same key. The temporary is always a new file: a link
    // planted at its name is never followed.
    const std::string temp = TemporaryName(path, kKeyFileTemporaryForm, ::getpid());
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), kFlags, 0600);
    // The same pid can be left over from an earlier run. The stale name is removed and the
    // exclusive open is tried once more.
    if (fd < 0 && errno == EEXIST) {
        // Left by an earlier process with this id, or planted: only the name goes.
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), kFlags, 0600);
    }
    if (fd < 0) return Fail(KeyFileProblem::NotCreated);
    // fsync runs before the link so that the file appearing under the key's name already holds all
    // 32 bytes.
    const bool written = WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link refuses an existing target, unlike rename, so a key that another process linked first
    // is never replaced. errno is read at once, before unlink can change it.
    const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
    const bool lostRace = written && !linked && errno == EEXIST;
    ::unlink(temp.c_str());
    if (linked) {
        m_key = key;
        return true;
    }
    // Adopts the other process's key; create is false, so a vanished file does not start another
    // round of creation.
    if (lostRace) return LoadKey(false, attempts - 1);
    return Fail(KeyFileProblem::NotCreated);
}

// Nothing is encrypted for an empty key, and no key file is needed, so the empty key never causes
// a key file problem.
bool ApiKeyProtector::Protect(const CWString& key, CWString& stored) {
    stored.Clear();
    if (key.IsEmpty()) return true;
    if (!LoadKey(true)) return false;
    const CKorMem plain = Utf16LeBytes(key);
    // A key of 4 characters gives 8 plain bytes, 12 + 8 + 16 = 36 bytes in all, and 48 Base64
    // characters after the prefix.
    CKorMem out(kNonceBytes + plain.size() + kTagBytes);
    uint8_t* nonce = out.data();
    uint8_t* cipher = nonce + kNonceBytes;
    uint8_t* tag = cipher + plain.size();
    if (RAND_bytes(nonce, static_cast<int>(kNonceBytes)) != 1) return false;

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The cipher is set up first, then the 12-byte nonce length, and only then the key and nonce,
    // because the nonce length must be known before the nonce is given.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, m_key.data(), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), cipher, &len, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipher + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), tag) != 1) {
        return false;
    }
    stored = CWString(kProtectedKeyPrefix) + Base64Encode(out);
    return true;
}

ApiKeyProtector::OpenResult ApiKeyProtector::Open(const CWString& stored, CWString& key) {
    key.Clear();
    // A value without the prefix is passed through as the key, so settings written in clear text
    // keep working.
    if (!stored.StartsWith(kProtectedKeyPrefix)) {
        key = stored;
        return OpenResult::Clear;
    }
    const std::u16string_view body = stored.view().substr(std::u16string_view(kProtectedKeyPrefix).size());
    CKorMem bytes;
    if (!Base64Decode(body, bytes) || bytes.size() < kNonceBytes + kTagBytes) return OpenResult::Unopenable;
    const size_t cipherSize = bytes.size() - kNonceBytes - kTagBytes;
    // UTF-16LE text always has an even byte count, so an odd one is rejected before the key file
    // is even read.
    if (cipherSize % 2 != 0 || !LoadKey(false)) return OpenResult::Unopenable;
    const uint8_t* nonce = bytes.data();
    const uint8_t* cipher = nonce + kNonceBytes;
    uint8_t tag[kTagBytes];
    // The tag is copied out to a local buffer and handed to OpenSSL before the final step, which
    // checks it.
    std::copy(cipher + cipherSize, cipher + cipherSize + kTagBytes, tag);

    // The extra 16 bytes give the final decryption call room to write, although GCM writes nothing
    // more there.
    CKorMem plain(cipherSize + 16);
    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, m_key.data(), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), plain.data(), &len, cipher, static_cast<int>(cipherSize)) != 1) {
        return OpenResult::Unopenable;
    }
    total = len;
    // A wrong key file or any altered byte fails the tag check in EVP_DecryptFinal_ex. `key` then
    // stays empty, as it was cleared on entry.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain.data() + total, &len) != 1) {
        return OpenResult::Unopenable;
    }
    total += len;
    std::u16string text;
    text.reserve(static_cast<size_t>(total) / 2);
    // Each pair is read low byte first, mirroring Utf16LeBytes: 0x6B 0x00 gives u'k'.
    for (int i = 0; i + 1 < total; i += 2) {
        text.push_back(static_cast<char16_t>(plain[static_cast<size_t>(i)] | (plain[static_cast<size_t>(i) + 1] << 8)));
    }
    key = CWString(std::move(text));
    return OpenResult::Opened;
}

// Returns empty when there is no problem, so a caller can tell from the result whether there is
// anything to show.
CWString KeyFileProblemText(const ApiKeyProtector& protector) {
    constexpr std::u16string_view kNotSaved =
        u"\r\n\r\n本次运行中输入的API Key只在本次运行中使用，不会保存到设置文件。";
    const CWString& path = protector.KeyFilePath();
    CWString text;
    switch (protector.Problem()) {
        case KeyFileProblem::None:
            return CWString();
        case KeyFileProblem::NoFolder: {
            const std::string native = path.ToUtf8();
            // An empty key path means no config folder could be found; otherwise the folder the
            // key file would live in is shown.
            text = CWString(u"无法创建保存密钥文件的文件夹：\r\n") +
                   (path.IsEmpty() ? CWString(u"（没有设置 HOME 或 XDG_CONFIG_HOME）")
                                   : CWString::FromUtf8(FolderOf(native)));
            break;
        }
        case KeyFileProblem::NotOurs:
            text = CWString(u"密钥文件不属于当前用户，或不是普通文件，为安全起见不会使用：\r\n") + path;
            break;
        case KeyFileProblem::TooOpen:
            text = CWString(u"密钥文件可以被其他用户读取或修改，为安全起见不会使用：\r\n") + path +
                   u"\r\n\r\n请删除该文件，或将它的权限改为只有本人可以读写，然后重新启动程序。";
            break;
        case KeyFileProblem::Unreadable:
            text = CWString(u"密钥文件无法读取：\r\n") + path;
            break;
        case KeyFileProblem::NotCreated:
            text = CWString(u"密钥文件无法创建：\r\n") + path;
            break;
        case KeyFileProblem::Damaged:
            // A new key file was made: keys are saved again from now on.
            return CWString(u"密钥文件已损坏：\r\n") + path + u"\r\n\r\n原文件已改名保留为：\r\n" +
                   protector.SetAsidePath() + u"\r\n\r\n已生成新的密钥文件。以前保存的API Key无法再打开，请重新输入。";
    }
    // Every problem except Damaged adds the note that keys entered in this run are not saved,
    // because no key file could be had to protect them.
    return text + kNotSaved;
}

// Each 3 bytes become 4 characters. A tail of 1 byte gives 2 characters plus "==", and a tail of 2
// bytes gives 3 plus "=": 4 bytes encode as 8 characters.
CWString Base64Encode(const CKorMem& bytes) {
    std::u16string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out.push_back(kBase64Alphabet[(v >> shift) & 63]);
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = bytes[i] << 16;
        if (rest == 2) v |= bytes[i + 1] << 8;
        out.push_back(kBase64Alphabet[(v >> 18) & 63]);
        out.push_back(kBase64Alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : u'=');
        out.push_back(u'=');
    }
    return CWString(std::move(out));
}

bool Base64Decode(std::u16string_view text, CKorMem& bytes) {
    bytes.Clear();
    // Only padded Base64 is accepted, so the length must be a multiple of 4, and the empty text
    // decodes to no bytes.
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char16_t c = text[i + static_cast<size_t>(k)];
            // '=' counts only in the last group and only in its third or fourth place. A non-'='
            // character after a '=' returns false, so "ab=c" is refused.
            if (c == u'=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) return false;
            v[k] = Base64Value(c);
            if (v[k] < 0) return false;
        }
        const uint32_t word = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        bytes.AppendByte(static_cast<uint8_t>(word >> 16));
        // Each '=' drops one output byte: "QQ==" gives one byte and "QUI=" gives two.
        if (pad < 2) bytes.AppendByte(static_cast<uint8_t>(word >> 8));
        if (pad < 1) bytes.AppendByte(static_cast<uint8_t>(word));
    }
    return true;
}

}  // namespace rg_korlin_app
