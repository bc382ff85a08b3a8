#pragma once
// API keys as the settings file keeps them: never in clear text.
//
// A protected value is kProtectedKeyPrefix followed by the Base64 text of
// nonce (12 bytes), cipher text and tag (16 bytes) of AES-256-GCM over the
// key's UTF-16LE text. The 256-bit AES key is random and kept per user in its
// own key file (0600, in this program's 0700 folder under the user's XDG
// config folder), never in the settings file. A value without the prefix is
// a key that an older version wrote in clear text.

#include "framework/core/mem.h"
#include "framework/core/wstring.h"

namespace rg_korlin_app {

inline constexpr const char16_t* kProtectedKeyPrefix = u"QPGCM1:";
inline constexpr size_t kKeyFileBytes = 32;

// This program's folder under the user's XDG config folder
// ($XDG_CONFIG_HOME, else $HOME/.config), without a trailing "/"; empty
// when neither is set.
CWString ProgramConfigDirectory();
// The key file in that folder.
CWString DefaultKeyFilePath();

class ApiKeyProtector {
public:
    // Works with the key file at that path; an empty path takes the default.
    explicit ApiKeyProtector(CWString keyFilePath = CWString());

    // The stored form of a key; the empty key is stored as an empty text.
    // Creates the key file (and its folder) at the first use. False when no
    // key file can be had: `stored` is then left empty.
    bool Protect(const CWString& key, CWString& stored);

    enum class OpenResult {
        Clear,       // no prefix: the value is the key itself
        Opened,      // a protected value, opened
        Unopenable,  // protected, but not with this user's key, or damaged
    };
    // The key a stored value holds; empty unless Clear or Opened.
    OpenResult Open(const CWString& stored, CWString& key);

    const CWString& KeyFilePath() const { return m_path; }

private:
    // Reads the key file, or creates it when `create` and it is missing.
    bool LoadKey(bool create);

    CWString m_path;
    CKorMem m_key;
};

// Base64 (RFC 4648, with padding). Decoding refuses anything else.
CWString Base64Encode(const CKorMem& bytes);
bool Base64Decode(std::u16string_view text, CKorMem& bytes);

}  // namespace rg_korlin_app
