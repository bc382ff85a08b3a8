#pragma once
// One API key setting of the main window: what was read from the settings
// file and what goes back into it.
//
// An unchanged key is written back as the very text that was read, so that
// an unchanged file stays unchanged; a changed key, or one read in clear
// text, is protected anew. A value that cannot be opened shows an empty key
// and is written back as it stands until the user enters a key. No key is
// ever newly written in clear text: when a key cannot be protected, the text
// read for it is written back (or an empty text for a key not read).

#include "app/key_protection.h"
#include "framework/core/wstring.h"

namespace rg_korlin_app {

class ApiKeySetting {
public:
    // The stored value as read; returns the key the edit box shows.
    CWString Loaded(const CWString& stored, ApiKeyProtector& protector);
    // The value to store for the key the edit box holds now.
    CWString ToStore(const CWString& key, ApiKeyProtector& protector);

    // The last value read could not be opened.
    bool Unopenable() const { return m_unopenable; }

private:
    bool m_known = false;
    // The text read or last stored, and the key it stands for.
    CWString m_stored;
    CWString m_key;
    // m_stored may be written again for m_key as it stands.
    bool m_reusable = false;
    bool m_unopenable = false;
};

}  // namespace rg_korlin_app
