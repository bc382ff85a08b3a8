#pragma once
// One loopback server standing in for every chat service: each service
// family's host points at its own path on it ("/openai", "/yi", "/moonshot",
// "/baichuan", "/deepseek", "/dash"), and it answers from a queue of scripted
// replies, or with the fallback reply when the queue is empty.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "client/service_hosts.h"
#include "framework/core/wstring.h"
#include "tests/support/loopback.h"

class ScriptedChatService {
    using ServiceHostTable = rg_Quorvane_MingLingJi::ServiceHostTable;

public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string type = "application/json";
    };

    // beforeReply runs on the server's thread before each answer (a test may
    // hold the reply there); afterReply once the answer is set.
    explicit ScriptedChatService(Reply fallback, std::function<void()> beforeReply = {},
                                 std::function<void()> afterReply = {})
        : m_fallback(std::move(fallback)), m_beforeReply(std::move(beforeReply)), m_afterReply(std::move(afterReply)) {
        server.On(".*", [this](const httplib::Request&, httplib::Response& res) {
            if (m_beforeReply) m_beforeReply();
            Reply reply = m_fallback;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_replies.empty()) {
                    reply = std::move(m_replies.front());
                    m_replies.pop_front();
                }
            }
            res.status = reply.status;
            res.set_content(reply.body, reply.type);
            if (m_afterReply) m_afterReply();
        });
        server.Start();
        m_hosts = {Url("/openai"), Url("/yi"), Url("/moonshot"), Url("/baichuan"), Url("/deepseek"), Url("/dash")};
        m_previousHosts = rg_Quorvane_MingLingJi::SetServiceHostOverride(&m_hosts);
    }
    ~ScriptedChatService() { rg_Quorvane_MingLingJi::SetServiceHostOverride(m_previousHosts); }
    ScriptedChatService(const ScriptedChatService&) = delete;
    ScriptedChatService& operator=(const ScriptedChatService&) = delete;

    CWString Url(const std::string& path) const { return CWString::FromUtf8(server.Url(path)); }
    void Queue(int status, std::string body, std::string type = "application/json") {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies.push_back({status, std::move(body), std::move(type)});
    }
    // The last request the server saw, or an empty record.
    SeenRequest Last() const {
        const auto seen = server.Requests();
        return seen.empty() ? SeenRequest{} : seen.back();
    }

private:
    Reply m_fallback;
    std::function<void()> m_beforeReply;
    std::function<void()> m_afterReply;
    std::mutex m_mutex;
    std::deque<Reply> m_replies;
    ServiceHostTable m_hosts;
    const ServiceHostTable* m_previousHosts = nullptr;

public:
    // Declared last, so it stops (and its handlers finish) before the members
    // they read are destroyed.
    LoopbackServer server;
};
