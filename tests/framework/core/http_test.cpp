/*
 * Tests rg_WangLaoFangWenLei::SendRequest against servers on this machine. LoopbackServer answers
 * through handlers and records each request it parsed. RawHttpServer sends hand-written replies
 * and keeps the raw request text. The tests cover method codes, the fields of the response record,
 * gzip decoding and redirect limits. They also cover whether Authorization follows a redirect,
 * refusal of schemes other than http and https, proxies, isolation between calls, size bounds,
 * silent resends of bodies and self-signed certificates. Every call goes through Send, which
 * supplies plain-request defaults and returns the success flag together with the filled response.
 */
#include "framework/core/http.h"

#include <gtest/gtest.h>

#include <chrono>

#include "framework/core/files.h"
#include "tests/support/environment.h"
#include "tests/support/fakes.h"
#include "tests/support/loopback.h"

namespace {

// Pairs SendRequest's success flag with the response it filled, so one call can be checked on
// both.
struct Outcome {
    bool ok = false;
    rg_WangYeFangWenXiangYingLei response;
};

// The transfer with what the web access passes for a plain request.
Outcome Send(rg_WangLaoFangWenLei& http, const std::string& url, int32_t method = 0,
             const CKorMem& body = CKorMem::Null(), rg_WenBenShuZuLei headers = {}, const CWString& cookie = u"",
             const CWString& proxy = u"", const CWString& proxyUser = u"", const CWString& proxyPassword = u"",
             int32_t timeoutMs = 5000) {
    // The sixth argument is passed as an empty string on every call and never varies in these
    // tests.
    Outcome out;
    out.ok = http.SendRequest(CWString::FromUtf8(url), method, body, headers, cookie, u"", proxy, proxyUser,
                              proxyPassword, timeoutMs, out.response);
    return out;
}

// Builds a complete 200 reply with an exact Content-Length and Connection: close; for "via proxy"
// the length is 9.
std::string ReplyOk(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

TEST(Http, MethodAndBodyReachTheServer) {
    LoopbackServer server;
    server.On("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + ":" + req.body, "application/octet-stream");
    });
    server.Start();

    struct Case {
        int32_t method;
        CKorMem body;
        std::string seenMethod;
        std::string seenBody;
        std::string reply;
    };
    // Method codes: 0 is GET, 1 is POST, 2 is HEAD and 3 is PUT, and the unknown code 42 is sent
    // as GET. A HEAD reply has no body, hence the empty expected reply.
    const Case cases[] = {
        {0, CKorMem::Null(), "GET", "", "GET:"},
        {1, CKorMem::FromString("a=1&b=\xE4\xB8\xAD"), "POST", "a=1&b=\xE4\xB8\xAD", "POST:a=1&b=\xE4\xB8\xAD"},
        {1, CKorMem(), "POST", "", "POST:"},
        {3, CKorMem::FromString("put"), "PUT", "put", "PUT:put"},
        {2, CKorMem::Null(), "HEAD", "", ""},
        {42, CKorMem::Null(), "GET", "", "GET:"},
    };
    rg_WangLaoFangWenLei http;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seenMethod + " " + std::to_string(c.method));
        // Comparing request counts before and after shows that each call reached the server
        // exactly once.
        const size_t before = server.RequestCount();
        Outcome out = Send(http, server.Url("/echo"), c.method, c.body);
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.response.StatusCode, 200);
        EXPECT_EQ(out.response.Body.AsStringView(), c.reply);
        ASSERT_EQ(server.RequestCount(), before + 1);
        const SeenRequest seen = server.Requests().back();
        EXPECT_EQ(seen.method, c.seenMethod);
        EXPECT_EQ(seen.body, c.seenBody);
    }
}

