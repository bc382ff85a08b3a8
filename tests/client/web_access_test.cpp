/*
 * Drives rg_QuorvaneWangYeFangWenLei against local HTTP servers and checks both each request on
 * the wire and how each reply is handled. The tests cover header assembly, choosing the method by
 * body, decoding by encoding number, one repeat of an empty or failed transfer, the reply byte
 * bound, page-level redirects, cookie and download-name capture, and dispatching on the UI thread
 * while waiting. Call packs Request's long argument list, Result holds its outputs, and Reply and
 * MetaRefreshTo build raw replies and pages. Server request logs accumulate across calls, so
 * counts are checked as running totals.
 */
#include "client/web_access.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/client/counted_allocations.h"
#include "tests/support/environment.h"
#include "tests/support/fakes.h"
#include "tests/support/loopback.h"
#include "textdata/charset.h"
#include "textdata/globals.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

// The arguments of Request, with the values most callers pass.
struct Call {
    std::string url;
    // A null body sends a GET; any non-null body, even an empty one, sends a POST.
    CKorMem body = CKorMem::Null();
    // With 2 the reply is decoded as UTF-8 text; -1 leaves the bytes as received.
    int32_t encoding = 2;
    int32_t timeoutMs = 5000;
    CWString cookie;
    CWString proxy;
    // "-1" sends no Referer, while an empty referer sends the request URL as Referer.
    CWString referer = u"-1";
    CWString contentType;
    CWString userAgent;
    CWString headers;
    // Lets a meta-refresh page lead to further requests.
    bool follow = true;
};

struct Result {
    CKorMem bytes;
    // Starts as "untouched" so a test can tell whether Request wrote the charset at all.
    CWString charset = u"untouched";
    CKorMem raw;
    // Reads the bytes as UTF-16 little-endian units, so the pair 2D 4E gives U+4E2D. Halving the
    // size drops an odd last byte.
    CWString Text() const {
        std::u16string units(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return CWString(units);
    }
};

// Passes the Call in Request's argument order, with the charset and raw outputs written straight
// into the Result.
Result Perform(rg_QuorvaneWangYeFangWenLei& web, const Call& c) {
    Result r;
    CKorMem out;
    r.bytes = web.Request(out, CWString::FromUtf8(c.url), c.body, c.encoding, c.timeoutMs, c.cookie, c.proxy, c.referer,
                          c.contentType, c.userAgent, c.headers, r.charset, r.raw, c.follow, 0);
    // Request fills out and returns the same bytes; this holds for every call made through here.
    EXPECT_EQ(out, r.bytes);
    return r;
}

// A fresh object per call, so nothing set by an earlier request carries over.
Result Perform(const Call& c) {
    rg_QuorvaneWangYeFangWenLei web;
    return Perform(web, c);
}

// Builds a complete 200 reply whose Content-Length is the body size, so Reply("ok") announces 2.
// Each line of extraHeaders must end in \r\n, because the text is pasted in before Connection:
// close.
std::string Reply(const std::string& body, const std::string& type = "text/plain",
                  const std::string& extraHeaders = "") {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extraHeaders + "Connection: close\r\n\r\n" + body;
}

// A page whose meta refresh points at target with no delay; target may be a path or a full URL.
std::string MetaRefreshTo(const std::string& target) {
    return "<html><head><meta http-equiv=\"refresh\" content=\"0; URL=" + target +
           "\"></head><body>moved</body></html>";
}

// Lower-case hex without leading zeros, for chunk-size lines: 255 gives "ff", and the do-while
// makes 0 give "0".
std::string ToHex(size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    do {
        hex.insert(hex.begin(), kDigits[n % 16]);
        n /= 16;
    } while (n != 0);
    return hex;
}

// Counts the requests a handler has seen; a test waits for a number of them
// rather than for a while (the bound is only a guard against a hang).
class Arrivals {
public:
    void Add() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_count;
        }
        // Notifying after the lock is released lets a woken waiter take the mutex at once.
        m_cv.notify_all();
    }
    // Returns false if the bound passes before count arrivals. The predicate also covers arrivals
    // counted before the wait began.
    bool WaitFor(size_t count, std::chrono::seconds bound = std::chrono::seconds(30)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, bound, [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    size_t m_count = 0;
};

size_t IndexOfHeader(const std::vector<std::string>& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i) {
        // rfind from position 0 is a starts-with test. The match is case-sensitive and returns the
        // first matching line, or npos.
        if (lines[i].rfind(prefix, 0) == 0) return i;
    }
    return std::string::npos;
}

// Counts lines whose lower-cased start equals lowerName, which must already be lower case. A
// trailing colon in lowerName limits the match to that exact name; without one, a longer name
// beginning the same way also counts. Lines shorter than the name never match.
size_t CountHeader(const std::vector<std::string>& lines, const std::string& lowerName) {
    size_t n = 0;
    for (const std::string& line : lines) {
        std::string lower = line.substr(0, lowerName.size());
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (lower == lowerName) ++n;
    }
    return n;
}

}  // namespace

