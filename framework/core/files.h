#pragma once
// Whole-file reads and atomic writes. Paths are UTF-16 texts; on this system
// they are handed to the file system as UTF-8.

#include "framework/core/mem.h"
#include "framework/core/wstring.h"

enum class FileReadStatus { Ok, Missing, Unreadable };

// Reads the whole file. Missing: no such file; Unreadable: it exists but could
// not be read (no permission, an I/O error, a symbolic link to nothing) or is
// no regular file (a folder, a named pipe, a socket, a device), which is
// never read from. `out` is emptied unless Ok.
FileReadStatus ReadFileBytes(const CWString& path, CKorMem& out);

// Writes through a temporary file "<name>.tmp<pid>-<n>" in the same folder,
// flushed to disk and then renamed over the target, so a failed write leaves
// the old content whole. A symbolic link is written through: its target is
// replaced in the target's own folder and the link stays; a link to nothing
// is not written.
bool WriteFileAtomic(const CWString& path, const CKorMem& bytes);

// A file that is there but must not be replaced: none of its write
// permission bits is set (which binds root too), or this user may not write
// it. Follows symbolic links.
bool IsReadOnlyFile(const CWString& path);

// How the temporaries of a file are named: "<name>.tmp<pid>-<n>" as
// WriteFileAtomic makes them, or "<name>.tmp<pid>".
enum class TemporaryNameForm { PidAndNumber, Pid };
// Removes the regular files beside `path` (beside its target, for a symbolic
// link) that are named as its temporaries and whose process is gone; any
// other file stays. Returns how many were removed.
int RemoveLeftoverTemporaries(const CWString& path, TemporaryNameForm form);

bool FileExists(const CWString& path);
bool IsDirectory(const CWString& path);

// The folder of the running program, with a trailing "/".
CWString ProgramDirectory();
// Tests point the program folder elsewhere; an empty text restores the real one.
void SetProgramDirectoryOverride(const CWString& folder);
