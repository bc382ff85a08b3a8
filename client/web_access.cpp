#include "client/web_access.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "client/page_redirect.h"
#include "framework/core/services.h"
#include "framework/core/split.h"
#include "textdata/charset.h"
#include "textdata/escapes.h"
#include "textdata/globals.h"
#include "textdata/paths.h"
#include "textdata/text_commands.h"

namespace rg_Quorvane_MingLingJi {

namespace {

// Wakes the waiting UI thread as soon as the worker is done, so a short
// transfer does not wait out a whole sleep. The worker holds its own
// reference: it never touches the web-access object after setting the flag.
struct DoneSignal {
    std::mutex mutex;
    std::condition_variable cv;
    void Notify() {
        { std::lock_guard<std::mutex> lock(mutex); }
        cv.notify_one();
    }
};

// Long-lived threads that run the transfers started on the UI thread, so a
// question pays for no thread start and its connection stays with the
// thread that made it. One is started on first use; another only when a
// transfer is started while every worker has one in hand (a handler run
// during a wait may start one). All are stopped and joined at exit.
class TransferWorkers {
public:
    static TransferWorkers& Instance() {
        static TransferWorkers workers;
        return workers;
    }

    // Hands the job to a worker; false when no thread could be started. The
    // caller reports Finished once it has seen the job done: a worker that
    // has just finished is not yet waiting again, and counting it busy until
    // then would start a thread (and a connection) for nothing.
    bool Run(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_inHand >= m_threads.size()) {
            try {
                m_threads.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        ++m_inHand;
        m_jobs.push_back(std::move(job));
        m_queued.fetch_add(1, std::memory_order_release);
        m_wake.notify_one();
        return true;
    }

    void Finished() {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_inHand;
    }

    ~TransferWorkers() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    TransferWorkers(const TransferWorkers&) = delete;
    TransferWorkers& operator=(const TransferWorkers&) = delete;

private:
    TransferWorkers() = default;

    void Serve() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty()) return;
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_queued.fetch_sub(1, std::memory_order_relaxed);
            lock.unlock();
            job();
            job = nullptr;
            // A question often follows the last one closely (a page redirect,
            // a retry of an empty reply): stay awake a moment rather than
            // pay for a wake-up.
            const auto until = std::chrono::steady_clock::now() + kLinger;
            while (m_queued.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
                std::this_thread::yield();
            }
            lock.lock();
        }
    }

    static constexpr std::chrono::microseconds kLinger{500};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::atomic<size_t> m_queued{0};
    std::vector<std::thread> m_threads;
    size_t m_inHand = 0;
    bool m_stop = false;
};

bool HoldsMarker(const CWString& text, std::u16string_view marker) { return text.Find(marker, 0, true) >= 0; }

rg_WenBenShuZuLei BuildHeaderLines(const CWString& headersText, const CWString& contentType, const CWString& userAgent,
                                   const CWString& referer, const CWString& requestUrl) {
    CWString text = headersText;
    if (!contentType.IsEmpty() && !HoldsMarker(text, u"Content-Type: ")) {
        text += u"\r\nContent-Type: " + contentType;
    }
    if (!HoldsMarker(text, u"User-Agent: ") && userAgent != u"-1") {
        text += u"\r\nUser-Agent: " + (userAgent.IsEmpty() ? DefaultUserAgent : userAgent);
    }
    const CWString refererValue = referer == u"-1" ? CWString() : referer.IsEmpty() ? requestUrl : referer;
    if (!refererValue.IsEmpty() && !HoldsMarker(text, u"Referer: ")) text += u"\r\nReferer: " + refererValue;
    return SplitText(text, u"\r\n", true, true);
}

CWString ReadBodyAsText(const CKorMem& body, int32_t encodingNumber) {
    if (encodingNumber == 2) return CWString::FromUtf8(body.AsStringView());
    if (encodingNumber != 1 && encodingNumber != 4) return Utf16LeBytesToText(body);
    CKorMem units = body;
    if (encodingNumber == 1) {
        AnsiBytesToUtf16(units);
    } else {
        SwapUtf16ByteOrder(units);
    }
    return Utf16LeBytesToText(units);
}

bool IsHttpUrl(const CWString& url) { return url.StartsWith(u"http://", true) || url.StartsWith(u"https://", true); }