TEST(WebAccess, UrlFixes) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // Per the cases, a leading // gets https and a bare host gets http. Everything after the first
    // # is dropped, while the # itself stays.
    const Case cases[] = {
        {u"//h.example/p", u"https://h.example/p"}, {u"h.example/p", u"http://h.example/p"},
        {u"http://h/p#frag", u"http://h/p#"},       {u"h/p?q=1#a#b", u"http://h/p?q=1#"},
        {u"https://h/p", u"https://h/p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixRequestUrl(c.in), c.out) << CWString(c.in).ToUtf8();
}

TEST(WebAccess, ProxyTextIsSplitByPosition) {
    struct Case {
        const char16_t* text;
        const char16_t* address;
        const char16_t* user;
        const char16_t* password;
    };
    const Case cases[] = {
        {u"", u"", u"", u""},
        {u"10.0.0.1:3128, alice , secret", u"http://10.0.0.1:3128", u"alice", u"secret"},
        {u"host:1,,secret", u"http://host:1", u"", u"secret"},
        {u"socks5://host:1", u"socks5://host:1", u"", u""},
        {u",user,pw", u"", u"user", u"pw"},
    };
    for (const Case& c : cases) {
        const ProxySettings p = ParseProxyText(c.text);
        EXPECT_EQ(p.address, c.address) << CWString(c.text).ToUtf8();
        EXPECT_EQ(p.user, c.user);
        EXPECT_EQ(p.password, c.password);
    }

    EnvGuard https("https_proxy", "proxy.example:8080");
    EnvGuard upper("HTTPS_PROXY", nullptr);
    EXPECT_EQ(ParseProxyText(u"IE").address, u"http://proxy.example:8080");
    // With https_proxy and http_proxy passed nullptr, IE yields no address.
    EnvGuard none("https_proxy", nullptr);
    EnvGuard http("http_proxy", nullptr);
    EXPECT_EQ(ParseProxyText(u"IE").address, u"");
    EXPECT_EQ(ParseProxyText(u"ie").address, u"http://ie") << "only \"IE\" exactly means the system proxy";
}

TEST(WebAccess, HeaderAssembly) {
    RawHttpServer server([](const std::string&) { return Reply("ok"); });
    const std::string url = server.Url("/h");
    struct Case {
        const char* name;
        CWString headers, contentType, userAgent, referer;
        std::vector<std::string> expectedInOrder;
        std::vector<std::string> absent;
    };
    const std::string defaultAgent = "User-Agent: " + DefaultUserAgent.ToUtf8();
    // The cases show the rules. An empty user agent sends DefaultUserAgent and "-1" sends none. An
    // empty referer sends the request URL and "-1" sends none. An empty content type sends none.
    // The caller's lines come first and lose their blank lines, and a user agent or content type
    // already among them, in any case, stops the argument from adding a second one.
    const Case cases[] = {
        {"three lines in order",
         u"",
         u"application/json",
         u"",
         u"",
         {"Content-Type: application/json", defaultAgent, "Referer: " + url},
         {}},
        {"existing lower-case user agent",
         u"user-agent: mine\r\n\r\nX-Key: 1",
         u"",
         u"other",
         u"-1",
         {"user-agent: mine", "X-Key: 1"},
         {"referer"}},
        {"user agent -1 sends none",
         u"",
         u"",
         u"-1",
         u"https://ref.example/",
         {"Referer: https://ref.example/"},
         {"user-agent", "content-type"}},
        {"caller's headers come first",
         u"Authorization: Bearer k\r\nContent-Type: text/x",
         u"application/json",
         u"UA/1",
         u"-1",
         {"Authorization: Bearer k", "Content-Type: text/x", "User-Agent: UA/1"},
         {"referer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call call;
        call.url = url;
        call.headers = c.headers;
        call.contentType = c.contentType;
        call.userAgent = c.userAgent;
        call.referer = c.referer;
        Perform(call);
        // Requests() keeps every request this server has seen, so back() is the one just made.
        const std::vector<std::string> lines = RawHttpServer::HeaderLines(server.Requests().back());
        // Each expected line must sit at or after the index of the previous one, which checks
        // their order.
        size_t previous = 0;
        for (const std::string& expected : c.expectedInOrder) {
            const size_t at = IndexOfHeader(lines, expected);
            ASSERT_NE(at, std::string::npos) << expected;
            EXPECT_EQ(lines[at], expected);
            EXPECT_GE(at, previous) << expected;
            previous = at;
        }
        EXPECT_LE(CountHeader(lines, "user-agent"), 1u);
        EXPECT_LE(CountHeader(lines, "content-type"), 1u);
        for (const std::string& name : c.absent)
            EXPECT_EQ(CountHeader(lines, name), 0u) << name;
        // A blank line would end the header block early, so the caller's \r\n\r\n must not
        // survive.
        for (const std::string& line : lines)
            EXPECT_FALSE(line.empty());
    }
}

TEST(WebAccess, BodyPresenceChoosesTheMethod) {
    LoopbackServer server;
    server.On("/m", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + "[" + req.body + "]", "text/plain");
    });
    server.Start();

    Call get;
    get.url = server.Url("/m");
    EXPECT_EQ(Perform(get).Text(), u"GET[]");

    Call empty = get;
    // An empty but non-null body gives a POST with Content-Length 0, and RequestBodyText stays
    // empty.
    empty.body = CKorMem();
    rg_QuorvaneWangYeFangWenLei web;
    EXPECT_EQ(Perform(web, empty).Text(), u"POST[]");
    EXPECT_EQ(server.Requests().back().Header("Content-Length"), "0");
    EXPECT_TRUE(web.RequestBodyText.IsEmpty());

    // On the same object, a body with bytes replaces RequestBodyText with the body decoded by the
    // Call's encoding 2, and RequestUrlText holds the URL as given.
    Call post = get;
    post.body = CKorMem::FromString("q=\xE4\xB8\xAD");
    EXPECT_EQ(Perform(web, post).Text(), u"POST[q=\u4E2D]");
    EXPECT_EQ(web.RequestBodyText, u"q=\u4E2D");
    EXPECT_EQ(web.RequestUrlText, CWString::FromUtf8(get.url));
}

TEST(WebAccess, RequestBodyTextFollowsTheEncodingNumber) {
    RawHttpServer server([](const std::string&) { return Reply("ok"); });
    struct Case {
        int32_t encoding;
        std::string bytes;
        const char16_t* text;
    };
    // Each encoding number reads its own bytes to the same text. As the expected texts show, 4
    // takes each pair high byte first, while 3 and -1 take it low byte first.
    const Case cases[] = {
        {1,
         "\xD6\xD0"
         "a",
         u"\u4E2Da"},
        {2,
         "\xE4\xB8\xAD"
         "a",
         u"\u4E2Da"},
        {4, std::string("\x4E\x2D\x00\x61", 4), u"\u4E2Da"},
        {3, std::string("\x2D\x4E\x61\x00", 4), u"\u4E2Da"},
        {-1, std::string("\x2D\x4E", 2), u"\u4E2D"},
    };
    for (const Case& c : cases) {
        rg_QuorvaneWangYeFangWenLei web;
        Call call;
        call.url = server.Url("/");
        call.encoding = c.encoding;
        call.body = CKorMem::FromString(c.bytes);
        Perform(web, call);
        EXPECT_EQ(web.RequestBodyText, c.text) << c.encoding;
    }
}

// A request's body, megabytes with a long conversation, is handed to the
// transfer, not copied, and the worker reads it as text: the UI thread
// allocates little of its size, also for a second try.
TEST(WebAccess, ARequestsBodyIsHandedOverNotCopiedOnTheUiThread) {
    std::atomic<int> hits{0};
    // The first reply is empty, so the transfer repeats; the second try must send the whole body
    // again from the moved-in buffer.
    RawHttpServer server([&hits](const std::string&) { return Reply(++hits == 1 ? "" : "ok"); });
    CountingPump pump;
    ScopedService<IMessagePump> installed(&services::SetMessagePump, &pump);
    UiThreadGuard ui;
    const std::string bytes(size_t{1} << 20, 'a');
    CKorMem body = CKorMem::FromString(bytes);
    rg_QuorvaneWangYeFangWenLei web;
    CKorMem response;
    CWString charset;
    CKorMem raw = CKorMem::Null();
    size_t allocated = 0;
    {
        // Bytes allocated inside this scope must stay within one eighth of the 1 MiB body, 131,072
        // bytes, so neither try may copy the body here.
        const CountedAllocations counting;
        web.RequestInto(response, CWString::FromUtf8(server.Url("/")), std::move(body), 2, 10000, u"", u"", u"-1", u"",
                        u"", u"", charset, raw, true, 0);
        allocated = counting.Bytes();
    }
    EXPECT_EQ(hits.load(), 2);
    EXPECT_EQ(web.RequestBodyText, CWString::FromUtf8(bytes));
    // The stored request still holds the body after the move; that is what the repeat sends.
    EXPECT_EQ(web.StoredRequest.Body.AsStringView(), bytes);
    EXPECT_LE(allocated, bytes.size() / 8);
}

TEST(WebAccess, EmptyReplyIsTriedOnceMore) {
    std::atomic<int> hits{0};
    LoopbackServer server;
    server.On("/once", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(++hits == 1 ? "" : "second", "text/plain");
    });
    server.On("/never", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    server.Start();

    Call once;
    once.url = server.Url("/once");
    EXPECT_EQ(Perform(once).Text(), u"second");
    EXPECT_EQ(hits.load(), 2);

    Call never;
    never.url = server.Url("/never");
    // Both tries come back empty, so the result is empty. The server has seen 2 requests for /once
    // and 2 for /never, 4 in all.
    Result r = Perform(never);
    EXPECT_TRUE(r.bytes.IsEmpty());
    EXPECT_EQ(server.RequestCount(), 4u);
}

TEST(WebAccess, FailedTransfersGiveEmptyBytes) {
    // This server closes without replying; the failure is repeated once, giving 2 requests.
    RawHttpServer closer([](const std::string&) { return std::string(); });
    Call closed;
    closed.url = closer.Url("/");
    EXPECT_TRUE(Perform(closed).bytes.IsEmpty());
    EXPECT_EQ(closer.Requests().size(), 2u);

    Gate gate;
    LoopbackServer slow;
    AnswerLateAfter(slow, gate);
    Call timed;
    timed.url = slow.Url("/");
    // With a 100 ms time-out both tries end well within 3 seconds. The gate is opened afterwards
    // so the held handlers can finish.
    timed.timeoutMs = 100;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Perform(timed).bytes.IsEmpty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    gate.Open();

    LoopbackServer tls(LoopbackServer::Kind::SelfSignedTls);
    tls.On("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    tls.Start();
    Call secure;
    secure.url = tls.Url("/");
    secure.headers = u"Authorization: Bearer sk-test";
    // The handshake with a self-signed certificate fails, so no request reaches the handler, and
    // with it no Authorization line.
    EXPECT_TRUE(Perform(secure).bytes.IsEmpty());
    EXPECT_EQ(tls.RequestCount(), 0u);
}

// PostText on a fresh object, as the chat requests make it.
CWString Post(const std::string& url, const CWString& body = u"{}") {
    rg_QuorvaneWangYeFangWenLei web;
    CWString charset;
    CKorMem raw = CKorMem::Null();
    // Empty cookie and proxy, a "-1" referer and no extra headers; the reply comes back as text.
    return web.PostText(CWString::FromUtf8(url), body, u"", u"", u"-1", u"", u"", u"", charset, raw);
}

TEST(WebAccess, RepliesPastTheByteLimitFail) {
    // 3 << 20 is 3,145,728 bytes, and a new object holds that bound.
    EXPECT_EQ(kReplyByteLimit, size_t{3} << 20);
    EXPECT_EQ(rg_QuorvaneWangYeFangWenLei().HeldByteLimit(), kReplyByteLimit);
    // The bound is on the body once decoded: 3,145,728 bytes are taken,
    // sent plain or gzip-encoded, whatever the header lines before them
    // hold; 3,145,729 bytes are refused. One past the bound inflates from a
    // few KB on the wire (more than the chat view lays out again within about
    // a second). Against a lowered bound, one to a byte past it and one to
    // just within it.
    const size_t atTheBound = 3'145'728;
    const std::string plainAt(atTheBound, 'a');
    const std::string plainPast(atTheBound + 1, 'a');
    const std::string gzipAt = GzipRepeated('a', atTheBound);
    const std::string bomb = GzipRepeated('a', atTheBound + 1);
    const size_t lowered = size_t{1} << 20;
    const size_t within = lowered - 1024;
    const std::string past = GzipRepeated('a', lowered + 1);
    const std::string fits = GzipRepeated('a', within);
    // asked matches the path between spaces on the request line, so /past does not match
    // /plain-past. Any unknown path, such as /fits, gets the body that fits the lowered bound.
    RawHttpServer inflating([&](const std::string& request) {
        const auto asked = [&request](const char* path) {
            return request.find(std::string(" ") + path + " ") != std::string::npos;
        };
        if (asked("/plain-at")) return Reply(plainAt, "application/json");
        if (asked("/plain-past")) return Reply(plainPast, "application/json");
        const std::string& body = asked("/gzip-at") ? gzipAt : asked("/bomb") ? bomb : asked("/past") ? past : fits;
        return Reply(body, "application/json", "Content-Encoding: gzip\r\n");
    });
    // A chunked body that never ends, while the client reads (of a type the
    // server does not compress).
    LoopbackServer endless;
    endless.On("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            const std::string chunk(size_t{64} << 10, 'a');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    endless.Start();

    EXPECT_TRUE(Post(inflating.Url("/bomb")).IsEmpty());
    EXPECT_EQ(inflating.Requests().size(), 2u) << "a failed transfer is repeated once, like an empty reply";
    // A gzip reply exactly at the bound decodes whole, one UTF-16 unit per 'a': 3,145,728 units.
    EXPECT_EQ(Post(inflating.Url("/gzip-at")).GetLength(), static_cast<int>(atTheBound));

    struct Case {
        std::string url;
        size_t bound;
        size_t size;
    };
    const Case cases[] = {
        {inflating.Url("/plain-at"), kReplyByteLimit, atTheBound},
        {inflating.Url("/gzip-at"), kReplyByteLimit, atTheBound},
        {inflating.Url("/plain-past"), kReplyByteLimit, 0},
        {inflating.Url("/bomb"), kReplyByteLimit, 0},
        {inflating.Url("/past"), lowered, 0},
        {endless.Url("/endless"), lowered, 0},
        {inflating.Url("/fits"), lowered, within},
    };
    // Encoding -1 leaves the bytes undecoded, so the returned size and the raw size both equal the
    // body size, or 0 past the bound. The lowered bound is 1,048,576, and within is 1,047,552,
    // which is 1024 below it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        rg_QuorvaneWangYeFangWenLei web;
        web.SetHeldByteLimit(c.bound);
        Call call;
        call.url = c.url;
        call.body = CKorMem::FromString("{}");
        call.encoding = -1;
        const Result r = Perform(web, call);
        EXPECT_EQ(r.bytes.size(), c.size);
        EXPECT_EQ(r.raw.size(), c.size);
    }
    // The endless body exceeds the bound on both tries: 2 requests.
    EXPECT_EQ(endless.RequestCount(), 2u);
}

TEST(WebAccess, PartOfABodyIsNoReply) {
    const std::string answer = R"({"choices":[{"message":{"role":"assistant","content":"part one"}}]})";
    struct Case {
        const char* name;
        std::string reply;
    };
    // The first reply announces 40 bytes more than it sends. The second sends one chunk, sized by
    // ToHex, and never the closing zero-size chunk. Each counts as a failed transfer: empty text
    // after 2 requests.
    const Case cases[] = {
        {"shorter than its length", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                        std::to_string(answer.size() + 40) + "\r\n\r\n" + answer},
        {"chunks without their end",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
             ToHex(answer.size()) + "\r\n" + answer + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server([&](const std::string&) { return c.reply; });
        EXPECT_EQ(Post(server.Url("/chat")), u"");
        EXPECT_EQ(server.Requests().size(), 2u);
    }

    // The first part comes at once, the rest never within the time-out. A
    // loaded machine may let the time-out pass before the server has handled
    // the request (it still reads it afterwards): the arrivals are waited for.
    Gate gate;
    Arrivals arrivals;
    LoopbackServer held;
    held.On("/held", [&](const httplib::Request&, httplib::Response& res) {
        arrivals.Add();
        // The first call writes the whole answer at once. Any later call blocks on the gate and
        // then ends the stream, so the reply stops short beyond the 300 ms time-out.
        res.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(answer.data(), answer.size());
            gate.Wait();
            return false;
        });
    });
    held.Start();
    Call timed;
    timed.url = held.Url("/held");
    timed.body = CKorMem::FromString("{}");
    timed.timeoutMs = 300;
    EXPECT_TRUE(Perform(timed).bytes.IsEmpty());
    gate.Open();
    // The original request and its repeat must both have reached the handler before the count is
    // read.
    EXPECT_TRUE(arrivals.WaitFor(2));
    EXPECT_EQ(held.RequestCount(), 2u);
}

TEST(WebAccess, AQuestionIsPostedAtMostTwice) {
    // The first question is answered on a connection that the server keeps
    // open; the next one arrives on it, and the server closes it (and every
    // later connection) without a reply.
    int served = 0;
    RawHttpServer server(
        [&served](const std::string&) {
            // served counts requests across connections: only the first is answered, and every
            // later one is closed with no reply.
            if (served++ > 0) return std::string();
            return std::string("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nfirst");
        },
        true);
    const std::string url = server.Url("/v1/chat/completions");
    EXPECT_EQ(Post(url, u"{\"question\":1}"), u"first");
    EXPECT_EQ(Post(url, u"{\"question\":2}"), u"");
    // Only POSTs carrying the second question are counted. Its failure on the kept connection plus
    // the one repeat give exactly 2.
    size_t posts = 0;
    for (const std::string& request : server.Requests()) {
        if (request.rfind("POST ", 0) == 0 && request.find("{\"question\":2}") != std::string::npos) ++posts;
    }
    EXPECT_EQ(posts, 2u) << "the repetition of an empty reply, and nothing more";
}

TEST(WebAccess, ARedirectLoopEndsTheQuestion) {
    LoopbackServer server;
    server.On("/loop", [](const httplib::Request&, httplib::Response& res) {
        // Every request to /loop is redirected back to /loop with 307, so only the follow limit
        // ends each transfer.
        res.set_redirect("/loop", 307);
        res.set_content("moved", "text/plain");
    });
    server.Start();
    EXPECT_EQ(Post(server.Url("/loop"), u"{\"question\":1}"), u"");
    // Each of the two transfers (the second repeats the failed first) sends
    // the question once and follows 20 redirects: 42 requests.
    EXPECT_EQ(server.RequestCount(), 42u);
}

TEST(WebAccess, CookiesAndDownloadName) {
    RawHttpServer server([](const std::string& request) {
        if (request.find("GET /named") == 0) {
            return Reply("x", "application/octet-stream",
                         "Set-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\n"
                         "Content-Disposition: attachment; FILENAME=\"report 1.pdf\"\r\n");
        }
        return Reply("y", "application/octet-stream", "Location: /files/%E4%B8%AD.txt\r\n");
    });
    rg_QuorvaneWangYeFangWenLei web;
    // Set so the download name is taken from the reply.
    web.WantDownloadFileName = 1;
    Call named;
    named.url = server.Url("/named");
    Perform(web, named);
    // The two Set-Cookie values are joined with "; ". The FILENAME parameter is found whatever its
    // case, and its quotes are removed.
    EXPECT_EQ(web.ResponseCookieText, u"a=1; Path=/; b=2");
    EXPECT_EQ(web.DownloadFileName, u"report 1.pdf");

    Call located;
    located.url = server.Url("/located");
    Perform(web, located);
    // The same object's cookie text is replaced by the second reply, which sets none. The name now
    // comes from the last segment of the Location path, percent-decoded.
    EXPECT_EQ(web.ResponseCookieText, u"");
    EXPECT_EQ(web.DownloadFileName, u"\u4E2D.txt");
}

TEST(WebAccess, DecodesByEncodingNumber) {
    const std::string gbkPage = "<html><head><meta charset=\"gbk\"><title>\xD6\xD0\xCE\xC4</title></head></html>";
    const std::string bomPage = "\xEF\xBB\xBF{\"a\":\"\xE4\xB8\xAD\"}";
    RawHttpServer server([&](const std::string& request) {
        if (request.find("GET /gbk") == 0) return Reply(gbkPage, "text/html");
        return Reply(bomPage, "application/json");
    });

    Call gbk;
    gbk.url = server.Url("/gbk");
    gbk.encoding = 0;
    // Encoding 0 takes the charset from the page's meta tag, reports it, decodes with it, and
    // leaves the undecoded bytes in raw.
    Result page = Perform(gbk);
    EXPECT_TRUE(page.charset.EqualsNoCase(u"gbk")) << page.charset.ToUtf8();
    EXPECT_EQ(page.Text(), W("<html><head><meta charset=\"gbk\"><title>中文</title></head></html>"));
    EXPECT_EQ(page.raw.AsStringView(), gbkPage);

    Call bom;
    bom.url = server.Url("/bom");
    bom.encoding = 0;
    // With a leading byte-order mark the reported charset is UTF-8, and the mark is absent from
    // the text.
    Result json = Perform(bom);
    EXPECT_EQ(json.charset, u"UTF-8");
    EXPECT_EQ(json.Text(), W("{\"a\":\"中\"}"));

    Call raw = bom;
    raw.encoding = -1;
    // -1 returns the bytes as received, mark included, and leaves the charset unwritten.
    Result untouched = Perform(raw);
    EXPECT_EQ(untouched.bytes.AsStringView(), bomPage);
    EXPECT_EQ(untouched.charset, u"untouched");

    Call noRaw = bom;
    rg_QuorvaneWangYeFangWenLei web;
    CKorMem out;
    CWString charset;
    CKorMem absent = CKorMem::Null();
    // A null raw argument stays null, and the charset is still reported.
    web.Request(out, CWString::FromUtf8(noRaw.url), CKorMem::Null(), 2, 5000, u"", u"", u"-1", u"", u"", u"", charset,
                absent, true, 0);
    EXPECT_TRUE(absent.IsNull());
    EXPECT_EQ(charset, u"UTF-8");
}

TEST(WebAccess, PageRedirectsAreFollowedAtMostFiveTimes) {
    LoopbackServer server;
    server.On(R"(/r/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int n = std::stoi(req.matches[1]);
        res.set_content(MetaRefreshTo("/r/" + std::to_string(n + 1)), "text/html; charset=utf-8");
    });
    server.Start();
    Call call;
    call.url = server.Url("/r/0");
    const CWString text = Perform(call).Text();
    // The first request plus five follows gives 6 requests, ending at /r/5, whose page (pointing
    // at /r/6) is returned.
    ASSERT_EQ(server.RequestCount(), 6u);
    EXPECT_EQ(server.Requests().back().target, "/r/5");
    EXPECT_NE(text.Find(u"/r/6"), -1);

    Call unfollowed = call;
    unfollowed.follow = false;
    // With follow off only /r/0 is requested: 7 in all.
    Perform(unfollowed);
    EXPECT_EQ(server.RequestCount(), 7u);
}

