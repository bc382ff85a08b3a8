#pragma once
// Web access: one HTTP(S) request with the headers a browser would send, a
// compact proxy text, one repetition of an empty reply, decoding of the body
// and page-level redirects found in HTML. On the UI thread the transfer runs
// on a worker thread while the UI thread keeps dispatching window messages.

#include <atomic>
#include <cstdint>
#include <optional>

#include "framework/core/arrays.h"
#include "framework/core/http.h"
#include "framework/core/mem.h"
#include "framework/core/mutex.h"
#include "framework/core/object.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

inline constexpr int32_t PageRedirectDepthLimit = 5;
inline constexpr int32_t kMaxTransferAttempts = 2;
inline constexpr int32_t kPostTextTimeoutMs = 420000;
inline constexpr int32_t kFetchBytesTimeoutMs = 60000;
// The most that the body of one transfer may hold once decoded (its header
// lines are bounded apart by the same number): several times the longest
// real answer (a few hundred kilobytes, about a megabyte with every
// character escaped), and no more than the chat view lays out again within
// about a second when the window is resized (a compressed reply can inflate
// a thousandfold). A transfer that passes it fails like any other.
inline constexpr size_t kReplyByteLimit = size_t{3} << 20;

// The request handed to the worker thread.
class rg_QuorvaneWangYeQingQiuLei : public KorObject<rg_QuorvaneWangYeQingQiuLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneWangYeQingQiuLei";
    static constexpr auto KorMembers() {
        using R = rg_QuorvaneWangYeQingQiuLei;
        return std::make_tuple(&R::Url, &R::Body, &R::HeaderLines, &R::Cookie, &R::ProxyAddress, &R::ProxyUser,
                               &R::ProxyPassword, &R::TimeoutMs);
    }

    CWString Url;
    CKorMem Body = CKorMem::Null();
    rg_WenBenShuZuLei HeaderLines;
    CWString Cookie;
    CWString ProxyAddress;
    CWString ProxyUser;
    CWString ProxyPassword;
    int32_t TimeoutMs = 0;
};