TEST(Http, ResponseRecordCarriesHeadersAndCookies) {
    LoopbackServer server;
    server.On("/r", [](const httplib::Request&, httplib::Response& res) {
        // Two Set-Cookie headers must come back as two separate entries, in the order they were
        // sent.
        res.set_header("Set-Cookie", "a=1; Path=/");
        res.set_header("Set-Cookie", "b=2");
        res.set_header("Content-MD5", "Q2hlY2sgSW50ZWdyaXR5IQ==");
        res.status = 201;
        res.set_content("hello", "application/x-test; charset=utf-8");
    });
    server.Start();

    rg_WangLaoFangWenLei http;
    Outcome out = Send(http, server.Url("/r"));
    ASSERT_TRUE(out.ok);
    const auto& r = out.response;
    EXPECT_EQ(r.StatusCode, 201);
    EXPECT_EQ(r.Body.AsStringView(), "hello");
    ASSERT_EQ(r.SetCookies.GetCount(), 2);
    EXPECT_EQ(r.SetCookies[0], u"a=1; Path=/");
    EXPECT_EQ(r.SetCookies[1], u"b=2");
    EXPECT_EQ(r.ContentType, u"application/x-test; charset=utf-8");
    EXPECT_EQ(r.ContentMd5, u"Q2hlY2sgSW50ZWdyaXR5IQ==");
    EXPECT_EQ(r.ContentLength, 5);
    EXPECT_EQ(r.RedirectCount, 0);
    // A nonzero total shows that the transfer was timed.
    EXPECT_GT(r.TotalTimeMicroseconds, 0);
    ASSERT_FALSE(r.HeaderLines.empty());
    EXPECT_EQ(r.HeaderLines[0], u"HTTP/1.1 201 Created");
    // Header lines are kept without their CR characters, and the blank line that ends the header
    // block is not stored.
    for (const CWString& line : r.HeaderLines) {
        EXPECT_FALSE(line.IsEmpty());
        EXPECT_EQ(line.Find(u"\r"), -1);
    }
}

TEST(Http, GzipReplyIsDecoded) {
    // 5000 identical bytes compress very well, so the body on the wire is far shorter than the
    // decoded one.
    const std::string plain(5000, 'z');
    RawHttpServer server([&](const std::string&) {
        const std::string packed = GzipBytes(plain);
        return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(packed.size()) +
               "\r\nConnection: close\r\n\r\n" + packed;
    });
    rg_WangLaoFangWenLei http;
    Outcome out = Send(http, server.Url("/"));
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.response.Body.AsStringView(), plain);
    EXPECT_EQ(out.response.ContentEncoding, u"gzip");
    ASSERT_EQ(server.Requests().size(), 1u);
    // The server sends gzip whether or not it was asked, so these two checks cover only the client
    // side: gzip must be offered in Accept-Encoding.
    EXPECT_NE(server.Requests()[0].find("Accept-Encoding: "), std::string::npos);
    EXPECT_NE(server.Requests()[0].find("gzip"), std::string::npos);
}

TEST(Http, RedirectsAreCountedAndAuthorizationStaysWithItsHost) {
    LoopbackServer target;
    target.On("/final", [](const httplib::Request&, httplib::Response& res) { res.set_content("end", "text/plain"); });
    target.Start();
    LoopbackServer origin;
    origin.On("/same", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("/here", 302); });
    origin.On("/here", [](const httplib::Request&, httplib::Response& res) { res.set_content("here", "text/plain"); });
    origin.On("/away", [&](const httplib::Request&, httplib::Response& res) {
        // The target is a separate server reached through LocalhostUrl, so this redirect leaves
        // the origin.
        res.set_redirect(target.LocalhostUrl("/final"), 302);
    });
    origin.Start();

    rg_WangLaoFangWenLei http;
    const rg_WenBenShuZuLei headers{u"Authorization: Bearer sk-test"};

    Outcome same = Send(http, origin.Url("/same"), 0, CKorMem::Null(), headers);
    EXPECT_EQ(same.response.RedirectCount, 1);
    EXPECT_EQ(same.response.StatusCode, 200);
    EXPECT_EQ(same.response.Body.AsStringView(), "here");
    // Location keeps the redirect exactly as the server sent it, as a relative path.
    EXPECT_EQ(same.response.Location, u"/here");
    // On the same host, the header goes along to the redirected path.
    EXPECT_EQ(origin.Requests().back().Header("Authorization"), "Bearer sk-test");

    Outcome away = Send(http, origin.Url("/away"), 0, CKorMem::Null(), headers);
    EXPECT_EQ(away.response.RedirectCount, 1);
    EXPECT_EQ(away.response.Body.AsStringView(), "end");
    ASSERT_EQ(target.RequestCount(), 1u);
    EXPECT_FALSE(target.Requests()[0].Has("Authorization"));
}

