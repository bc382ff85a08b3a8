#pragma once
// Whole-file reads and atomic writes. Paths are UTF-16 texts; on this system
// they are handed to the file system as UTF-8.

#include <cstdint>
#include <string>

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

// How the temporaries of a file are named: "<name>.tmp<pid>-<n>" or
// "<name>.tmp<pid>". Every writer of temporaries makes their names with
// TemporaryName and names its form beside itself, and the clean-up of
// leftovers finds them by that form, so the two cannot drift apart.
enum class TemporaryNameForm { PidAndNumber, Pid };
std::string TemporaryName(const std::string& native, TemporaryNameForm form, int64_t pid, uint32_t number = 0);
// The form of WriteFileAtomic's temporaries.
inline constexpr TemporaryNameForm kAtomicWriteTemporaryForm = TemporaryNameForm::PidAndNumber;
// Removes the regular files that are named as temporaries of `path` and
// whose process is gone: those beside its target, and for a symbolic link
// also those beside the link (even one to nothing), left by writes from
// before it was one. Any other file stays. Returns how many were removed.
int RemoveLeftoverTemporaries(const CWString& path, TemporaryNameForm form);

bool FileExists(const CWString& path);
bool IsDirectory(const CWString& path);

// The folder of the running program, with a trailing "/".
CWString ProgramDirectory();
// Tests point the program folder elsewhere; an empty text restores the real one.
void SetProgramDirectoryOverride(const CWString& folder);