// The web access object: browser-like HTTP(S) requests with decoded replies.
class rg_QuorvaneWangYeFangWenLei : public KorObject<rg_QuorvaneWangYeFangWenLei, rg_WangLaoFangWenLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_Quorvane_MingLingJi::rg_QuorvaneWangYeFangWenLei";
    // The done flag belongs to a running transfer; it is neither copied nor streamed.
    static constexpr auto KorMembers() {
        using W = rg_QuorvaneWangYeFangWenLei;
        return std::make_tuple(&W::ResponseCookieText, &W::RequestUrlText, &W::RequestBodyText,
                               &W::WantDownloadFileName, &W::DownloadFileName, &W::TransferLock, &W::StoredRequest,
                               &W::LastResponse);
    }

    rg_QuorvaneWangYeFangWenLei() { SetHeldByteLimit(kReplyByteLimit); }
    rg_QuorvaneWangYeFangWenLei(const rg_QuorvaneWangYeFangWenLei&) = delete;
    rg_QuorvaneWangYeFangWenLei& operator=(const rg_QuorvaneWangYeFangWenLei&) = delete;

    // Performs one request and returns the response body, converted to
    // UTF-16LE unless encodingNumber is -1 (see EncodingNumberToCharsetName;
    // 0 detects the charset). An absent body sends a GET, a present one (also
    // an empty one) a POST. referer and userAgent "-1" send none, empty ones
    // the request URL and DefaultUserAgent. charsetName receives the charset
    // the body was decoded from; rawBody, unless marked absent, a copy of the
    // undecoded body. Page-level redirects of HTML replies are followed while
    // depth is below PageRedirectDepthLimit. A transfer that failed (cut off,
    // timed out, more than kReplyByteLimit) counts as an empty reply, whatever
    // part of the body it had received.
    CKorMem Request(CKorMem& responseBytes, const CWString& url, const CKorMem& body, int32_t encodingNumber,
                    int32_t timeoutMs, const CWString& cookieText, const CWString& proxyText, const CWString& referer,
                    const CWString& contentType, const CWString& userAgent, const CWString& headersText,
                    CWString& charsetName, CKorMem& rawBody, bool followPageRedirects, int32_t depth);
    // As Request, with the body only in responseBytes: a caller that reads it
    // from there saves a copy of the whole reply, and one that hands the
    // request's body over saves copying that.
    void RequestInto(CKorMem& responseBytes, const CWString& url, CKorMem body, int32_t encodingNumber,
                     int32_t timeoutMs, const CWString& cookieText, const CWString& proxyText, const CWString& referer,
                     const CWString& contentType, const CWString& userAgent, const CWString& headersText,
                     CWString& charsetName, CKorMem& rawBody, bool followPageRedirects, int32_t depth);

    // Posts the text as UTF-8 and returns the reply decoded from UTF-8,
    // following page-level redirects; an absent text makes it a GET.
    CWString PostText(const CWString& url, const CWString& bodyText, const CWString& cookieText,
                      const CWString& proxyText, const CWString& referer, const CWString& contentType,
                      const CWString& userAgent, const CWString& headersText, CWString& charsetName, CKorMem& rawBody);
    // Sends the text in the ANSI code page and returns the raw reply.
    CKorMem FetchBytes(const CWString& url, const CWString& bodyText, const CWString& cookieText,
                       const CWString& proxyText, const CWString& referer, const CWString& contentType,
                       const CWString& userAgent, const CWString& headersText, CWString& charsetName, CKorMem& rawBody);

    // The worker's part: performs StoredRequest into LastResponse, then sets
    // RequestDoneFlag.
    void PerformStoredRequest();

    CWString ResponseCookieText;
    CWString RequestUrlText;
    CWString RequestBodyText;
    int32_t WantDownloadFileName = 0;
    CWString DownloadFileName;
    std::atomic<int32_t> RequestDoneFlag{0};
    rg_HuChiSuoLei TransferLock;
    rg_QuorvaneWangYeQingQiuLei StoredRequest;
    rg_WangYeFangWenXiangYingLei LastResponse;

private:
    // One transfer of the request; a failed one leaves the body empty.
    void SendStored(const rg_QuorvaneWangYeQingQiuLei& request, rg_WangYeFangWenXiangYingLei& response);
    // Makes the request StoredRequest, to be transferred; RequestBodyText
    // is read from its body by the encoding number with the first transfer.
    void StoreRequest(rg_QuorvaneWangYeQingQiuLei request, int32_t encodingNumber);
    void ReadStoredBodyText();
    // One transfer of StoredRequest.
    rg_WangYeFangWenXiangYingLei Transfer();
    rg_WangYeFangWenXiangYingLei TransferOnWorker();

    std::optional<int32_t> m_bodyTextEncoding;
};

// Thread entry of a transfer started on the UI thread.
int WebRequestThreadProc(rg_QuorvaneWangYeFangWenLei* object);

// 1 "GB2312", 2 "UTF-8", 3 "UTF-16", 4 "GBK", 5 "GB18030", 6 "BIG5", 7 and 8
// "BIG5-HKSCS"; any other number an empty text.
CWString EncodingNumberToCharsetName(int32_t number);

// Body bytes of a text: absent for an absent text; UTF-8 for mode 2, the ANSI
// code page for any other mode.
CKorMem TextToBodyBytes(const CWString& text, int32_t mode);

// The request URL after the fixes: "https:" before a leading "//", "http://"
// when there is no "://", and nothing after the first "#".
CWString FixRequestUrl(const CWString& url);

struct ProxySettings {
    CWString address;
    CWString user;
    CWString password;
};
// "IE" takes the user's system proxy (here the https_proxy / http_proxy
// environment); any other text is "address,user,password" by position.
// An address without "://" gets "http://".
ProxySettings ParseProxyText(const CWString& text);

}  // namespace rg_Quorvane_MingLingJi