TEST(Http, RedirectsStopAtTheLimit) {
    // /loop sends a POST back to itself for ever; /chain/n redirects to
    // /chain/n+1 until it has redirected `length` times.
    LoopbackServer server;
    server.On("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 307); });
    server.On(R"(/chain/(\d+)/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int n = std::stoi(req.matches[1]);
        const int length = std::stoi(req.matches[2]);
        if (n < length) {
            res.set_redirect("/chain/" + std::to_string(n + 1) + "/" + req.matches[2].str(), 307);
        } else {
            res.set_content("end", "text/plain");
        }
    });
    server.Start();

    // 20 redirects are followed; the 21st is refused, and the transfer with
    // it.
    struct Case {
        std::string path;
        bool ok;
        size_t requests;
    };
    // Request counts: /chain/0/1 takes one redirect and a final request, so 2; /chain/0/20 takes
    // 21. /chain/0/21 would need 22 requests, but the 21st redirect is refused after 21. /loop
    // also stops at 21.
    const Case cases[] = {
        {"/chain/0/1", true, 2},
        {"/chain/0/20", true, 21},
        {"/chain/0/21", false, 21},
        {"/loop", false, 21},
    };
    rg_WangLaoFangWenLei http;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const size_t before = server.RequestCount();
        // A 307 keeps the method and the body, so every request in a chain must arrive as a POST.
        Outcome out = Send(http, server.Url(c.path), 1, CKorMem::FromString("{\"question\":1}"),
                           {u"Authorization: Bearer sk-test"});
        EXPECT_EQ(out.ok, c.ok);
        ASSERT_EQ(server.RequestCount() - before, c.requests);
        EXPECT_EQ(out.response.Body.AsStringView(), c.ok ? "end" : "");
        const std::vector<SeenRequest> seen = server.Requests();
        for (size_t i = before; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].method, "POST");
    }
}

TEST(Http, SpeaksOnlyHttpAndHttps) {
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomic(dir.File("secret.txt"), CKorMem::FromString("local file")));
    LoopbackServer server;
    // A redirect to a file URL checks that the scheme rule also applies after a redirect, not only
    // to the URL passed in.
    server.On("/to-file", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file://" + dir.path() + "secret.txt", 302);
    });
    server.Start();

    rg_WangLaoFangWenLei http;
    Outcome file = Send(http, "file://" + dir.path() + "secret.txt");
    EXPECT_FALSE(file.ok);
    EXPECT_TRUE(file.response.Body.IsEmpty());
    Outcome redirected = Send(http, server.Url("/to-file"));
    EXPECT_FALSE(redirected.ok);
    // The local file's text must not appear anywhere in the failed response's body.
    EXPECT_EQ(redirected.response.Body.AsStringView().find("local file"), std::string::npos);
}

