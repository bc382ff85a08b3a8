#pragma once
// The maker's addresses in one table: the home page, the contact page, the
// news page, the file-storage host the banner fetches its news from, and the
// customer-service number its contact link shows. The web addresses are
// placeholders on a reserved example domain. The file-storage host is empty
// unless the build sets it (CMake option QP_FILE_STORAGE_HOST); while it is
// empty no news is fetched.

#include "framework/core/wstring.h"

namespace rg_Quorvane_GongNengChuangKou {

struct MakerAddressTable {
    CWString HomePage;
    // Path and query "/go.html?qq" on the maker's site.
    CWString ContactPage;
    // Path "/NewsInfo/" on the maker's site.
    CWString NewsPage;
    // Scheme and host without a trailing "/"; the news paths are appended.
    CWString FileStorageHost;
    CWString ContactNumber;
};

// The process's table; tests point FileStorageHost at a loopback server.
extern MakerAddressTable MakerAddresses;

}  // namespace rg_Quorvane_GongNengChuangKou
