// 200 sequential POSTs of a 2 KB body to a loopback server answering 20 KB:
// through PostText on a thread that waits as the UI thread does, and with
// bare libcurl on one easy handle. Both reuse their connection and offer
// every encoding.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <string>
#include <thread>

#include "client/web_access.h"
#include "framework/core/services.h"

using namespace rg_Quorvane_MingLingJi;

namespace {

constexpr int kRequests = 200;

class Server {
public:
    Server() : reply(20 * 1024, 'a') {
        server.set_keep_alive_max_count(100000);
        server.set_tcp_nodelay(true);
        server.Post("/chat", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.body.size() != 2048) res.status = 400;
            // A type the server does not compress, so that neither side pays for it.
            res.set_content(reply, "application/octet-stream");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~Server() {
        server.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/chat"; }

    std::string reply;
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

Server& SharedServer() {
    static Server server;
    return server;
}

const std::string& Body() {
    static const std::string body(2048, 'q');
    return body;
}

void PostRequests(benchmark::State& state) {
    const CWString url = CWString::FromUtf8(SharedServer().Url());
    const CWString body = CWString::FromUtf8(Body());
    rg_QuorvaneWangYeFangWenLei web;
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            CWString charset;
            CKorMem raw = CKorMem::Null();
            const CWString text = web.PostText(url, body, u"", u"", u"-1", u"application/json", u"", u"", charset, raw);
            if (text.GetLength() != 20 * 1024) state.SkipWithError("short reply");
        }
    }
}

void BM_PostTextOnWaitingThread(benchmark::State& state) {
    services::SetUiThread(std::this_thread::get_id());
    PostRequests(state);
    services::SetUiThread(std::thread::id());
}
BENCHMARK(BM_PostTextOnWaitingThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same without a worker thread: what the threading itself costs.
void BM_PostTextOnOtherThread(benchmark::State& state) { PostRequests(state); }
BENCHMARK(BM_PostTextOnOtherThread)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_BareLibcurl(benchmark::State& state) {
    const std::string url = SharedServer().Url();
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            std::string reply;
            curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
            curl_easy_reset(curl);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Body().size()));
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, Body().data());
            curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
            curl_easy_setopt(curl, CURLOPT_PROXY, "");
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
            curl_easy_perform(curl);
            curl_slist_free_all(headers);
            if (reply.size() != 20 * 1024) state.SkipWithError("short reply");
        }
    }
    curl_easy_cleanup(curl);
}
BENCHMARK(BM_BareLibcurl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
