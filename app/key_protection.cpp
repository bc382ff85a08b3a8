#include "app/key_protection.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/core/files.h"

namespace rg_korlin_app {

namespace {

constexpr const char16_t* kConfigFolderName = u"QuorvaneParlomi";
constexpr const char16_t* kKeyFileName = u"api-keys.key";
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c - u'A';
    if (c >= u'a' && c <= u'z') return c - u'a' + 26;
    if (c >= u'0' && c <= u'9') return c - u'0' + 52;
    if (c == u'+') return 62;
    if (c == u'/') return 63;
    return -1;
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

CKorMem Utf16LeBytes(const CWString& text) {
    CKorMem bytes;
    bytes.Reserve(static_cast<size_t>(text.GetLength()) * 2);
    for (char16_t c : text.view()) {
        bytes.AppendByte(static_cast<uint8_t>(c & 0xFF));
        bytes.AppendByte(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// Creates the folder and any missing parent, each 0700.
bool MakePrivateFolder(const std::string& folder) {
    const size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        struct stat parent {};
        if (::stat(folder.substr(0, slash).c_str(), &parent) != 0 && !MakePrivateFolder(folder.substr(0, slash))) {
            return false;
        }
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if ((st.st_mode & 0077) != 0 && st.st_uid == ::getuid()) ::chmod(folder.c_str(), 0700);
    return true;
}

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
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return CWString();
    }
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

bool ApiKeyProtector::LoadKey(bool create) {
    if (m_key.size() == kKeyFileBytes) return true;
    if (m_path.IsEmpty()) return false;
    CKorMem bytes;
    const FileReadStatus status = ReadFileBytes(m_path, bytes);
    if (status == FileReadStatus::Ok) {
        if (bytes.size() != kKeyFileBytes) return false;
        // A key file that others may read is made private again.
        struct stat st {};
        const std::string path = m_path.ToUtf8();
        if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0077) != 0 && st.st_uid == ::getuid()) {
            ::chmod(path.c_str(), 0600);
        }
        m_key = bytes;
        return true;
    }
    if (status != FileReadStatus::Missing || !create) return false;

    const std::string path = m_path.ToUtf8();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || !MakePrivateFolder(path.substr(0, slash))) return false;
    CKorMem key(kKeyFileBytes);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return false;
    // Written under a temporary name and linked into place, so that a
    // half-written key never exists and two programs starting together end
    // up with the same key.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
    const bool lostRace = written && !linked && errno == EEXIST;
    ::unlink(temp.c_str());
    if (linked) {
        m_key = key;
        return true;
    }
    return lostRace && LoadKey(false);
}

bool ApiKeyProtector::Protect(const CWString& key, CWString& stored) {
    stored.Clear();
    if (key.IsEmpty()) return true;
    if (!LoadKey(true)) return false;
    const CKorMem plain = Utf16LeBytes(key);
    CKorMem out(kNonceBytes + plain.size() + kTagBytes);
    uint8_t* nonce = out.data();
    uint8_t* cipher = nonce + kNonceBytes;
    uint8_t* tag = cipher + plain.size();
    if (RAND_bytes(nonce, static_cast<int>(kNonceBytes)) != 1) return false;

    CipherContext ctx(EVP_CIPHER_CTX_new());
    int len = 0;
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
    if (!stored.StartsWith(kProtectedKeyPrefix)) {
        key = stored;
        return OpenResult::Clear;
    }
    const std::u16string_view body = stored.view().substr(std::u16string_view(kProtectedKeyPrefix).size());
    CKorMem bytes;
    if (!Base64Decode(body, bytes) || bytes.size() < kNonceBytes + kTagBytes) return OpenResult::Unopenable;
    const size_t cipherSize = bytes.size() - kNonceBytes - kTagBytes;
    if (cipherSize % 2 != 0 || !LoadKey(false)) return OpenResult::Unopenable;
    const uint8_t* nonce = bytes.data();
    const uint8_t* cipher = nonce + kNonceBytes;
    uint8_t tag[kTagBytes];
    std::copy(cipher + cipherSize, cipher + cipherSize + kTagBytes, tag);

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
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain.data() + total, &len) != 1) {
        return OpenResult::Unopenable;
    }
    total += len;
    std::u16string text;
    text.reserve(static_cast<size_t>(total) / 2);
    for (int i = 0; i + 1 < total; i += 2) {
        text.push_back(static_cast<char16_t>(plain[static_cast<size_t>(i)] | (plain[static_cast<size_t>(i) + 1] << 8)));
    }
    key = CWString(std::move(text));
    return OpenResult::Opened;
}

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
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char16_t c = text[i + static_cast<size_t>(k)];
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
        if (pad < 2) bytes.AppendByte(static_cast<uint8_t>(word >> 8));
        if (pad < 1) bytes.AppendByte(static_cast<uint8_t>(word));
    }
    return true;
}

}  // namespace rg_korlin_app
