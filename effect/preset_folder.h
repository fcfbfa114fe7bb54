// The preset folder's listing into ARRAY_PRESET_PATHS, and the logged-settings file written
// after OK into the log folder under the document's name.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

constexpr int32_t kPresetPathBytes = 512;  // one row of ARRAY_PRESET_PATHS

// --- Pure ------------------------------------------------------------------------------------
// An entry is listed when it is no folder and its name holds ".glp", ".gop" or ".acv"
// anywhere (in any case), so that "x.glp.bak" is offered too.
bool PresetFolderListsEntry(const char* name, DWORD attributes);
// The file name a document's settings are logged under: the title's part behind its last
// backslash, or the milliseconds since load when there is no title, with every character
// Windows forbids in a name replaced by "_", then ".glp".
std::string LogFileName(const char* documentTitle, int32_t msSinceLoad);

// --- Files -----------------------------------------------------------------------------------
// Refills ARRAY_PRESET_PATHS with "folder\name" of every entry listed, in the order the search
// returns them; the array is released when there is none. Returns the number of paths. The
// folder is searched with the wide calls and the rows hold UTF-8, so that a name outside the
// system code page is listed and opens.
int32_t ScanPresetFolder(const char* folder);
// The path of row n of the listing, for the wide file calls; empty when there is no such row.
std::wstring PresetFolderPath(int32_t row);
// The base name of row n (no folder, no extension) as the dialog shows it: in the system code
// page, where a character it lacks is "?".
std::string PresetFolderShownName(int32_t row);
// Marks the groups in use and writes them to logFolder\LogFileName(...). 1 saved; 0 not
// (the user is told, and an older log of that name stays as it was).
int32_t LogSettings(const char* logFolder, const char* documentTitle, int32_t msSinceLoad);