// The body is handed over to the first transfer; the re-post after each
// page-level redirect must still send it, by the way a chat question is
// posted (its body moved in) as well as by PostText, on the UI thread too.
TEST(WebAccess, ARedirectedPostCarriesItsBody) {
    const std::string question = R"({"messages":[{"role":"user","content":"问题"}]})";
    LoopbackServer server;
    server.On("/chat", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(MetaRefreshTo("/moved"), "text/html");
    });
    server.On("/moved", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(MetaRefreshTo("/landed"), "text/html");
    });
    server.On("/landed", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("landed:" + req.body, "text/plain");
    });
    server.Start();
    CountingPump pump;
    ScopedService<IMessagePump> installed(&services::SetMessagePump, &pump);

    struct Case {
        const char* name;
        bool moved;
        bool onUiThread;
    };
    const Case cases[] = {
        {"moved in", true, false},
        {"moved in, on the UI thread", true, true},
        {"PostText", false, false},
        {"PostText, on the UI thread", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The optional limits the UI-thread guard to one case.
        std::optional<UiThreadGuard> ui;
        if (c.onUiThread) ui.emplace();
        const size_t before = server.RequestCount();
        rg_QuorvaneWangYeFangWenLei web;
        CWString charset;
        CKorMem raw = CKorMem::Null();
        CWString text;
        if (c.moved) {
            CKorMem response;
            // The body is moved into the request, yet each of the three POSTs must send it whole.
            web.RequestInto(response, CWString::FromUtf8(server.Url("/chat")), CKorMem::FromString(question), 2, 10000,
                            u"", u"", u"-1", u"", u"", u"", charset, raw, true, 0);
            text = Utf16LeBytesToText(response);
        } else {
            text = web.PostText(CWString::FromUtf8(server.Url("/chat")), CWString::FromUtf8(question), u"", u"", u"-1",
                                u"", u"", u"", charset, raw);
        }
        EXPECT_EQ(text, CWString::FromUtf8("landed:" + question));
        const std::vector<SeenRequest> seen = server.Requests();
        // /chat, /moved and /landed: 3 requests per case, each a POST with the same body.
        ASSERT_EQ(seen.size(), before + 3);
        for (size_t i = before; i < seen.size(); ++i) {
            SCOPED_TRACE(seen[i].target);
            EXPECT_EQ(seen[i].method, "POST");
            EXPECT_EQ(seen[i].body, question);
        }
    }
}

