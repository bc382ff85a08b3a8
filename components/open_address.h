#pragma once
// Opening a web address, file or folder, with a message and the address on
// the clipboard when that fails.

#include <cstdint>

#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// The web-search site whose "www." host is opened on its bare domain.
inline constexpr const char16_t* kSearchSiteDomain = u"baidu.com";

// 1 when the address was handed to the desktop, 0 after a failure was
// reported. An address with "://" is a URL; anything else must name an
// existing file or folder, which opens with its usual application. Programs
// are never started with the parameters; they are not used.
int32_t OpenAddress(const CWString& address, const CWString& parameters);

}  // namespace rg_Quorvane_MingLingJi
