/*
 * Gives each service's address from a test's override table when one is installed through the
 * atomic pointer, and otherwise from a production table built once on first use.
 */
#include "client/service_hosts.h"

#include <atomic>

namespace rg_Quorvane_MingLingJi {

namespace {
std::atomic<const ServiceHostTable*> g_override{nullptr};
}  // namespace

const ServiceHostTable& ProductionServiceHosts() {
    static const ServiceHostTable hosts = {
        CWString(u"api.openai.com"),      CWString(u"api.lingyiwanwu.com"), CWString(u"api.moonshot.cn"),
        CWString(u"api.baichuan-ai.com"), CWString(u"api.deepseek.com"),    CWString(u"dashscope.aliyuncs.com"),
    };
    return hosts;
}

CWString ServiceHostAddress(ServiceHost host) {
    // One load per call, so a lookup reads a single table even if the override is swapped at the
    // same time.
    const ServiceHostTable* table = g_override.load();
    if (!table) table = &ProductionServiceHosts();
    return (*table)[static_cast<size_t>(host)];
}

const ServiceHostTable* SetServiceHostOverride(const ServiceHostTable* table) { return g_override.exchange(table); }

}  // namespace rg_Quorvane_MingLingJi