TEST(WebAccess, OnlyHtmlRepliesRedirect) {
    const std::string quoted =
        R"({"choices":[{"message":{"content":"Use <meta http-equiv=\"refresh\" content=\"0; URL=http://127.0.0.1:1/x\">"}}]})";
    LoopbackServer server;
    server.On("/json",
              [&](const httplib::Request&, httplib::Response& res) { res.set_content(quoted, "application/json"); });
    server.On("/untyped", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("  \r\n" + MetaRefreshTo("/landed"), "");
    });
    server.On("/ftp", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(MetaRefreshTo("ftp://127.0.0.1/file"), "text/html");
    });
    server.On("/landed",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("here", "text/plain"); });
    server.Start();

    Call json;
    json.url = server.Url("/json");
    // A JSON body that quotes a meta refresh is returned unchanged after 1 request.
    EXPECT_EQ(Perform(json).Text(), CWString::FromUtf8(quoted));
    EXPECT_EQ(server.RequestCount(), 1u);

    Call untyped;
    untyped.url = server.Url("/untyped");
    // An untyped body whose first non-blank text is a page is followed to /landed.
    EXPECT_EQ(Perform(untyped).Text(), u"here");

    Call ftp;
    ftp.url = server.Url("/ftp");
    // A refresh to a non-HTTP scheme is not followed; the page itself comes back.
    EXPECT_NE(Perform(ftp).Text().Find(u"ftp://"), -1);
    EXPECT_EQ(server.Requests().back().target, "/ftp");
}

