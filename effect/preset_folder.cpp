// Listing the preset folder and logging the settings of a run.

#include "effect/preset_folder.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "dialog/message_boxes.h"
#include "dialog/text_expansion.h"
#include "effect/preset_file.h"
#include "effect/preset_groups.h"
#include "host/numbered_arrays.h"
#include "host/wide_paths.h"

namespace {
// Each extension is searched anywhere in the lowered name, not only at its end, so a match can
// also come from the middle of a longer name.
constexpr const char* kPresetExtensions[] = {".glp", ".gop", ".acv"};
constexpr const char* kForbiddenNameCharacters = "\\/:*?\"<>|";

std::string Lowered(const char* text) {
    std::string lowered(text);
    // The cast to uint8_t keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : lowered) c = char(std::tolower(uint8_t(c)));
    return lowered;
}

std::string WithSlash(const char* folder) {
    std::string path = folder ? folder : "";
    // A null or empty folder stays empty rather than becoming a lone backslash.
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    return path;
}
}  // namespace

bool PresetFolderListsEntry(const char* name, DWORD attributes) {
    // Any folder is left out, whatever further attributes it carries.
    if (!name || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    const std::string lowered = Lowered(name);
    for (const char* extension : kPresetExtensions)
        if (lowered.find(extension) != std::string::npos) return true;
    return false;
}

std::string LogFileName(const char* documentTitle, int32_t msSinceLoad) {
    std::string name;
    if (documentTitle && *documentTitle) {
        const char* slash = std::strrchr(documentTitle, '\\');
        // A title ending in a backslash leaves the name empty, so the milliseconds are used. For
        // example, "C:\Pics\a:b.psd" becomes "a_b.psd.glp", and no title at 1234 ms gives
        // "1234.glp".
        name = slash ? slash + 1 : documentTitle;
    }
    if (name.empty()) name = std::to_string(msSinceLoad);
    for (char& c : name)
        if (uint8_t(c) < 32 || std::strchr(kForbiddenNameCharacters, c)) c = '_';
    return name + ".glp";
}

int32_t ScanPresetFolder(const char* folder) {
    const std::string base = WithSlash(folder);
    const std::wstring wideBase = WidePathFromAnsi(base.c_str());
    std::vector<std::string> paths;
    WIN32_FIND_DATAW found;
    // An empty base starts no search, so the array is released below and 0 is returned.
    HANDLE search = wideBase.empty() ? INVALID_HANDLE_VALUE
                                     : FindFirstFileW((wideBase + L"*.*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // The extension test reads the name as the dialog shows it; the extensions are
            // plain letters in any code page.
            const std::wstring name = found.cFileName;
            if (!PresetFolderListsEntry(WidePathToAnsi(name).c_str(), found.dwFileAttributes))
                continue;
            // The row keeps the wide path as UTF-8, whatever the ANSI conversion above lost.
            std::string path = WidePathToUtf8(wideBase + name);
            // A path cut to the row would name another file: such a path is not offered.
            if (path.size() < size_t(kPresetPathBytes)) paths.push_back(std::move(path));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // No entry and a failed CreateArray both end with no listing at all.
    if (paths.empty() ||
        !CreateArray(ARRAY_PRESET_PATHS, int32_t(paths.size()), kPresetPathBytes, 1, 1)) {
        ReleaseArray(ARRAY_PRESET_PATHS);
        return 0;
    }
    // Zeroing first leaves every row's bytes behind its string at zero.
    SetAllArrayElements(ARRAY_PRESET_PATHS, 0);
    for (size_t row = 0; row < paths.size(); ++row)
        PutArrayString(ARRAY_PRESET_PATHS, int32_t(row), paths[row].c_str());
    return int32_t(paths.size());
}

std::wstring PresetFolderPath(int32_t row) {
    // A released array or an out-of-range row gives an empty path, which the callers below turn
    // into an empty name.
    if (!GetArrayBase(ARRAY_PRESET_PATHS) || row < 0 ||
        row >= GetArrayDimension(ARRAY_PRESET_PATHS, 0))
        return std::wstring();
    return WidePathFromUtf8(GetArrayString(ARRAY_PRESET_PATHS, row));
}

std::string PresetFolderShownName(int32_t row) {
    std::string name = WidePathToAnsi(PresetFolderPath(row));
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    // With dot > 0, a name such as ".glp" is kept whole instead of being emptied; "C:\P\sky.glp"
    // gives "sky".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

int32_t LogSettings(const char* logFolder, const char* documentTitle, int32_t msSinceLoad) {
    // The groups are flagged first because the writer stores only the flagged groups.
    MarkGroupsInUse();
    const std::string path = WithSlash(logFolder) + LogFileName(documentTitle, msSinceLoad);
    if (WritePresetFile(path.c_str())) return 1;
    ShowErrorMessage("The settings could not be logged to %s.", ExpansionLiteral(path).c_str());
    return 0;
}
