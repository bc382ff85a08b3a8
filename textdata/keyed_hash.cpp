/*
 * Computes KeyedHash as an 8-byte SipHash MAC, through OpenSSL's EVP_MAC interface, over the raw
 * bytes of a text. The 16-byte key is made once per process, and each thread keeps one keyed
 * context that it resets for every hash. When SipHash cannot be fetched or a step fails, the hash
 * falls back to std::hash over the same bytes. CountedTextEqual counts its calls per thread for
 * KeyedTableComparisons.
 */
#include "textdata/keyed_hash.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <array>
#include <cstring>
#include <functional>
#include <random>

namespace rg_Quorvane_MingLingJi {

namespace {

using Key = std::array<unsigned char, 16>;

const Key& ProcessKey() {
    // The key is built on first use; a function-local static is initialised exactly once, even
    // when threads race.
    static const Key key = [] {
        Key k{};
        if (RAND_bytes(k.data(), static_cast<int>(k.size())) != 1) {
            // Used only when RAND_bytes fails; each byte takes the low 8 bits of one draw.
            std::random_device device;
            for (unsigned char& b : k)
                b = static_cast<unsigned char>(device());
        }
        return k;
    }();
    return key;
}

// One keyed context per thread: initialising it again without a key puts
// back the state right after the key, which costs far less than a new one.
class ThreadMac {
public:
    ThreadMac() {
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
        if (!mac) return;
        m_ctx = EVP_MAC_CTX_new(mac);
        EVP_MAC_free(mac);
        // An output size of 8 bytes matches the uint64_t that Hash produces.
        size_t size = 8;
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
                                     OSSL_PARAM_construct_end()};
        // On failure the context is freed and left null, so every later Hash on this thread
        // returns false.
        if (m_ctx && EVP_MAC_init(m_ctx, ProcessKey().data(), ProcessKey().size(), params) != 1) {
            EVP_MAC_CTX_free(m_ctx);
            m_ctx = nullptr;
        }
    }
    ~ThreadMac() { EVP_MAC_CTX_free(m_ctx); }
    ThreadMac(const ThreadMac&) = delete;
    ThreadMac& operator=(const ThreadMac&) = delete;

    bool Hash(const void* data, size_t size, uint64_t& value) {
        unsigned char out[8];
        size_t written = 0;
        // Any failed step, or an output shorter than 8 bytes, makes HashBytes use the fallback.
        if (!m_ctx || EVP_MAC_init(m_ctx, nullptr, 0, nullptr) != 1 ||
            EVP_MAC_update(m_ctx, static_cast<const unsigned char*>(data), size) != 1 ||
            EVP_MAC_final(m_ctx, out, &written, sizeof out) != 1 || written != sizeof out) {
            return false;
        }
        // The bytes are taken in the machine's byte order.
        std::memcpy(&value, out, sizeof value);
        return true;
    }

private:
    EVP_MAC_CTX* m_ctx = nullptr;
};

uint64_t HashBytes(const void* data, size_t size) {
    // Built on each thread's first call and freed when that thread ends.
    thread_local ThreadMac mac;
    uint64_t value = 0;
    if (mac.Hash(data, size, value)) return value;
    // A library built without SipHash: the tables still work, unguarded.
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size));
}

}  // namespace

// The size is counted in bytes (two per UTF-16 unit). Equal texts hash alike within one process
// but not across processes.
uint64_t KeyedHash(std::u16string_view text) { return HashBytes(text.data(), text.size() * sizeof(char16_t)); }

namespace {

thread_local uint64_t tableComparisons = 0;

}  // namespace

bool CountedTextEqual::operator()(std::u16string_view a, std::u16string_view b) const {
    ++tableComparisons;
    return a == b;
}

uint64_t KeyedTableComparisons() { return tableComparisons; }

}  // namespace rg_Quorvane_MingLingJi