TEST(WebAccess, TheBodyNotItsLabelMakesAPage) {
    // A relay that labels a chat answer "text/html": the answer quotes a meta
    // refresh and a script redirect, and stays an answer.
    const std::string quoted =
        R"({"choices":[{"message":{"content":"<head><meta http-equiv=\"refresh\" content=\"0; URL=/landed\">)"
        R"(</head><script>location.href='/landed'</script>"}}]})";
    struct Case {
        const char* name;
        std::string body;
        std::string type;
        bool followed;
    };
    // Whether a reply is a page is judged from its body after any byte-order mark and blanks, not
    // from its Content-Type. A JSON answer stays an answer under text/html, and a page labelled
    // application/json is followed.
    const Case cases[] = {
        {"JSON labelled as HTML", quoted, "text/html; charset=utf-8", false},
        {"JSON after blanks, labelled as HTML", " \r\n\t" + quoted, "text/html", false},
        {"a page labelled as JSON", MetaRefreshTo("/landed"), "application/json", true},
        {"a page after a byte-order mark and blanks", "\xEF\xBB\xBF \r\n" + MetaRefreshTo("/landed"), "text/plain",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own server, so its request count starts at zero.
        LoopbackServer server;
        server.On("/chat", [&](const httplib::Request&, httplib::Response& res) { res.set_content(c.body, c.type); });
        server.On("/landed",
                  [](const httplib::Request&, httplib::Response& res) { res.set_content("here", "text/plain"); });
        server.Start();
        Call call;
        call.url = server.Url("/chat");
        call.body = CKorMem::FromString("{}");
        const CWString text = Perform(call).Text();
        if (c.followed) {
            EXPECT_EQ(text, u"here");
            EXPECT_EQ(server.RequestCount(), 2u);
        } else {
            EXPECT_EQ(text, CWString::FromUtf8(c.body));
            EXPECT_EQ(server.RequestCount(), 1u);
        }
    }
}

