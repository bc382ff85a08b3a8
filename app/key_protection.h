#pragma once
// API keys as the settings file keeps them: never in clear text.
//
// A protected value is kProtectedKeyPrefix followed by the Base64 text of
// nonce (12 bytes), cipher text and tag (16 bytes) of AES-256-GCM over the
// key's UTF-16LE text. The 256-bit AES key is random and kept per user in its
// own key file (0600, in this program's 0700 folder under the user's XDG
// config folder), never in the settings file. A value without the prefix is
// a key that an older version wrote in clear text.

#include "framework/core/files.h"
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
// The form of the temporary a new key is written under before it is linked
// into place.
inline constexpr TemporaryNameForm kKeyFileTemporaryForm = TemporaryNameForm::Pid;

// Why no usable key file could be had.
enum class KeyFileProblem {
    None,
    NoFolder,    // the folder for it cannot be made (or there is no config folder)
    NotOurs,     // another user's file, or no regular file (a link, a folder)
    TooOpen,     // group or others may read or write it
    Unreadable,  // ours and private, but it cannot be read
    Damaged,     // ours but not a key: kept aside (SetAsidePath) and a new one made
    NotCreated,  // a new one could not be written
};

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
    // The last problem met with the key file; stays set for the object's life.
    KeyFileProblem Problem() const { return m_problem; }
    // Where a damaged key file was kept aside.
    const CWString& SetAsidePath() const { return m_setAside; }

private:
    // Reads the key file, or creates it when `create` and it is missing. A
    // key file is used only when it is a regular file of this user that no
    // one else may read or write; a damaged one is kept aside and replaced.
    bool LoadKey(bool create, int attempts = 2);
    // Makes a new key file; `attempts` bounds the retries after another
    // program made one at the same moment.
    bool CreateKey(int attempts);
    bool Fail(KeyFileProblem problem);

    CWString m_path;
    CKorMem m_key;
    KeyFileProblem m_problem = KeyFileProblem::None;
    CWString m_setAside;
};

// The message that says why no usable key file could be had.
CWString KeyFileProblemText(const ApiKeyProtector& protector);

// Base64 (RFC 4648, with padding). Decoding refuses anything else.
CWString Base64Encode(const CKorMem& bytes);
bool Base64Decode(std::u16string_view text, CKorMem& bytes);

}  // namespace rg_korlin_app