// Only an HTML document can carry a page-level redirect: a chat service's
// JSON answer that merely quotes a meta refresh tag is an answer, not a
// redirect, even from a relay that labels it "text/html". The body decides,
// whatever the label: after blanks and a byte-order mark it opens with "<".
bool LooksLikeHtml(const CKorMem& body, bool utf16) {
    const size_t step = utf16 ? 2 : 1;
    for (size_t i = 0; i + step <= body.size(); i += step) {
        const char16_t c = utf16 ? char16_t(body[i] | (body[i + 1] << 8)) : char16_t(body[i]);
        if (c <= u' ' || c == u'\uFEFF') continue;
        return c == u'<';
    }
    return false;
}

// The caller's headers (and cookie) carry its credentials: they go on only to
// the same scheme, host and port.
bool SameOrigin(const CWString& a, const CWString& b) { return UrlHost(a, true).EqualsNoCase(UrlHost(b, true).view()); }

CWString FileNameFromHeaders(const rg_WenBenShuZuLei& headerLines) {
    CWString name;
    for (const CWString& line : headerLines) {
        if (!HoldsMarker(line, u"Content-Disposition:")) continue;
        int32_t from = 0;
        name = TextBetween(line, u"filename=\"", u"\"", from, true);
        if (name.IsEmpty()) {
            from = 0;
            name = TextBetween(line, u"filename='", u"'", from, true);
        }
        break;
    }
    if (!name.IsEmpty()) return name;
    for (const CWString& line : headerLines) {
        const int32_t at = line.Find(u"Location:", 0, true);
        if (at < 0) continue;
        name = FileNameFromPath(line.Mid(at + 9).Trimmed(), true);
        UrlDecodeText(name);
        break;
    }
    return name;
}

}  // namespace

CWString EncodingNumberToCharsetName(int32_t number) {
    switch (number) {
        case 1:
            return u"GB2312";
        case 2:
            return u"UTF-8";
        case 3:
            return u"UTF-16";
        case 4:
            return u"GBK";
        case 5:
            return u"GB18030";
        case 6:
            return u"BIG5";
        case 7:
        case 8:
            return u"BIG5-HKSCS";
        default:
            return CWString();
    }
}

CKorMem TextToBodyBytes(const CWString& text, int32_t mode) {
    if (text.IsNull()) return CKorMem::Null();
    if (mode == 2) return CKorMem::FromString(text.ToUtf8());
    CKorMem bytes = TextToUtf16LeBytes(text.view());
    Utf16BytesToAnsi(bytes);
    return bytes;
}

CWString FixRequestUrl(const CWString& url) {
    CWString fixed = url;
    if (fixed.StartsWith(u"//")) fixed = u"https:" + fixed;
    if (fixed.Find(u"://") < 0) fixed = u"http://" + fixed;
    const int32_t hash = fixed.Find(u'#');
    if (hash >= 0) fixed = fixed.Left(hash + 1);
    return fixed;
}

ProxySettings ParseProxyText(const CWString& text) {
    ProxySettings proxy;
    if (text == u"IE") {
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy"}) {
            const char* value = std::getenv(name);
            if (value && *value) {
                proxy.address = CWString::FromUtf8(value).Trimmed();
                break;
            }
        }
    } else {
        // By position, so an empty user never turns the password into the user.
        const rg_WenBenShuZuLei pieces = SplitText(text, u",", true, false);
        if (pieces.GetCount() > 0) proxy.address = pieces[0];
        if (pieces.GetCount() > 1) proxy.user = pieces[1];
        if (pieces.GetCount() > 2) proxy.password = pieces[2];
    }
    if (!proxy.address.IsEmpty() && proxy.address.Find(u"://") < 0) proxy.address = u"http://" + proxy.address;
    return proxy;
}

int WebRequestThreadProc(rg_QuorvaneWangYeFangWenLei* object) {
    object->PerformStoredRequest();
    return 0;
}

void rg_QuorvaneWangYeFangWenLei::SendStored(const rg_QuorvaneWangYeQingQiuLei& r,
                                             rg_WangYeFangWenXiangYingLei& response) {
    const bool completed = SendRequest(r.Url, r.Body.IsNull() ? 0 : 1, r.Body, r.HeaderLines, r.Cookie, CWString(),
                                       r.ProxyAddress, r.ProxyUser, r.ProxyPassword, r.TimeoutMs, response);
    // Part of a body is not a reply: a cut-off answer would read as a whole one.
    if (!completed) response.Body = CKorMem();
}

void rg_QuorvaneWangYeFangWenLei::PerformStoredRequest() {
    ReadStoredBodyText();
    SendStored(StoredRequest, LastResponse);
    RequestDoneFlag.store(1, std::memory_order_release);
}