TEST(Http, NoProxyMeansNoneEvenWithProxyVariables) {
    LoopbackServer server;
    server.On("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("direct", "text/plain"); });
    server.Start();
    RawHttpServer proxy([](const std::string&) { return ReplyOk("via proxy"); });
    // The proxy variables point at a live proxy, so its empty request log proves that a call
    // without a proxy argument went direct.
    EnvGuard http("http_proxy", proxy.Url("").c_str());
    EnvGuard all("ALL_PROXY", proxy.Url("").c_str());

    rg_WangLaoFangWenLei client;
    Outcome direct = Send(client, server.Url("/"));
    EXPECT_EQ(direct.response.Body.AsStringView(), "direct");
    EXPECT_TRUE(proxy.Requests().empty());

    Outcome proxied = Send(client, server.Url("/"), 0, CKorMem::Null(), {}, u"", CWString::FromUtf8(proxy.Url("")),
                           u"user", u"p\u00e4ss");
    EXPECT_EQ(proxied.response.Body.AsStringView(), "via proxy");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    const std::string seen = proxy.Requests()[0];
    // Through a proxy, the request line carries the absolute URL of the real server.
    EXPECT_EQ(seen.rfind("GET " + server.Url("/") + " HTTP/1.1\r\n", 0), 0u) << seen;
    // "user:päss" in UTF-8, base64.
    EXPECT_NE(seen.find("Proxy-Authorization: Basic dXNlcjpww6Rzcw=="), std::string::npos);
}

TEST(Http, NothingOfOneRequestLeaksIntoTheNext) {
    LoopbackServer server;
    server.On("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Start();
    rg_WangLaoFangWenLei http;
    // The first request carries a body, a custom header and a cookie; none of them may carry over
    // into the second call, which uses only defaults.
    Send(http, server.Url("/"), 1, CKorMem::FromString("body"), {u"X-First: 1"}, u"session=abc");
    Outcome second = Send(http, server.Url("/"));
    EXPECT_TRUE(second.ok);
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Header("Cookie"), "session=abc");
    EXPECT_EQ(seen[0].Header("X-First"), "1");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_FALSE(seen[1].Has("Cookie"));
    EXPECT_FALSE(seen[1].Has("X-First"));
    EXPECT_TRUE(seen[1].body.empty());

    // A copy of a client that has already been used must still work on its own.
    rg_WangLaoFangWenLei copy(http);
    EXPECT_TRUE(Send(copy, server.Url("/")).ok);
}

TEST(Http, FailuresLeaveAnEmptyResponse) {
    rg_WangLaoFangWenLei http;
    {
        // The server answers each request with an empty string.
        RawHttpServer closer([](const std::string&) { return std::string(); });
        Outcome out = Send(http, closer.Url("/"));
        EXPECT_FALSE(out.ok);
        // A failure leaves status 0 and no body, rather than partial data.
        EXPECT_EQ(out.response.StatusCode, 0);
        EXPECT_TRUE(out.response.Body.IsEmpty());
        EXPECT_EQ(closer.Requests().size(), 1u);
    }
    {
        Gate gate;
        LoopbackServer slow;
        AnswerLateAfter(slow, gate);
        const auto start = std::chrono::steady_clock::now();
        // With a 100 ms timeout against a server held back by the gate, the call must fail well
        // within 3 seconds.
        Outcome out = Send(http, slow.Url("/"), 0, CKorMem::Null(), {}, u"", u"", u"", u"", 100);
        const auto took = std::chrono::steady_clock::now() - start;
        // The gate is opened only after the call has returned, so the reply cannot have arrived in
        // time.
        gate.Open();
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.response.Body.IsEmpty());
        EXPECT_LT(took, std::chrono::milliseconds(3000));
    }
}

