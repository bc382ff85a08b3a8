/*
 * Defines the process-wide address table; the file-storage host comes from a build macro and stays
 * empty when the build leaves it undefined.
 */
#include "app/maker_addresses.h"

#ifndef QP_FILE_STORAGE_HOST
#define QP_FILE_STORAGE_HOST ""
#endif

namespace rg_Quorvane_GongNengChuangKou {

MakerAddressTable MakerAddresses = {
    CWString(u"https://www.example.com/"),
    CWString(u"https://www.example.com/go.html?qq"),
    CWString(u"https://www.example.com/NewsInfo/"),
    CWString::FromUtf8(QP_FILE_STORAGE_HOST),
    CWString(u"客服 000000"),
};

}  // namespace rg_Quorvane_GongNengChuangKou