TEST(WebAccess, CallerHeadersStayWithTheirOrigin) {
    LoopbackServer other;
    other.On("/t", [](const httplib::Request&, httplib::Response& res) { res.set_content("other", "text/plain"); });
    other.Start();
    LoopbackServer origin;
    origin.On("/away", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(MetaRefreshTo(other.Url("/t")), "text/html");
    });
    origin.On("/near", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(MetaRefreshTo("/t"), "text/html");
    });
    origin.On("/t", [](const httplib::Request&, httplib::Response& res) { res.set_content("same", "text/plain"); });
    origin.Start();

    Call away;
    away.url = origin.Url("/away");
    away.headers = u"Authorization: Bearer sk-test\r\nX-Custom: 1";
    away.cookie = u"session=abc";
    away.contentType = u"application/json";
    // An empty referer sends the URL being requested, which here is the redirect target.
    away.referer = u"";
    EXPECT_EQ(Perform(away).Text(), u"other");
    ASSERT_EQ(other.RequestCount(), 1u);
    // On another origin (another port), the caller's Authorization, custom header and cookie are
    // dropped, while the content type and default user agent are still sent.
    const SeenRequest seen = other.Requests()[0];
    EXPECT_FALSE(seen.Has("Authorization"));
    EXPECT_FALSE(seen.Has("X-Custom"));
    EXPECT_FALSE(seen.Has("Cookie"));
    EXPECT_EQ(seen.Header("Content-Type"), "application/json");
    EXPECT_EQ(seen.Header("User-Agent"), DefaultUserAgent.ToUtf8());
    EXPECT_EQ(seen.Header("Referer"), other.Url("/t"));

    // near copies away's headers; a redirect within the same origin keeps the Authorization and
    // Cookie.
    Call near = away;
    near.url = origin.Url("/near");
    EXPECT_EQ(Perform(near).Text(), u"same");
    const SeenRequest kept = origin.Requests().back();
    EXPECT_EQ(kept.target, "/t");
    EXPECT_EQ(kept.Header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(kept.Header("Cookie"), "session=abc");
}

