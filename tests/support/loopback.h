#pragma once
// HTTP servers on 127.0.0.1 for tests that make real transfers. Each listens
// on an ephemeral port for the lifetime of the object and records every
// request it handles.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct SeenRequest {
    std::string method;
    std::string target;  // path with query
    httplib::Headers headers;
    std::string body;
    bool Has(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
    size_t Count(const std::string& name) const { return headers.count(name); }
};

class LoopbackServer {
public:
    enum class Kind { Plain, SelfSignedTls };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit LoopbackServer(Kind kind = Kind::Plain);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Answers every method at the path pattern (a regular expression).
    void On(const std::string& pattern, Handler handler);
    // Starts listening; handlers must be in place before.
    void Start();

    int port() const { return m_port; }
    // "http://127.0.0.1:port" (https for TLS) followed by path.
    std::string Url(const std::string& path = "/") const;
    // The same with "localhost" as host: another host name for the same server.
    std::string LocalhostUrl(const std::string& path = "/") const;

    std::vector<SeenRequest> Requests() const;
    size_t RequestCount() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    bool m_tls = false;
    mutable std::mutex m_mutex;
    std::vector<SeenRequest> m_seen;
};

// A bare TCP server for replies that no HTTP library would send. It reads
// each request (head and Content-Length body), records its raw text and
// writes back what the responder returns, then closes the connection; an
// empty answer closes without a reply. With keepAlive the connection stays
// open after a reply for the next request on it, until the client closes it
// or an answer is empty; connections are served one after another.
class RawHttpServer {
public:
    using Responder = std::function<std::string(const std::string& rawRequest)>;

    explicit RawHttpServer(Responder responder, bool keepAlive = false);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    int port() const { return m_port; }
    std::string Url(const std::string& path = "/") const;
    std::vector<std::string> Requests() const;

    // The header lines of a raw request in the order they were sent,
    // without the request line.
    static std::vector<std::string> HeaderLines(const std::string& rawRequest);

private:
    void Serve();

    Responder m_responder;
    bool m_keepAlive = false;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_seen;
};

// Holds server handlers back until the test opens it (or a bound passes), so
// a test can outlast a client's time-out without a fixed sleep at shutdown.
class Gate {
public:
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_cv.notify_all();
    }
    void Wait(std::chrono::milliseconds bound = std::chrono::milliseconds(5000)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, bound, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Makes every reply of the server wait until the gate opens (or its bound
// passes), then answer "late": a server too slow for a short time-out.
inline void AnswerLateAfter(LoopbackServer& server, Gate& gate) {
    server.On("/", [&gate](const httplib::Request&, httplib::Response& res) {
        gate.Wait();
        res.set_content("late", "text/plain");
    });
    server.Start();
}

// The gzip form of the bytes, as a server sends it with Content-Encoding gzip.
std::string GzipBytes(const std::string& plain);
// The gzip form of count copies of one byte, made without holding them.
std::string GzipRepeated(char byte, size_t count);
