// Files read and written whole: a reader that refuses folders and oversized files, and a
// writer that replaces a file only once its new contents are safely on disk. Shared by the
// dialog's skin file and the effect's settings and preset files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum WholeFileRead : int32_t {
    WHOLE_FILE_READ = 0,
    WHOLE_FILE_MISSING = 1,     // no such file, or it cannot be opened
    WHOLE_FILE_TOO_LARGE = 2,   // longer than the caller's limit: no file of ours
    WHOLE_FILE_FOLDER = 3,      // a folder stands where the file is expected
    WHOLE_FILE_UNREADABLE = 4,  // it is there but cannot be read (another program holds it)
};

WholeFileRead ReadWholeFile(const char* path, size_t maxBytes, std::string* out);
// The same through the wide calls: a name outside the system code page opens too.
WholeFileRead ReadWholeFile(const std::wstring& path, size_t maxBytes, std::string* out);

// Writes the contents to "<path>.tmp", flushes and closes it, and only then renames it over
// the path, so that a failed write leaves the old file as it was. Every write, the flush,
// the close and the rename are checked; false (and no temporary file left) on any failure,
// and at once for a read-only file or a folder at the path.
bool ReplaceWholeFile(const char* path, const std::string& contents);

// Moves the file aside to the first free name of "<path>.bak", "<path>.bak1", "<path>.bak2", ...
// so that no earlier backup is replaced. Returns the backup's path, or "" when the file could
// not be moved (it then stays where it is).
std::string KeepFileAsBackup(const char* path);