void rg_QuorvaneWangYeFangWenLei::ReadStoredBodyText() {
    if (!m_bodyTextEncoding) return;
    RequestBodyText = ReadBodyAsText(StoredRequest.Body, *m_bodyTextEncoding);
    m_bodyTextEncoding.reset();
}

void rg_QuorvaneWangYeFangWenLei::StoreRequest(rg_QuorvaneWangYeQingQiuLei request, int32_t encodingNumber) {
    std::lock_guard<rg_HuChiSuoLei> guard(TransferLock);
    // The body, megabytes with a long conversation, is handed over, not copied.
    CKorMem body = std::move(request.Body);
    request.Body = CKorMem::Null();
    StoredRequest.AssignFrom(request);
    StoredRequest.Body = std::move(body);
    // Reading it as text takes as long as copying it twice: the transfer's
    // worker does that, not the UI thread.
    RequestBodyText = CWString();
    if (!StoredRequest.Body.IsEmpty()) m_bodyTextEncoding = encodingNumber;
}

rg_WangYeFangWenXiangYingLei rg_QuorvaneWangYeFangWenLei::TransferOnWorker() {
    std::lock_guard<rg_HuChiSuoLei> guard(TransferLock);
    // Once the program is quitting no transfer starts, and a running one is
    // abandoned: its reply would reach a window that is gone, and the
    // program must not wait minutes for it.
    if (services::MessagePump().QuitRequested()) return rg_WangYeFangWenXiangYingLei();
    SetAbandoned(false);
    RequestDoneFlag.store(0, std::memory_order_relaxed);

    auto signal = std::make_shared<DoneSignal>();
    const bool started = TransferWorkers::Instance().Run([this, signal] {
        WebRequestThreadProc(this);
        signal->Notify();
    });
    if (!started) PerformStoredRequest();

    // The worker uses this object until it sets the done flag, so even an
    // abandoned transfer is waited for; it ends within about a second.
    bool dispatching = true;
    bool firstRound = true;
    while (RequestDoneFlag.load(std::memory_order_acquire) == 0) {
        if (dispatching) {
            IMessagePump& pump = services::MessagePump();
            if (pump.QuitRequested()) {
                dispatching = false;
                SetAbandoned(true);
            } else {
                pump.ProcessPendingMessages();
            }
        }
        if (firstRound) {
            // A short transfer on a kept connection is done within a fraction
            // of a millisecond: watch the flag that long before sleeping.
            firstRound = false;
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
            while (RequestDoneFlag.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
                std::this_thread::yield();
            }
            if (RequestDoneFlag.load(std::memory_order_acquire) != 0) break;
        }
        std::unique_lock<std::mutex> lock(signal->mutex);
        signal->cv.wait_for(lock, std::chrono::milliseconds(1),
                            [this] { return RequestDoneFlag.load(std::memory_order_acquire) != 0; });
    }
    if (started) TransferWorkers::Instance().Finished();
    // The body is handed over, not copied: a reply may be megabytes,
    // and this object lives on while its caller reads the reply.
    CKorMem body = std::move(LastResponse.Body);
    LastResponse.Body = CKorMem();
    rg_WangYeFangWenXiangYingLei response = LastResponse;
    response.Body = std::move(body);
    return response;
}

rg_WangYeFangWenXiangYingLei rg_QuorvaneWangYeFangWenLei::Transfer() {
    if (services::IsUiThread()) return TransferOnWorker();
    rg_WangYeFangWenXiangYingLei response;
    SendStored(StoredRequest, response);
    return response;
}

CKorMem rg_QuorvaneWangYeFangWenLei::Request(CKorMem& responseBytes, const CWString& url, const CKorMem& body,
                                             int32_t encodingNumber, int32_t timeoutMs, const CWString& cookieText,
                                             const CWString& proxyText, const CWString& referer,
                                             const CWString& contentType, const CWString& userAgent,
                                             const CWString& headersText, CWString& charsetName, CKorMem& rawBody,
                                             bool followPageRedirects, int32_t depth) {
    RequestInto(responseBytes, url, body, encodingNumber, timeoutMs, cookieText, proxyText, referer, contentType,
                userAgent, headersText, charsetName, rawBody, followPageRedirects, depth);
    return responseBytes;
}

