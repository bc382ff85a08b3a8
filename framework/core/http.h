#pragma once
// The framework's HTTP access over one libcurl easy handle per object.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/arrays.h"
#include "framework/core/mem.h"
#include "framework/core/object.h"
#include "framework/core/wstring.h"

// What one transfer brought back.
class rg_WangYeFangWenXiangYingLei : public KorObject<rg_WangYeFangWenXiangYingLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_WangYeFangWenXiangYingLei";
    static constexpr auto KorMembers() {
        using R = rg_WangYeFangWenXiangYingLei;
        return std::make_tuple(&R::Body, &R::SetCookies, &R::HeaderLines, &R::Location, &R::RedirectCount,
                               &R::StatusCode, &R::TotalTimeMicroseconds, &R::ContentType, &R::ContentMd5,
                               &R::ContentEncoding, &R::ContentLength);
    }

    CKorMem Body;
    // One entry per Set-Cookie header, the value as sent.
    rg_WenBenShuZuLei SetCookies;
    // Every header line received, of every response of a redirect chain.
    rg_WenBenShuZuLei HeaderLines;
    CWString Location;
    int32_t RedirectCount = 0;
    int32_t StatusCode = 0;
    int64_t TotalTimeMicroseconds = 0;
    CWString ContentType;
    CWString ContentMd5;
    CWString ContentEncoding;
    int64_t ContentLength = 0;
};

// Servers of tests and benchmarks on the loopback address use certificates
// made for them: with a PEM text set here, transfers that start afterwards
// trust exactly these certificates instead of the system's store. An empty
// text (the default) restores the store. Nothing outside the program's own
// code can set it.
void SetTrustedCertificatesPem(std::string pem);

// The most HTTP redirects one transfer follows, as many as browsers allow: a
// transfer that is sent on once more fails. A redirect loop would otherwise
// send the same request, body and credentials included, without end.
inline constexpr int32_t kHttpRedirectLimit = 20;

// Method numbers of SendRequest; any other number means GET.
inline constexpr std::array<const char*, 9> TransferMethodTable = {"GET",    "POST",  "HEAD",    "PUT",  "OPTIONS",
                                                                   "DELETE", "TRACE", "CONNECT", "PATCH"};
const char* TransferMethodName(int32_t method);

// The HTTP access object: synchronous transfers over its own libcurl handle.
class rg_WangLaoFangWenLei : public KorObject<rg_WangLaoFangWenLei> {
public:
    static constexpr const char16_t* kClassName = u"rg_WangLaoFangWenLei";

    rg_WangLaoFangWenLei();
    // A copy gets a handle of its own at its first transfer.
    rg_WangLaoFangWenLei(const rg_WangLaoFangWenLei&);
    rg_WangLaoFangWenLei& operator=(const rg_WangLaoFangWenLei&);
    ~rg_WangLaoFangWenLei() override;

    // One synchronous transfer. An absent body sends none; a present body,
    // also an empty one, is the request body. An empty accept-encoding offers
    // every encoding libcurl can decode. An empty proxy address means no proxy
    // at all, whatever the environment says; timeoutMs <= 0 means none.
    // Only http and https are spoken, also after a redirect, and certificates
    // and host names are always verified. Returns whether the transfer
    // completed; a failed one leaves whatever was received in the response.
    // A request with a body goes out at most once per HTTP request of the
    // transfer: when a kept connection closes before any byte of the reply,
    // the transfer fails rather than sending the body again by itself.
    bool SendRequest(const CWString& url, int32_t method, const CKorMem& body, const rg_WenBenShuZuLei& headerLines,
                     const CWString& cookie, const CWString& acceptEncoding, const CWString& proxyAddress,
                     const CWString& proxyUser, const CWString& proxyPassword, int32_t timeoutMs,
                     rg_WangYeFangWenXiangYingLei& response);

    // While set (from any thread), a running transfer stops at libcurl's
    // next progress report, about once a second at the latest, and fails;
    // so does any transfer that starts.
    void SetAbandoned(bool on) { m_abandoned.store(on, std::memory_order_relaxed); }

    // The most that one transfer may hold, in bytes, of the body after its
    // content encoding is decoded; the header lines of every response of a
    // redirect chain are bounded by the same number apart from the body. A
    // transfer that would hold more of either stops there and fails. 0 (the
    // default) sets no bound. Set it between transfers.
    void SetHeldByteLimit(size_t bytes) { m_heldByteLimit = bytes; }
    size_t HeldByteLimit() const { return m_heldByteLimit; }

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    std::atomic<bool> m_abandoned{false};
    size_t m_heldByteLimit = 0;
};
