#include "framework/core/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/numbers.h"

namespace {

// libcurl's global state lives from program start to exit.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
};
const CurlGlobal g_curlGlobal;

// Connections, DNS results and TLS sessions of the transfers made on one
// thread, shared by every handle that transfers there. libcurl's connection
// cache must not be used by concurrent threads, so each thread keeps its own;
// the UI's transfers run on long-lived workers (one, unless transfers
// overlap) and so share it.
// A handle is attached only for the length of a transfer, so no handle holds
// the share when its thread ends and the share closes its connections.
class ThreadShare {
public:
    ThreadShare() : m_share(curl_share_init()) {
        if (!m_share) return;
        curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &ThreadShare::Lock);
        curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &ThreadShare::Unlock);
        curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~ThreadShare() {
        if (m_share) curl_share_cleanup(m_share);
    }
    ThreadShare(const ThreadShare&) = delete;
    ThreadShare& operator=(const ThreadShare&) = delete;

    CURLSH* get() const { return m_share; }

private:
    // libcurl takes these around every use of the shared data; with one
    // thread transferring through the share they are never contended.
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<ThreadShare*>(user)->m_locks[Slot(data)].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<ThreadShare*>(user)->m_locks[Slot(data)].unlock();
    }
    static size_t Slot(curl_lock_data data) {
        const auto slot = static_cast<size_t>(data);
        return slot < kSlots ? slot : 0;
    }

    static constexpr size_t kSlots = CURL_LOCK_DATA_LAST;
    CURLSH* m_share;
    std::array<std::mutex, kSlots> m_locks;
};

std::mutex g_trustedMutex;
std::string g_trustedPem;

std::string TrustedPem() {
    std::lock_guard<std::mutex> lock(g_trustedMutex);
    return g_trustedPem;
}

CURLSH* ThisThreadShare() {
    thread_local ThreadShare share;
    return share.get();
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

// What one transfer has taken in so far, shared by its callbacks.
struct TransferState {
    rg_WangYeFangWenXiangYingLei* response = nullptr;
    // Bytes held of the decoded body and, apart from it, of the header
    // lines; each may reach limit (0: no bound).
    size_t bodyHeld = 0;
    size_t headerHeld = 0;
    size_t limit = 0;
    bool sendsBody = false;
    // A request has gone out and no byte of its reply has come yet.
    bool awaitingReply = false;

    // Counts n more bytes into held; false when they would pass the limit.
    bool Take(size_t& held, size_t n) {
        awaitingReply = false;
        if (limit != 0 && n > limit - held) return false;
        held += n;
        return true;
    }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t n = size * count;
    if (!state->Take(state->bodyHeld, n)) return 0;
    CKorMem& body = state->response->Body;
    // Grown as a vector grows, but never past the bound: a bounded body
    // never has room for twice the bound.
    const size_t needed = body.size() + n;
    if (state->limit != 0 && needed > body.vec().capacity())
        body.Reserve(std::min(state->limit, std::max(needed, body.vec().capacity() * 2)));
    body.Append(data, n);
    return n;
}

// A header line's name and value, trimmed; false for a line without a colon.
bool SplitHeaderLine(const CWString& line, CWString& name, CWString& value) {
    const int colon = line.Find(u':');
    if (colon < 0) return false;
    name = line.Left(colon).Trimmed();
    value = line.Mid(colon + 1).Trimmed();
    return true;
}

constexpr int64_t kReservedBodyLimit = int64_t{16} << 20;

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t n = size * count;
    if (!state->Take(state->headerHeld, n)) return 0;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.empty()) return n;
    const CWString text = CWString::FromUtf8(line);
    // The body's announced length: it is then received into one block
    // instead of a growing one (a bound keeps a false length harmless).
    CWString name;
    CWString value;
    if (SplitHeaderLine(text, name, value) && name.EqualsNoCase(u"Content-Length")) {
        int64_t reserved = std::min<int64_t>(LeadingInteger64(value.view()), kReservedBodyLimit);
        if (state->limit != 0) reserved = std::min<int64_t>(reserved, static_cast<int64_t>(state->limit));
        if (reserved > 0) state->response->Body.Reserve(static_cast<size_t>(reserved));
    }
    state->response->HeaderLines.Add(text);
    return n;
}

