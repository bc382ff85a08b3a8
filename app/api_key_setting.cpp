#include "app/api_key_setting.h"

namespace rg_korlin_app {

CWString ApiKeySetting::Loaded(const CWString& stored, ApiKeyProtector& protector) {
    CWString key;
    const ApiKeyProtector::OpenResult result = protector.Open(stored, key);
    m_known = true;
    m_stored = stored;
    m_key = key;
    m_unopenable = result == ApiKeyProtector::OpenResult::Unopenable;
    // A clear-text key is protected at the next save; the empty text has
    // nothing to protect.
    m_reusable = result != ApiKeyProtector::OpenResult::Clear || stored.IsEmpty();
    return key;
}

CWString ApiKeySetting::ToStore(const CWString& key, ApiKeyProtector& protector) {
    if (m_known && m_reusable && key == m_key) return m_stored;
    CWString stored;
    if (!protector.Protect(key, stored)) {
        // Without a key file: an unchanged value stays as the file has it (no
        // new exposure, no lost key); a new key is not stored at all.
        if (m_known && (m_reusable || key == m_key)) return m_stored;
        return CWString();
    }
    m_known = true;
    m_stored = stored;
    m_key = key;
    m_reusable = true;
    m_unopenable = false;
    return stored;
}

}  // namespace rg_korlin_app
