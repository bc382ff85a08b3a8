/*
 * Splits path texts at the last separator, found by scanning backwards. The parent is the text
 * before that separator and the file name is the text after it. The title is the file name cut at
 * its last dot.
 */
#include "textdata/paths.h"

namespace rg_Quorvane_MingLingJi {

namespace {

int LastSeparator(const CWString& path, bool slashOnly) {
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        const char16_t c = path[i];
        if (c == u'/' || (!slashOnly && c == u'\\')) return i;
    }
    return -1;
}

}  // namespace

CWString ParentPath(const CWString& path, bool slashOnly) {
    const int at = LastSeparator(path, slashOnly);
    return at < 0 ? CWString() : path.Left(at);
}

CWString FileNameFromPath(const CWString& path, bool slashOnly) {
    const int at = LastSeparator(path, slashOnly);
    return at < 0 ? path : path.Mid(at + 1);
}

CWString FileTitleFromPath(const CWString& path) {
    CWString name = FileNameFromPath(path);
    // For "d/a.tar.gz" the title is "a.tar"; a name without a dot is returned whole.
    const int dot = name.ReverseFind(u".");
    return dot < 0 ? name : name.Left(dot);
}

CWString WithTrailingSlash(const CWString& text) {
    if (text.EndsWith(u"/")) return text;
    return text + u"/";
}

}  // namespace rg_Quorvane_MingLingJi
