#include "components/open_address.h"

#include "framework/core/files.h"
#include "framework/core/services.h"
#include "framework/gui/clipboard.h"
#include "framework/gui/shell.h"

namespace rg_Quorvane_MingLingJi {

namespace {

int32_t ReportFailure(const CWString& address, const char16_t* where) {
    SetClipboardText(address);
    services::Dialogs().MessageBox(
        u"打开失败：" + address + u"\r\n\r\n已将该地址复制，请手动到" + where + u"粘贴打开！", CWString(u"信息:"),
        mb::kIconInformation);
    return 0;
}

}  // namespace

int32_t OpenAddress(const CWString& address, const CWString& /*parameters*/) {
    if (address.Find(u"://") >= 0) {
        CWString target = address;
        const CWString bare = CWString(kSearchSiteDomain) + u"/";
        target.Replace((u"://www." + bare).view(), (u"://" + bare).view());
        if (ShellOpen(target)) return 1;
        return ReportFailure(target, u"浏览器");
    }
    // The existence check comes first, so a missing path is reported without calling the shell.
    if ((FileExists(address) || IsDirectory(address)) && ShellOpen(address)) return 1;
    return ReportFailure(address, u"我的电脑");
}

}  // namespace rg_Quorvane_MingLingJi
