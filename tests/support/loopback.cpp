#include "tests/support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "tests/support/certificate/self_signed.h"

namespace {

// send may write only part of the buffer, so this loops until all of it is out. MSG_NOSIGNAL makes
// a closed peer an error return rather than SIGPIPE, and an error or a zero write gives false.
bool SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads one request: the head, then as many body bytes as Content-Length
// says. Gives up after 5 s of silence, or soon after stop is set.
std::string ReadRequest(int fd, const std::atomic<bool>& stop) {
    std::string data;
    char buf[4096];
    // Stays npos until the head is complete, then holds the total size of head, blank line and
    // body.
    size_t want = std::string::npos;
    for (;;) {
        if (want == std::string::npos) {
            const size_t headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                size_t length = 0;
                // Header names are matched in lowercase, and the search starts at a CRLF so only a
                // name at a line start counts; 17 is the length of the searched text. For a head
                // ending at 100 with Content-Length: 5, want is 100 + 4 + 5 = 109, and with no
                // such header it is 104.
                std::string lower = data.substr(0, headEnd);
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const size_t at = lower.find("\r\ncontent-length:");
                if (at != std::string::npos) length = std::strtoul(lower.c_str() + at + 17, nullptr, 10);
                want = headEnd + 4 + length;
            }
        }
        if (want != std::string::npos && data.size() >= want) return data;
        pollfd p{fd, POLLIN, 0};
        int ready = 0;
        // Polling in 20 ms slices means stop is noticed within about 20 ms, up to 5000 ms in all.
        for (int waited = 0; ready == 0 && waited < 5000 && !stop; waited += 20)
            ready = ::poll(&p, 1, 20);
        // A time-out, stop or poll error returns what has arrived so far, which may be partial or
        // empty.
        if (ready <= 0) return data;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return data;
        data.append(buf, static_cast<size_t>(n));
    }
}

}  // namespace

LoopbackServer::LoopbackServer(Kind kind) : m_tls(kind == Kind::SelfSignedTls) {
    if (m_tls) {
        SelfSignedCertificate identity;
        m_server = std::make_unique<httplib::SSLServer>(identity.cert, identity.key);
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    m_server->set_keep_alive_max_count(1000);
    m_server->set_tcp_nodelay(true);
    // A client that keeps its connection open must not hold up the shutdown long.
    m_server->set_keep_alive_timeout(1);
}

LoopbackServer::~LoopbackServer() {
    // There is a thread only after Start, so a server that never started has nothing to stop.
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

void LoopbackServer::On(const std::string& pattern, Handler handler) {
    // The request is recorded before the handler runs, so it shows in Requests even while a
    // handler blocks.
    auto recorded = [this, handler](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seen.push_back({req.method, req.target, req.headers, req.body});
        }
        handler(req, res);
    };
    m_server->Get(pattern, recorded);
    m_server->Post(pattern, recorded);
    m_server->Put(pattern, recorded);
    m_server->Delete(pattern, recorded);
    m_server->Patch(pattern, recorded);
    m_server->Options(pattern, recorded);
}

void LoopbackServer::Start() {
    // Binds an ephemeral port and returns it; a non-positive result means failure and aborts.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) std::abort();
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop before the loop runs would be lost, and the join would hang.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LoopbackServer::Url(const std::string& path) const {
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string LoopbackServer::LocalhostUrl(const std::string& path) const {
    return std::string(m_tls ? "https" : "http") + "://localhost:" + std::to_string(m_port) + path;
}

// Returns a copy, so callers can inspect it while the server thread keeps appending.
std::vector<SeenRequest> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

size_t LoopbackServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen.size();
}

RawHttpServer::RawHttpServer(Responder responder, bool keepAlive)
    : m_responder(std::move(responder)), m_keepAlive(keepAlive) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back into addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::abort();
    }
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
    // Serve and ReadRequest both check m_stop between 20 ms polls, so the join returns soon after.
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
}

void RawHttpServer::Serve() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // Time-outs and poll errors just go round again, so m_stop is seen at least every 20 ms.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // On the first pass even an empty request is recorded and answered, so a client that sends
        // nothing still reaches the responder.
        for (bool first = true;; first = false) {
            const std::string request = ReadRequest(fd, m_stop);
            // A kept connection that the client closed (or left idle).
            if (!first && request.empty()) break;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_seen.push_back(request);
            }
            const std::string reply = m_responder(request);
            // An empty reply, a failed send, or keepAlive off ends this connection.
            if (reply.empty() || !SendAll(fd, reply) || !m_keepAlive) break;
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

std::string RawHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> RawHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

std::vector<std::string> RawHttpServer::HeaderLines(const std::string& rawRequest) {
    std::vector<std::string> lines;
    // Without a blank line, find gives npos and the whole text counts as the head. For "GET /
    // HTTP/1.1\r\nA: 1\r\nB: 2\r\n\r\n" the first CRLF skips the request line, and the lines are
    // "A: 1" and "B: 2".
    const size_t headEnd = rawRequest.find("\r\n\r\n");
    const std::string head = rawRequest.substr(0, headEnd);
    size_t start = head.find("\r\n");
    while (start != std::string::npos) {
        start += 2;
        const size_t end = head.find("\r\n", start);
        lines.push_back(head.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end;
    }
    return lines;
}

std::string GzipBytes(const std::string& plain) {
    z_stream z{};
    // Window bits 15 + 16 selects the gzip wrapper instead of the zlib one.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    // A single deflate call with Z_FINISH must reach Z_STREAM_END, so the output is sized up front
    // from deflateBound plus 32 spare bytes; any other result aborts.
    std::string out(deflateBound(&z, static_cast<uLong>(plain.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string GzipRepeated(char byte, size_t count) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    // One 64 KiB block of the byte is fed again and again, so memory stays fixed whatever count
    // is. For count 150000 the takes are 65536, 65536 and 18928, the last with Z_FINISH.
    const std::string block(64 * 1024, byte);
    std::string out;
    char buffer[64 * 1024];
    size_t left = count;
    int flush = Z_NO_FLUSH;
    do {
        // New input is set only once deflate has used up the last block; until then each pass
        // drains up to 64 KiB of output.
        if (z.avail_in == 0) {
            const size_t take = std::min(left, block.size());
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
            z.avail_in = static_cast<uInt>(take);
            left -= take;
            // With count 0 the first take is 0 and Z_FINISH comes at once, which gives a gzip
            // stream of empty content.
            flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        const int status = deflate(&z, flush);
        if (status == Z_STREAM_ERROR) std::abort();
        out.append(buffer, sizeof buffer - z.avail_out);
        if (status == Z_STREAM_END) break;
    } while (true);
    deflateEnd(&z);
    return out;
}