TEST(Http, WhatATransferHoldsIsBounded) {
    // 64 × 1024 = 65536 bytes, the held-byte limit set on the client below.
    const size_t bound = 64 * 1024;
    // This body is 64512 bytes, 1024 under the bound.
    const std::string fits(bound - 1024, 'f');
    // The header lines are bounded apart: a body may take the whole bound.
    const std::string exact(bound, 'e');
    const std::string longer(bound + 1, 'l');
    // Compressed data whose decoded size is one byte over the bound, so the limit applies to
    // decoded bytes, not bytes on the wire.
    const std::string inflating = GzipRepeated('z', bound + 1);
    std::string manyHeaders;
    // One hundred header lines of about 1015 bytes each add up to roughly 100 KB, well past the
    // bound, even though the body is a single byte.
    for (int i = 0; i < 100; ++i)
        manyHeaders += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'h') + "\r\n";
    RawHttpServer server([&](const std::string& request) {
        const auto reply = [](const std::string& body, const std::string& extra) {
            return "HTTP/1.1 200 OK\r\n" + extra + "Content-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body;
        };
        // The reply is chosen by the start of the request line. Any other path, such as /headers,
        // gets the oversized headers.
        if (request.rfind("GET /fits ", 0) == 0) return reply(fits, "");
        if (request.rfind("GET /exact ", 0) == 0) return reply(exact, "");
        if (request.rfind("GET /long ", 0) == 0) return reply(longer, "");
        if (request.rfind("GET /inflating ", 0) == 0) return reply(inflating, "Content-Encoding: gzip\r\n");
        return reply("x", manyHeaders);
    });
    struct Case {
        const char* path;
        bool ok;
        size_t size;
    };
    const Case cases[] = {
        {"/fits", true, fits.size()}, {"/exact", true, exact.size()}, {"/long", false, 0},
        {"/inflating", false, 0},     {"/headers", false, 0},
    };
    rg_WangLaoFangWenLei http;
    http.SetHeldByteLimit(bound);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Outcome out = Send(http, server.Url(c.path));
        EXPECT_EQ(out.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(out.response.Body.size(), c.size);
        }
        // Even a refused reply must not leave the body holding capacity beyond the bound.
        EXPECT_LE(out.response.Body.vec().capacity(), bound) << "room for more than the bound";
    }
    // A copy keeps the limit, while a fresh client has none and takes the 65537-byte body whole.
    rg_WangLaoFangWenLei copy(http);
    EXPECT_FALSE(Send(copy, server.Url("/long")).ok);
    rg_WangLaoFangWenLei unbounded;
    EXPECT_EQ(Send(unbounded, server.Url("/long")).response.Body.size(), longer.size());
}

TEST(Http, ABodyIsNotSentAgainBehindTheCallersBack) {
    // The first request is answered on a connection the server keeps open;
    // the next one arrives on it, and the server closes that connection (and
    // every later one) without a reply. libcurl would send the request again
    // on a fresh connection: for a request without a body it still does.
    struct Case {
        int32_t method;
        CKorMem body;
        size_t sentAgain;
    };
    // sentAgain counts requests after the first, answered one. A POST goes out once more and
    // fails, with or without body bytes. A GET is sent again on a fresh connection, giving 2.
    const Case cases[] = {
        {1, CKorMem::FromString("question"), 1},
        {1, CKorMem(), 1},
        {0, CKorMem::Null(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        int served = 0;
        RawHttpServer server(
            [&served](const std::string&) {
                // Only the first request gets a reply; each later one gets an empty string.
                if (served++ > 0) return std::string();
                return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
            },
            true);
        rg_WangLaoFangWenLei http;
        EXPECT_TRUE(Send(http, server.Url("/"), c.method, c.body).ok);
        EXPECT_FALSE(Send(http, server.Url("/"), c.method, c.body).ok);
        size_t sent = 0;
        for (const std::string& request : server.Requests())
            sent += request.empty() ? 0 : 1;
        EXPECT_EQ(sent, 1 + c.sentAgain);
    }
}

TEST(Http, SelfSignedCertificateIsRefused) {
    LoopbackServer server(LoopbackServer::Kind::SelfSignedTls);
    server.On("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    server.Start();
    rg_WangLaoFangWenLei http;
    Outcome out = Send(http, server.Url("/"), 1, CKorMem::FromString("api key material"));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.response.Body.IsEmpty());
    // No request was recorded, so the handshake was refused before any of the body reached the
    // server.
    EXPECT_EQ(server.RequestCount(), 0u);
}
