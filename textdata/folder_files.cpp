/*
 * Lists folder entries by "|"-separated wildcard patterns, expands dropped paths into lines of
 * file paths, and writes byte buffers after creating missing folders. ExpandDroppedPaths hands the
 * drop to ExpandPaths. ExpandPaths appends each file directly and, for each folder, lists it
 * through ListFolderFiles. ListFolderFiles takes the sorted, non-hidden names from FolderEntries
 * and filters them with MatchesPattern. The folder choice is one integer passed by reference
 * through every level of the recursion, so the answer given for the first folder governs every
 * later folder of that drop.
 */
#include "textdata/folder_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "framework/core/files.h"
#include "framework/core/services.h"
#include "framework/core/split.h"
#include "textdata/keyed_hash.h"
#include "textdata/paths.h"

namespace rg_Quorvane_MingLingJi {

namespace fs = std::filesystem;

namespace {

fs::path NativePath(const CWString& path) { return fs::path(path.ToUtf8()); }

// Wildcard match with "*" (any run) and "?" (one unit), ASCII case folded.
bool MatchesWildcard(std::u16string_view name, std::u16string_view pattern) {
    size_t n = 0, p = 0;
    size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        // "?" takes any one unit, a dot included.
        if (p < pattern.size() && (pattern[p] == u'?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars may match an empty rest, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// A pattern that ends in ".*" also matches a name without that extension, so
// "*.*" takes every name, with a dot or not.
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern) {
    if (MatchesWildcard(name, pattern)) return true;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*") {
        return MatchesWildcard(name, pattern.substr(0, pattern.size() - 2));
    }
    return false;
}

// The names in a folder, hidden ones left out, in a stable order.
std::vector<CWString> FolderEntries(const CWString& folder, bool folders) {
    std::vector<CWString> names;
    std::error_code ec;
    fs::directory_iterator it(NativePath(folder), ec);
    // A folder that cannot be opened yields no names, so nothing is listed.
    if (ec) return names;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code statError;
        // Sub-folders are real folders only: following a link into a folder
        // could lead back to a folder being listed.
        const bool isFolder =
            folders ? entry.is_directory(statError) && !entry.is_symlink(statError) : entry.is_directory(statError);
        if (isFolder != folders) continue;
        names.push_back(CWString::FromUtf8(name));
    }
    // Sorting keeps the result independent of the order in which the file system returns entries.
    std::sort(names.begin(), names.end());
    return names;
}

void AppendLine(CWString& result, const CWString& line) {
    // CR LF goes only between lines, so the result never ends with one.
    if (!result.IsEmpty()) result += u"\r\n";
    result += line;
}

void ExpandPaths(int32_t& choice, const rg_WenBenShuZuLei& paths, CWString& result, const CWString& patterns,
                 bool titles) {
    // Runs on every call, so once per folder level while a deep drop is walked.
    ProcessPendingMessages();
    for (const CWString& path : paths) {
        std::error_code ec;
        const fs::file_status status = fs::status(NativePath(path), ec);
        if (ec || !fs::exists(status)) continue;  // unreadable: nothing to list, nothing to ask
        if (!fs::is_directory(status)) {
            AppendLine(result, titles ? FileTitleFromPath(path) : path);
            continue;
        }
        if (choice == kFolderChoiceNotAsked) {
            const int answer = services::Dialogs().MessageBox(
                CWString(u"你的拖放中存在目录，请选择操作：\r\n\r\n选【是】读取目录下的文件\r\n选【否】"
                         u"读取目录及子目录下文件\r\n选【取消】忽略目录"),
                CWString(u"信息:"), mb::kYesNoCancel | mb::kIconQuestion);
            // Any answer other than Yes or No, Cancel included, becomes Skip.
            choice = answer == mb::kIdYes  ? kFolderChoiceFiles
                     : answer == mb::kIdNo ? kFolderChoiceFilesAndSubfolders
                                           : kFolderChoiceSkip;
        }
        if (choice != kFolderChoiceFiles && choice != kFolderChoiceFilesAndSubfolders) continue;
        rg_WenBenShuZuLei files;
        // The listed entries are files, so the recursive call appends each of them without asking
        // again.
        ListFolderFiles(path, patterns, files);
        ExpandPaths(choice, files, result, patterns, titles);
        if (choice == kFolderChoiceFilesAndSubfolders) {
            rg_WenBenShuZuLei subfolders;
            // Sub-folders are taken whatever `patterns` says; the patterns apply only to their
            // files. A folder's own files come before those of its sub-folders.
            ListFolderFiles(path, CWString(u"*.*"), subfolders, true);
            ExpandPaths(choice, subfolders, result, patterns, titles);
        }
    }
}

}  // namespace

bool WriteBytesToFile(const CWString& path, const CKorMem& bytes) {
    if (path.IsEmpty()) return false;
    const CWString folder = ParentPath(path);
    if (!folder.IsEmpty() && !IsDirectory(folder)) {
        std::error_code ec;
        fs::create_directories(NativePath(folder), ec);  // a failure lets the write fail in its turn
    }
    // The second write runs only when the first returns false.
    return WriteFileAtomic(path, bytes) || WriteFileAtomic(path, bytes);
}

int32_t ListFolderFiles(const CWString& folder, const CWString& patterns, rg_WenBenShuZuLei& result, bool folders) {
    result.Clear();
    if (folder.IsEmpty()) return 0;
    // Keeps exactly one "/" between folder and name when the folder already ends with one.
    const CWString prefix = folder.EndsWith(u"/") ? folder : folder + u"/";
    const rg_WenBenShuZuLei patternList = SplitText(patterns, u"|", true, true);
    const std::vector<CWString> names = FolderEntries(prefix, folders);
    // Results are grouped by pattern, each group in name order. For example, with "*.txt|a.*" and
    // the names a.txt and b.txt, the first pattern gives a.txt and b.txt, and a.txt under the
    // second is skipped. With one pattern a name can match only once, so no set is consulted.
    std::unordered_set<std::u16string, KeyedTextHash, CountedTextEqual> taken;
    for (const CWString& pattern : patternList) {
        for (const CWString& name : names) {
            if (!MatchesPattern(name.view(), pattern.view())) continue;
            if (patternList.GetCount() > 1 && !taken.insert(name.str()).second) continue;
            result.Add(prefix + name);
        }
    }
    return result.GetCount();
}

void ExpandDroppedPaths(int32_t& folderChoice, const rg_WenBenShuZuLei& droppedPaths, CWString& result,
                        const CWString& patterns, intptr_t /*ownerWindow*/, bool titles) {
    // The dialogs service takes no owner window.
    ExpandPaths(folderChoice, droppedPaths, result, patterns, titles);
}

}  // namespace rg_Quorvane_MingLingJi