TEST(WebAccess, UiThreadKeepsDispatchingWhileWaiting) {
    // The reply waits until the UI thread has dispatched 25 times.
    Gate gate;
    LoopbackServer server;
    server.On("/slow", [&gate](const httplib::Request&, httplib::Response& res) {
        gate.Wait(std::chrono::seconds(60));
        res.set_content("done", "text/plain");
    });
    server.Start();
    CountingPump pump;
    // Each dispatch raises pump.calls, and the 25th opens the gate, so the reply can only arrive
    // after the wait has dispatched that many times.
    pump.onPump = [&] {
        if (pump.calls == 25) gate.Open();
    };
    ScopedService<IMessagePump> installed(&services::SetMessagePump, &pump);
    UiThreadGuard ui;

    rg_QuorvaneWangYeFangWenLei web;
    CWString charset;
    CKorMem raw = CKorMem::Null();
    EXPECT_EQ(
        web.PostText(CWString::FromUtf8(server.Url("/slow")), u"{}", u"", u"", u"-1", u"", u"", u"", charset, raw),
        u"done");
    EXPECT_GE(pump.calls, 25);
    // The flag reads 1 once the transfer has finished.
    EXPECT_EQ(web.RequestDoneFlag.load(), 1);
}

TEST(WebAccess, QuittingAbandonsTheTransfer) {
    Gate gate;
    std::atomic<bool> answered{false};
    LoopbackServer server;
    server.On("/held", [&](const httplib::Request&, httplib::Response& res) {
        gate.Wait(std::chrono::seconds(60));
        answered = true;
        res.set_content("late", "text/plain");
    });
    server.Start();
    CountingPump pump;
    ScopedService<IMessagePump> installed(&services::SetMessagePump, &pump);
    UiThreadGuard ui;

    // Once the program is quitting the wait stops dispatching and ends
    // without the reply; the retry of an empty reply sends nothing.
    pump.onPump = [&] {
        if (server.RequestCount() == 1) pump.quit = true;
    };
    rg_QuorvaneWangYeFangWenLei web;
    CWString charset;
    CKorMem raw = CKorMem::Null();
    EXPECT_EQ(
        web.PostText(CWString::FromUtf8(server.Url("/held")), u"{}", u"", u"", u"-1", u"", u"", u"", charset, raw),
        u"");
    EXPECT_FALSE(answered) << "the wait did not outlast the held reply";
    // Once abandoned, the same object neither dispatches nor sends again: the pump's count and the
    // server's count stay where they were.
    const int calls = pump.calls;
    EXPECT_EQ(
        web.PostText(CWString::FromUtf8(server.Url("/held")), u"{}", u"", u"", u"-1", u"", u"", u"", charset, raw),
        u"");
    EXPECT_EQ(pump.calls, calls);
    EXPECT_EQ(server.RequestCount(), 1u);
    gate.Open();

    // Another object still transfers once the program goes on.
    pump.quit = false;
    pump.onPump = nullptr;
    // The gate is already open, so the handler answers at once and a new object gets "late".
    rg_QuorvaneWangYeFangWenLei again;
    EXPECT_EQ(
        again.PostText(CWString::FromUtf8(server.Url("/held")), u"{}", u"", u"", u"-1", u"", u"", u"", charset, raw),
        u"late");
}

TEST(WebAccess, OtherThreadsTransferDirectly) {
    LoopbackServer server;
    server.On("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(MetaRefreshTo("/end"), "text/html");
    });
    server.On("/end", [](const httplib::Request&, httplib::Response& res) { res.set_content("end", "text/plain"); });
    server.Start();
    CountingPump pump;
    ScopedService<IMessagePump> installed(&services::SetMessagePump, &pump);
    UiThreadGuard ui;

    CWString text;
    // On a thread other than the guarded one, PostText never calls the pump and still follows the
    // page redirect to /end.
    std::thread([&] {
        rg_QuorvaneWangYeFangWenLei web;
        CWString charset;
        CKorMem raw = CKorMem::Null();
        text = web.PostText(CWString::FromUtf8(server.Url("/")), CWString::Null(), u"", u"", u"", u"", u"", u"",
                            charset, raw);
    }).join();
    EXPECT_EQ(text, u"end");
    EXPECT_EQ(pump.calls, 0);
}