void rg_QuorvaneWangYeFangWenLei::RequestInto(CKorMem& responseBytes, const CWString& url, CKorMem body,
                                              int32_t encodingNumber, int32_t timeoutMs, const CWString& cookieText,
                                              const CWString& proxyText, const CWString& referer,
                                              const CWString& contentType, const CWString& userAgent,
                                              const CWString& headersText, CWString& charsetName, CKorMem& rawBody,
                                              bool followPageRedirects, int32_t depth) {
    const CWString requestUrl = FixRequestUrl(url);
    RequestUrlText = requestUrl;

    const ProxySettings proxy = ParseProxyText(proxyText);
    rg_QuorvaneWangYeQingQiuLei request;
    request.Url = requestUrl;
    request.Body = std::move(body);
    request.HeaderLines = BuildHeaderLines(headersText, contentType, userAgent, referer, requestUrl);
    request.Cookie = cookieText;
    request.ProxyAddress = proxy.address;
    request.ProxyUser = proxy.user;
    request.ProxyPassword = proxy.password;
    request.TimeoutMs = timeoutMs > 0 ? timeoutMs : 0;

    StoreRequest(std::move(request), encodingNumber);

    rg_WangYeFangWenXiangYingLei response;
    for (int32_t attempt = 0; attempt < kMaxTransferAttempts; ++attempt) {
        response = Transfer();
        if (!response.Body.IsEmpty()) break;
    }
    // Off the UI thread, or when no transfer started, the body is read here.
    ReadStoredBodyText();

    CWString separator = u"; ";
    ResponseCookieText = JoinTexts(response.SetCookies, separator);
    if (!rawBody.IsNull()) rawBody = response.Body;

    CKorMem decoded = std::move(response.Body);
    if (encodingNumber != -1) {
        int32_t bomLength = 0;
        CWString charset = encodingNumber == 0 ? DetectBytesCharset(decoded, true, bomLength)
                                               : EncodingNumberToCharsetName(encodingNumber);
        charsetName = charset;
        CWString upper = charset;
        upper.MakeUpperAscii();
        if (upper == u"UTF-16" || upper == u"UTF-16LE") {
            if (bomLength > 0) decoded = BytesMid(decoded, bomLength, decoded.GetSize());
        } else {
            CWString target = u"UTF-16";
            ConvertTextCharset(decoded, charset, target, bomLength);
        }
    }

    if (followPageRedirects && depth < PageRedirectDepthLimit && LooksLikeHtml(decoded, encodingNumber != -1)) {
        CKorMem units = decoded;
        if (encodingNumber == -1) AnsiBytesToUtf16(units);
        const CWString found = FindPageRedirect(Utf16LeBytesToText(units), url);
        const CWString target = found.IsEmpty() ? CWString() : FixRequestUrl(found);
        if (IsHttpUrl(target)) {
            const bool sameOrigin = SameOrigin(target, requestUrl);
            RequestInto(responseBytes, target, StoredRequest.Body, encodingNumber, timeoutMs,
                        sameOrigin ? cookieText : CWString(), proxyText, referer, contentType, userAgent,
                        sameOrigin ? headersText : CWString(), charsetName, rawBody, followPageRedirects, depth + 1);
            return;
        }
    }

    if (WantDownloadFileName != 0) DownloadFileName = FileNameFromHeaders(response.HeaderLines);
    responseBytes = std::move(decoded);
}

CWString rg_QuorvaneWangYeFangWenLei::PostText(const CWString& url, const CWString& bodyText,
                                               const CWString& cookieText, const CWString& proxyText,
                                               const CWString& referer, const CWString& contentType,
                                               const CWString& userAgent, const CWString& headersText,
                                               CWString& charsetName, CKorMem& rawBody) {
    CKorMem response;
    RequestInto(response, url, TextToBodyBytes(bodyText, 2), 2, kPostTextTimeoutMs, cookieText, proxyText, referer,
                contentType, userAgent, headersText, charsetName, rawBody, true, 0);
    return Utf16LeBytesToText(response);
}

CKorMem rg_QuorvaneWangYeFangWenLei::FetchBytes(const CWString& url, const CWString& bodyText,
                                                const CWString& cookieText, const CWString& proxyText,
                                                const CWString& referer, const CWString& contentType,
                                                const CWString& userAgent, const CWString& headersText,
                                                CWString& charsetName, CKorMem& rawBody) {
    CKorMem response;
    RequestInto(response, url, TextToBodyBytes(bodyText, 0), -1, kFetchBytesTimeoutMs, cookieText, proxyText, referer,
                contentType, userAgent, headersText, charsetName, rawBody, false, 0);
    return response;
}

}  // namespace rg_Quorvane_MingLingJi