// Called before each HTTP request of the transfer goes out. libcurl sends a
// request again by itself, on a fresh connection, when the kept connection
// it used closed before any byte of the reply came; a request with a body
// (a question) must not reach the service twice that way, so the transfer
// fails instead and the caller decides. A redirect or an authentication
// round follows a reply, so it passes.
int OnRequestReady(void* user, char*, char*, int, int) {
    auto* state = static_cast<TransferState*>(user);
    if (state->sendsBody && state->awaitingReply) return CURL_PREREQFUNC_ABORT;
    state->awaitingReply = true;
    return CURL_PREREQFUNC_OK;
}

int OnProgress(void* abandoned, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abandoned)->load(std::memory_order_relaxed) ? 1 : 0;
}

// Sets a text option; an empty text clears it.
void SetText(CURL* curl, CURLoption option, const CWString& text) {
    if (text.IsEmpty()) {
        curl_easy_setopt(curl, option, static_cast<const char*>(nullptr));
    } else {
        curl_easy_setopt(curl, option, text.ToUtf8().c_str());
    }
}

void ReadHeaderFields(rg_WangYeFangWenXiangYingLei& response) {
    CWString name;
    CWString value;
    for (const CWString& line : response.HeaderLines) {
        if (!SplitHeaderLine(line, name, value)) continue;
        if (name.EqualsNoCase(u"Set-Cookie")) {
            response.SetCookies.Add(value);
        } else if (name.EqualsNoCase(u"Location")) {
            response.Location = value;
        } else if (name.EqualsNoCase(u"Content-Type")) {
            response.ContentType = value;
        } else if (name.EqualsNoCase(u"Content-MD5")) {
            response.ContentMd5 = value;
        } else if (name.EqualsNoCase(u"Content-Encoding")) {
            response.ContentEncoding = value;
        } else if (name.EqualsNoCase(u"Content-Length")) {
            response.ContentLength = LeadingInteger64(value.view());
        }
    }
}

}  // namespace

void SetTrustedCertificatesPem(std::string pem) {
    std::lock_guard<std::mutex> lock(g_trustedMutex);
    g_trustedPem = std::move(pem);
}

const char* TransferMethodName(int32_t method) {
    if (method < 0 || method >= static_cast<int32_t>(TransferMethodTable.size())) return TransferMethodTable[0];
    return TransferMethodTable[static_cast<size_t>(method)];
}

namespace {

// Easy handles of objects that are gone, reset and kept for the next object:
// a question made by a fresh object then pays for no handle set-up. A reset
// handle keeps nothing of its requests: its options are the defaults, the
// cookie engine is never turned on, and connections, DNS results and TLS
// sessions live in the thread's share, not in the handle.
class SpareHandles {
public:
    // Never destroyed: an object destroyed late in the program's exit still
    // hands its handle back. The kept handles hold no connection.
    static SpareHandles& Instance() {
        static SpareHandles* spares = new SpareHandles;
        return *spares;
    }
    CURL* Take() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_handles.empty()) {
                CURL* curl = m_handles.back();
                m_handles.pop_back();
                return curl;
            }
        }
        return curl_easy_init();
    }
    void Give(CURL* curl) {
        curl_easy_reset(curl);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_handles.size() < kKept) {
                m_handles.push_back(curl);
                return;
            }
        }
        curl_easy_cleanup(curl);
    }
    SpareHandles(const SpareHandles&) = delete;
    SpareHandles& operator=(const SpareHandles&) = delete;

private:
    SpareHandles() = default;
    static constexpr size_t kKept = 8;
    std::mutex m_mutex;
    std::vector<CURL*> m_handles;
};

}  // namespace

