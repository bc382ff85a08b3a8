#pragma once
// Writing byte buffers to files, listing folders by patterns and expanding
// the paths dropped on a window into file paths.

#include <cstdint>

#include "framework/core/arrays.h"
#include "framework/core/mem.h"
#include "framework/core/wstring.h"

namespace rg_Quorvane_MingLingJi {

// Writes the buffer as the whole content of the file, creating missing
// folders first. The old file stays whole until the new content is safely
// written; a failed write is tried once more. True when every byte was written.
bool WriteBytesToFile(const CWString& path, const CKorMem& bytes);

// Fills `result` with folder + "/" + name of every entry of `folder` that
// matches one of `patterns` ("|"-separated wildcards: "*" and "?", ASCII case
// ignored, "*.*" also matching names without a dot); returns the count.
// Without `folders` the entries that are not folders are listed, with it the
// sub-folders (never links to folders). Hidden entries (names starting with
// ".") never appear, and a name matched by several patterns appears once.
int32_t ListFolderFiles(const CWString& folder, const CWString& patterns, rg_WenBenShuZuLei& result,
                        bool folders = false);

// What to do with dropped folders, asked once per drop.
enum DroppedFolderChoice : int32_t {
    kFolderChoiceNotAsked = 0,
    kFolderChoiceFiles = 1,
    kFolderChoiceFilesAndSubfolders = 2,
    kFolderChoiceSkip = 3,
};

// Appends every file of a drop to `result`, one per line (CR LF), as its path
// or, with `titles`, its FileTitleFromPath. For a dropped folder the user is
// asked once (Yes: its files, No: also the files of every sub-folder, Cancel:
// skip folders) unless `folderChoice` already holds an answer; the answer is
// kept there for the rest of the drop. Pending window messages are handled
// first and at every level of descent. `ownerWindow` is the window that owns
// the question.
void ExpandDroppedPaths(int32_t& folderChoice, const rg_WenBenShuZuLei& droppedPaths, CWString& result,
                        const CWString& patterns, intptr_t ownerWindow, bool titles);

}  // namespace rg_Quorvane_MingLingJi
