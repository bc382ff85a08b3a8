#include "framework/gui/shell.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "framework/core/services.h"
#include "framework/gui/qt_text.h"

bool ShellOpen(const CWString& address) {
    static constexpr std::u16string_view kBrowse = u"browse://";
    if (address.StartsWith(kBrowse)) {
        const QFileInfo info(ToQString(address.Mid(static_cast<int>(kBrowse.size()))));
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        return services::UrlOpener().OpenUrl(FromQString(QUrl::fromLocalFile(folder).toString()));
    }
    return services::UrlOpener().OpenUrl(address);
}
