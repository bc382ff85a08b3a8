#pragma once
// Whole-file reads and atomic writes. Paths are UTF-16 texts; on this system
// they are handed to the file system as UTF-8.

#include "framework/core/mem.h"
#include "framework/core/wstring.h"

enum class FileReadStatus { Ok, Missing, Unreadable };

// Reads the whole file. Missing: no such file; Unreadable: it exists but could
// not be read (a folder, no permission, an I/O error). `out` is emptied unless Ok.
FileReadStatus ReadFileBytes(const CWString& path, CKorMem& out);

// Writes through a temporary file in the same folder, flushed to disk and then
// renamed over the target, so a failed write leaves the old content whole.
bool WriteFileAtomic(const CWString& path, const CKorMem& bytes);

bool FileExists(const CWString& path);
bool IsDirectory(const CWString& path);

// The folder of the running program, with a trailing "/".
CWString ProgramDirectory();
// Tests point the program folder elsewhere; an empty text restores the real one.
void SetProgramDirectoryOverride(const CWString& folder);