struct rg_WangLaoFangWenLei::Handle {
    CURL* curl = nullptr;
    Handle() : curl(SpareHandles::Instance().Take()) {}
    ~Handle() {
        if (curl) SpareHandles::Instance().Give(curl);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

rg_WangLaoFangWenLei::rg_WangLaoFangWenLei() = default;
rg_WangLaoFangWenLei::rg_WangLaoFangWenLei(const rg_WangLaoFangWenLei& other)
    : KorObject(other), m_heldByteLimit(other.m_heldByteLimit) {}
rg_WangLaoFangWenLei& rg_WangLaoFangWenLei::operator=(const rg_WangLaoFangWenLei& other) {
    KorObject::operator=(other);
    m_heldByteLimit = other.m_heldByteLimit;
    return *this;
}
rg_WangLaoFangWenLei::~rg_WangLaoFangWenLei() = default;

bool rg_WangLaoFangWenLei::SendRequest(const CWString& url, int32_t method, const CKorMem& body,
                                       const rg_WenBenShuZuLei& headerLines, const CWString& cookie,
                                       const CWString& acceptEncoding, const CWString& proxyAddress,
                                       const CWString& proxyUser, const CWString& proxyPassword, int32_t timeoutMs,
                                       rg_WangYeFangWenXiangYingLei& response) {
    response.Reset();
    if (!m_handle) m_handle = std::make_unique<Handle>();
    CURL* curl = m_handle->curl;
    if (!curl) return false;
    // The handle keeps its connections, but no option of an earlier request.
    curl_easy_reset(curl);

    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");

    curl_easy_setopt(curl, CURLOPT_URL, url.ToUtf8().c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, TransferMethodName(method));

    SlistPtr headers;
    for (const CWString& line : headerLines) {
        curl_slist* grown = curl_slist_append(headers.get(), line.ToUtf8().c_str());
        if (!grown) return false;
        (void)headers.release();
        headers.reset(grown);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    SetText(curl, CURLOPT_COOKIE, cookie);

    if (body.IsNull()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    } else {
        // An empty body still goes out as one, with "Content-Length: 0": a
        // request without a length is refused or left waiting by some servers.
        static const char kNoBytes[1] = {0};
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS,
                         body.IsEmpty() ? kNoBytes : reinterpret_cast<const char*>(body.data()));
    }
    curl_easy_setopt(curl, CURLOPT_NOBODY, method == 2 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, acceptEncoding.ToUtf8().c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kHttpRedirectLimit));

    // An empty proxy text, not a cleared option: a cleared one lets the
    // environment's proxy variables in.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxyAddress.ToUtf8().c_str());
    SetText(curl, CURLOPT_PROXYUSERNAME, proxyUser);
    SetText(curl, CURLOPT_PROXYPASSWORD, proxyPassword);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs > 0 ? static_cast<long>(timeoutMs) : 0L);

    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    const std::string trusted = TrustedPem();
    if (!trusted.empty()) {
        curl_blob blob{const_cast<char*>(trusted.data()), trusted.size(), CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }

    TransferState state;
    state.response = &response;
    state.limit = m_heldByteLimit;
    state.sendsBody = !body.IsNull();
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &OnRequestReady);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, &state);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_abandoned);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    // A connection opened through a proxy with credentials carries them (a
    // tunnel is authorised once), and libcurl matches proxies by address
    // only: such a connection is neither reused nor kept.
    const bool proxyCredentials = !proxyUser.IsEmpty() || !proxyPassword.IsEmpty();
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, proxyCredentials ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, proxyCredentials ? 1L : 0L);

    curl_easy_setopt(curl, CURLOPT_SHARE, ThisThreadShare());
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_SHARE, static_cast<CURLSH*>(nullptr));

    ReadHeaderFields(response);
    long redirects = 0;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
    response.RedirectCount = static_cast<int32_t>(redirects);
    if (response.Location.IsEmpty()) {
        char* redirectUrl = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirectUrl) == CURLE_OK && redirectUrl) {
            response.Location = CWString::FromUtf8(redirectUrl);
        }
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.StatusCode = static_cast<int32_t>(status);
    curl_off_t total = 0;
    curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &total);
    response.TotalTimeMicroseconds = static_cast<int64_t>(total);

    // Nothing of the request may outlive it on the handle: the header list
    // and the copied secrets go with the next reset or the handle itself.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    return result == CURLE_OK;
}
