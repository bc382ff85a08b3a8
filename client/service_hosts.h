#pragma once
// The public API hosts of the services the client speaks to. Every address
// the client can reach without the user naming one comes from this table.

#include <array>
#include <cstdint>

#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

enum class ServiceHost : int32_t { OpenAi, Yi, Moonshot, Baichuan, DeepSeek, DashScope };
inline constexpr size_t kServiceHostCount = 6;

using ServiceHostTable = std::array<CWString, kServiceHostCount>;

// The production table, by ServiceHost.
const ServiceHostTable& ProductionServiceHosts();

// The address for a service: the override's entry when one is installed,
// else the production host.
CWString ServiceHostAddress(ServiceHost host);

// Tests send every service to servers of their own. The table must outlive
// its installation; nullptr restores the production hosts. Returns the
// previous override.
const ServiceHostTable* SetServiceHostOverride(const ServiceHostTable* table);

}  // namespace rg_Quorvane_MingLingJi
