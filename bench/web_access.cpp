// 200 sequential POSTs of a 2 KB body to a loopback server answering 20 KB,
// as the send flow makes them (a fresh web-access object for each question,
// waited for on the UI thread) against bare libcurl on one reused easy
// handle; over plain HTTP and over TLS with a certificate made for the run.
// The TLS server counts its handshakes: a reused connection needs none.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "client/web_access.h"
#include "framework/core/http.h"
#include "framework/core/services.h"
#include "tests/support/certificate/self_signed.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

// Each iteration makes this many POSTs, one after another.
constexpr int kRequests = 200;
constexpr size_t kReplyBytes = 20 * 1024;

// Shared by both servers and every benchmark, so each benchmark takes the difference from a value
// read at its start.
std::atomic<int64_t> g_handshakes{0};

// Installed as the server's OpenSSL info callback; it counts one handshake each time one finishes.
void CountHandshake(const SSL*, int where, int) {
    if (where & SSL_CB_HANDSHAKE_DONE) g_handshakes.fetch_add(1, std::memory_order_relaxed);
}

class Server {
public:
    // The reply is 20 KB of 'a'.
    explicit Server(bool tls) : m_tls(tls), m_reply(kReplyBytes, 'a') {
        if (tls) {
            m_server = std::make_unique<httplib::SSLServer>(m_identity.cert, m_identity.key);
            // The callback goes on the server's own SSL context, so it counts the handshakes the
            // server completes.
            SSL_CTX_set_info_callback(static_cast<httplib::SSLServer&>(*m_server).ssl_context(), &CountHandshake);
        } else {
            m_server = std::make_unique<httplib::Server>();
        }
        // A large request limit per connection and a 60-second idle timeout keep the server from
        // closing a connection within a run, so a client that can reuse one does.
        m_server->set_keep_alive_max_count(100000);
        m_server->set_keep_alive_timeout(60);
        // Turns off Nagle's algorithm so small writes are not held back.
        m_server->set_tcp_nodelay(true);
        m_server->Post("/chat", [this](const httplib::Request& req, httplib::Response& res) {
            // A body of any size other than 2048 bytes gets status 400.
            if (req.body.size() != 2048) res.status = 400;
            // A type the server does not compress, so that neither side pays for it.
            res.set_content(m_reply, "application/octet-stream");
        });
        // Binds first, on loopback only, so the port is known before the listen thread starts.
        m_port = m_server->bind_to_any_port("127.0.0.1");
        // Serves on its own thread; the constructor then waits until the loop is running.
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        // A stop before the loop runs would be lost, and the join would hang.
        while (!m_server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        // Stop, then join; the wait in the constructor makes sure the stop reaches a running loop.
        m_server->stop();
        m_thread.join();
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::string Url() const {
        return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + "/chat";
    }
    const std::string& Pem() const { return m_pem; }

private:
    bool m_tls;
    SelfSignedCertificate m_identity;
    // Initialized from m_identity, declared just above it; members initialize in declaration
    // order, so placing this above m_identity would read it before it is made.
    std::string m_pem = m_identity.Pem();
    std::string m_reply;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
    std::thread m_thread;
};

// One plain server for the whole process, started on first use and stopped at exit.
Server& PlainServer() {
    static Server server(false);
    return server;
}

Server& TlsServer() {
    static Server server(true);
    // Runs on every call, so the trusted certificate is this run's server certificate before any
    // TLS benchmark posts.
    SetTrustedCertificatesPem(server.Pem());
    return server;
}

const std::string& Body() {
    static const std::string body(2048, 'q');
    return body;
}

// As the send flow asks: a fresh object per question, on the UI thread
// (or, to show what the hand-over to the worker costs, on another thread).
void FreshObjects(benchmark::State& state, Server& server, bool uiThread) {
    const CWString url = CWString::FromUtf8(server.Url());
    const CWString body = CWString::FromUtf8(Body());
    // Marks the current thread as the UI thread only for the UI-thread variant; after the loop the
    // mark is cleared so later benchmarks start without one.
    if (uiThread) services::SetUiThread(std::this_thread::get_id());
    const int64_t before = g_handshakes.load();
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            rg_QuorvaneWangYeFangWenLei web;
            CWString charset;
            CKorMem raw = CKorMem::Null();
            const CWString text = web.PostText(url, body, u"", u"", u"-1", u"application/json", u"", u"", charset, raw);
            // The reply is ASCII, so its length in units equals the 20,480 bytes the server sent.
            if (text.GetLength() != static_cast<int>(kReplyBytes)) state.SkipWithError("short reply");
        }
    }
    services::SetUiThread(std::thread::id());
    state.counters["handshakes"] = static_cast<double>(g_handshakes.load() - before);
    // kIsRate divides by elapsed time and kInvert flips the result, giving time per POST.
    state.counters["per_post_us"] = benchmark::Counter(static_cast<double>(state.iterations() * kRequests),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Returning the full count tells libcurl all data was taken; any other value makes it abort the
// transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BareLibcurl(benchmark::State& state, Server& server, bool reuseHandle) {
    const std::string url = server.Url();
    const std::string pem = server.Pem();
    CURL* curl = curl_easy_init();
    const int64_t before = g_handshakes.load();
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            // Without reuse, a new handle per request starts with no open connection, so every
            // POST connects again.
            if (!reuseHandle) {
                curl_easy_cleanup(curl);
                curl = curl_easy_init();
            }
            std::string reply;
            curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
            // Clears the previous request's options while the handle keeps its open connection.
            curl_easy_reset(curl);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            // The size is set before the copy, so libcurl copies exactly 2048 bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Body().size()));
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, Body().data());
            // An empty string asks for every encoding libcurl supports.
            curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
            // An empty proxy turns proxies off, including any set in the environment.
            curl_easy_setopt(curl, CURLOPT_PROXY, "");
            // CURL_BLOB_COPY makes libcurl keep its own copy of the PEM.
            curl_blob blob{const_cast<char*>(pem.data()), pem.size(), CURL_BLOB_COPY};
            curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
            curl_easy_perform(curl);
            curl_slist_free_all(headers);
            // The reply length is the only check on each request; a failed perform leaves it
            // short.
            if (reply.size() != kReplyBytes) state.SkipWithError("short reply");
        }
    }
    curl_easy_cleanup(curl);
    state.counters["handshakes"] = static_cast<double>(g_handshakes.load() - before);
    state.counters["per_post_us"] = benchmark::Counter(static_cast<double>(state.iterations() * kRequests),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PostTextFreshObjectUiThread(benchmark::State& state) { FreshObjects(state, PlainServer(), true); }
void BM_PostTextFreshObjectOtherThread(benchmark::State& state) { FreshObjects(state, PlainServer(), false); }
void BM_BareLibcurlReusedHandle(benchmark::State& state) { BareLibcurl(state, PlainServer(), true); }
void BM_BareLibcurlFreshHandle(benchmark::State& state) { BareLibcurl(state, PlainServer(), false); }
void BM_TlsPostTextFreshObjectUiThread(benchmark::State& state) { FreshObjects(state, TlsServer(), true); }
void BM_TlsBareLibcurlReusedHandle(benchmark::State& state) { BareLibcurl(state, TlsServer(), true); }

// Real time, since waiting on the server's thread and the network does not show as this thread's
// CPU time.
BENCHMARK(BM_PostTextFreshObjectUiThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostTextFreshObjectOtherThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLibcurlReusedHandle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLibcurlFreshHandle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TlsPostTextFreshObjectUiThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TlsBareLibcurlReusedHandle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