TEST(WebAccess, FetchBytesIsARawGet) {
    static const char kBytes[] = "\x00\xFF\x10<head><meta http-equiv=refresh content=\"0;URL=/x\"></head>";
    // sizeof minus 1 drops the literal's terminating NUL, and the explicit length keeps the
    // leading NUL byte.
    const std::string bytes(kBytes, sizeof kBytes - 1);
    RawHttpServer server([&](const std::string&) { return Reply(bytes, "text/html"); });
    rg_QuorvaneWangYeFangWenLei web;
    CWString charset = u"untouched";
    CKorMem raw = CKorMem::Null();
    // The bytes come back unchanged and the meta refresh inside them is not followed: one GET, and
    // the charset is left unwritten.
    const CKorMem got = web.FetchBytes(CWString::FromUtf8(server.Url("/icon.svg")), CWString::Null(), u"", u"", u"-1",
                                       u"", u"", u"", charset, raw);
    EXPECT_EQ(got.AsStringView(), bytes);
    EXPECT_EQ(charset, u"untouched");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].rfind("GET /icon.svg HTTP/1.1\r\n", 0), 0u);
}

TEST(WebAccess, ObjectModel) {
    rg_QuorvaneWangYeFangWenLei web;
    EXPECT_EQ(web.ClassName(), u"rg_Quorvane_MingLingJi::rg_QuorvaneWangYeFangWenLei");
    EXPECT_TRUE(web.IsKindOf(rg_WangLaoFangWenLei::ClassInfo()));
    EXPECT_TRUE(web.IsKindOf(CKorObject::ClassInfo()));
    web.ResponseCookieText = u"a=1";
    web.StoredRequest.Url = u"http://h/";
    // The cookie text and stored URL set above must also match for the copy to compare equal.
    auto copy = web.Clone();
    EXPECT_TRUE(copy->Equals(web));
    EXPECT_EQ(EncodingNumberToCharsetName(8), u"BIG5-HKSCS");
    // Numbers outside the table give an empty name.
    EXPECT_EQ(EncodingNumberToCharsetName(9), u"");
    EXPECT_EQ(EncodingNumberToCharsetName(-1), u"");
    // A null text gives null bytes, while empty text gives non-null empty bytes.
    EXPECT_TRUE(TextToBodyBytes(CWString::Null(), 2).IsNull());
    EXPECT_EQ(TextToBodyBytes(u"\u4E2D", 2).AsStringView(), "\xE4\xB8\xAD");
    EXPECT_EQ(TextToBodyBytes(u"\u4E2D", 0).AsStringView(), "\xD6\xD0");
    EXPECT_FALSE(TextToBodyBytes(u"", 0).IsNull());
}

TEST(WebAccess, FreshObjectsReuseTheServiceConnectionWithoutEachOthersHeaders) {
    std::mutex mutex;
    std::vector<int> ports;
    LoopbackServer server;
    server.On("/chat", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // The remote port tells which connection carried each request.
            ports.push_back(req.remote_port);
        }
        res.set_content("answer", "text/plain");
    });
    server.Start();
    RawHttpServer proxy([](const std::string&) { return Reply("via proxy"); });
    CountingPump pump;
    ScopedService<IMessagePump> installed(&services::SetMessagePump, &pump);
    UiThreadGuard ui;

    struct Case {
        const char* name;
        CWString headers;
        CWString cookie;
        CWString proxyText;
        const char* reply;
    };
    const CWString proxyAddress = CWString::FromUtf8("127.0.0.1:" + std::to_string(proxy.port()));
    // Five fresh objects in turn. The proxy case is answered by the proxy server instead, so /chat
    // sees 4 requests.
    const Case cases[] = {
        {"first key", u"Authorization: Bearer sk-one\r\nX-Trace: one", u"session=one", u"", "answer"},
        {"no credentials", u"", u"", u"", "answer"},
        {"other key", u"Authorization: Bearer sk-two", u"", u"", "answer"},
        {"proxy with a user", u"", u"", proxyAddress + u",user,secret", "via proxy"},
        {"direct again", u"", u"", u"", "answer"},
    };
    for (const Case& c : cases) {
        rg_QuorvaneWangYeFangWenLei web;
        CWString charset;
        CKorMem raw = CKorMem::Null();
        EXPECT_EQ(web.PostText(CWString::FromUtf8(server.Url("/chat")), u"{}", c.cookie, c.proxyText, u"-1", u"", u"",
                               c.headers, charset, raw),
                  CWString::FromUtf8(c.reply))
            << c.name;
    }

    const std::vector<SeenRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].Header("Authorization"), "Bearer sk-one");
    EXPECT_EQ(seen[0].Header("Cookie"), "session=one");
    // No later object sends the first object's cookie or trace header, and none sends
    // Authorization twice.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_FALSE(seen[i].Has("Cookie")) << i;
        EXPECT_FALSE(seen[i].Has("X-Trace")) << i;
        EXPECT_LE(seen[i].Count("Authorization"), 1u) << i;
    }
    EXPECT_FALSE(seen[1].Has("Authorization"));
    EXPECT_EQ(seen[2].Header("Authorization"), "Bearer sk-two");
    EXPECT_FALSE(seen[3].Has("Authorization"));
    // One connection served every direct request, whichever object sent it.
    ASSERT_EQ(ports.size(), 4u);
    // Equal remote ports show that one connection carried all four direct requests.
    for (int port : ports)
        EXPECT_EQ(port, ports[0]);

    ASSERT_EQ(proxy.Requests().size(), 1u);
    const std::vector<std::string> lines = RawHttpServer::HeaderLines(proxy.Requests()[0]);
    // The proxy gets the credentials as Proxy-Authorization and none of the service headers.
    // Because CountHeader matches the line start, authorization: does not count the
    // Proxy-Authorization line.
    EXPECT_EQ(CountHeader(lines, "proxy-authorization:"), 1u);
    EXPECT_EQ(CountHeader(lines, "authorization:"), 0u);
    EXPECT_EQ(CountHeader(lines, "cookie:"), 0u);
    EXPECT_EQ(CountHeader(lines, "x-trace:"), 0u);
}
