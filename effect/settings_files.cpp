// The two settings files: "Greyloom.ini" with the three settings sets and
// "Greyloomdialog.ini" with the dialog's state, as text, parsed strictly and written safely.

#include "effect/settings_files.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "dialog/control_creation.h"
#include "dialog/control_items.h"
#include "dialog/control_record.h"
#include "dialog/dialog_window.h"
#include "dialog/message_boxes.h"
#include "dialog/text_expansion.h"
#include "effect/control_ids.h"
#include "effect/language_files.h"
#include "effect/line_file.h"
#include "effect/setting_ranges.h"
#include "host/whole_files.h"
#include "host/effect_context.h"
#include "host/numbered_arrays.h"
#include "host/text_format.h"

namespace {
constexpr int32_t kSelectiveTableSlots = kSelectiveRows * kSelectiveTableColumns;
constexpr int32_t kSelectiveRangesSlots = kSelectiveRows * kSelectiveRangeColumns;
constexpr int32_t kCentreSlots = 2 * kEffectCentreCount;
constexpr int32_t kLastSheet = kSettingsSetCount - 1;
constexpr int32_t kLastTool = 3;           // 0 none, 1 eyedropper, 2 cross, 3 brush
constexpr int32_t kTextSaveFailed = 413;   // x103 of the TEXT files
constexpr int32_t kTextKeptAside = 414;    // x104
constexpr int32_t kTextLeftInPlace = 415;  // x105
constexpr size_t kNoticeBytes = 1024;      // what a message box shows
// Used until the language texts are loaded, and for a language text that does not fit.
constexpr const char* kSaveFailedEnglish =
    "The settings could not be saved to:\n%s\nThe file you had there is unchanged.";
constexpr const char* kKeptAsideEnglish =
    "The settings file\n%s\nis damaged and could not be read: Greyloom starts with its default "
    "settings.\nThe damaged file was kept as\n%s";
constexpr const char* kLeftInPlaceEnglish =
    "The settings file\n%s\ncould not be read, nor moved aside. It is left as it is, and "
    "Greyloom starts with its default settings without saving over it.\nRemove or mend the "
    "file (or close the program that holds it) so that settings are saved again.";
// Selective table columns: brightness, contrast, colour key, (unused), tolerance.
constexpr int32_t kSelectiveTableMin[kSelectiveTableColumns] = {-100, -100, 0, INT32_MIN, 0};
constexpr int32_t kSelectiveTableMax[kSelectiveTableColumns] = {100, 100, 255, INT32_MAX, 100};
// Selective range columns: hue points a, b, c, d on 0..255, then the weights of R, G, B.
constexpr int32_t kSelectiveRangeMin[kSelectiveRangeColumns] = {0, 0, 0, 0, -100, -100, -100};
constexpr int32_t kSelectiveRangeMax[kSelectiveRangeColumns] = {255, 255, 255, 255, 100, 100, 100};

// Spaces and tabs are trimmed from both ends, then std::from_chars must take every remaining
// character. So " 42\t" gives 42, while "42x", "+5", "0x10" and numbers beyond int32 all fail.
bool ParseInt32(std::string_view text, int32_t* value) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

// Reads the next line as one number; the status says why it could not be.
SettingsFileStatus ReadNumber(LineReader& lines, int32_t* value) {
    // A missing line and a line that is not a number get different statuses, so a file cut short
    // can be told apart from one with a garbled value.
    std::string_view line;
    if (!lines.NextLine(line)) return SETTINGS_FILE_TRUNCATED;
    return ParseInt32(line, value) ? SETTINGS_FILE_OK : SETTINGS_FILE_BAD_NUMBER;
}

// Stops at the first failure, and slots already read keep their new values. A count of zero reads
// no lines and succeeds.
SettingsFileStatus ReadNumbers(LineReader& lines, int32_t* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (SettingsFileStatus status = ReadNumber(lines, &values[i]); status != SETTINGS_FILE_OK)
            return status;
    return SETTINGS_FILE_OK;
}

// The line must equal the tag exactly, with no trimming. The length test rejects any line longer
// than kSettingsTagMax before it is compared.
SettingsFileStatus ReadTag(LineReader& lines, const char* tag) {
    std::string_view line;
    if (!lines.NextLine(line)) return SETTINGS_FILE_TRUNCATED;
    return line.size() <= kSettingsTagMax && line == tag ? SETTINGS_FILE_OK : SETTINGS_FILE_BAD_TAG;
}

// A row in the file is laid out as the control values, then each curve as a point count followed
// by its coordinate pairs, then the selective table, the selective ranges and the effect centres
// in one run. Curve slots past a curve's count are not read, so they keep whatever the row held
// before.
SettingsFileStatus ReadRow(LineReader& lines, SettingsRow* row) {
    int32_t* slots = row->data();
    if (SettingsFileStatus status = ReadNumbers(lines, slots, kSettingsControlCount);
        status != SETTINGS_FILE_OK)
        return status;
    // The marker slot is set to -1 whatever the file gave it.
    slots[kSettingsMarkerSlot] = -1;
    for (int32_t k = 0; k < kCurveCount; ++k) {
        int32_t* curve = slots + kSettingsCurveSlot + kSettingsCurveSlots * k;
        if (SettingsFileStatus status = ReadNumber(lines, &curve[0]); status != SETTINGS_FILE_OK)
            return status;
        // The count is checked before its coordinates are read, so a large count is rejected
        // rather than clamped, and reading never runs past this curve's slots. A count of 3 reads
        // the next 6 lines as x, y pairs.
        if (curve[0] < 0 || curve[0] > kCurvePointMax) return SETTINGS_FILE_BAD_POINT_COUNT;
        if (SettingsFileStatus status = ReadNumbers(lines, curve + 1, 2 * curve[0]);
            status != SETTINGS_FILE_OK)
            return status;
    }
    return ReadNumbers(lines, slots + kSettingsSelectiveTableSlot,
                       kSelectiveTableSlots + kSelectiveRangesSlots + kCentreSlots);
}

// One decimal number per line, the form ParseInt32 reads back.
void AppendNumber(std::string* out, int32_t value) {
    *out += std::to_string(value);
    *out += '\n';
}

void AppendLine(std::string* out, std::string_view text) {
    out->append(text);
    *out += '\n';
}

// Mirrors ReadRow. The curve count is clamped so that a bad count in memory still writes a row the
// parser accepts, and only that many pairs are written. Everything from the selective table to the
// row's end follows.
void AppendRow(std::string* out, const SettingsRow& row) {
    for (int32_t n = 0; n < kSettingsControlCount; ++n) AppendNumber(out, row[n]);
    for (int32_t k = 0; k < kCurveCount; ++k) {
        const int32_t* curve = row.data() + kSettingsCurveSlot + kSettingsCurveSlots * k;
        const int32_t count = std::clamp(curve[0], 0, kCurvePointMax);
        AppendNumber(out, count);
        for (int32_t i = 0; i < 2 * count; ++i) AppendNumber(out, curve[1 + i]);
    }
    for (int32_t slot = kSettingsSelectiveTableSlot; slot < kSettingsRowLength; ++slot)
        AppendNumber(out, row[slot]);
}

// Paths are compared as exact strings, so two spellings of the same file are held separately.
bool IsHeld(const std::string& path) {
    const std::vector<std::string>& held = gSettingsFiles.heldPaths;
    return std::find(held.begin(), held.end(), path) != held.end();
}

// A file that cannot be read stays where it is and is never written over this session: the
// user's settings may be in it.
void HoldInPlace(const char* path) {
    // The path is recorded once, but a notice is queued on every call.
    if (!IsHeld(path)) gSettingsFiles.heldPaths.push_back(path);
    gSettingsFiles.notices.push_back({path, std::string()});
}

// A damaged file is kept for the user: moved aside under a backup name of its own, so that a
// fresh file can take its place, or, when it cannot be moved, held where it is. Outside a
// dialog session it is left alone for the next dialog, which tells the user.
int32_t SetAsideDamaged(const char* path) {
    // The result is always 0, so readers can return it directly as their failure. Outside a dialog
    // session nothing is moved and no notice is queued.
    if (!gSettingsFiles.moveDamagedAside) return 0;
    // An empty backup name means the file could not be moved.
    const std::string backup = KeepFileAsBackup(path);
    if (backup.empty())
        HoldInPlace(path);
    else
        gSettingsFiles.notices.push_back({path, backup});
    return 0;
}

// The file's text, or false when it is missing or cannot be taken (then set aside or held).
bool ReadSettingsText(const char* path, std::string* text) {
    // A file that is too large counts as damaged. An unreadable one is held only during a dialog
    // session. A missing file or a folder just means the defaults are used, with no notice.
    switch (ReadWholeFile(path, kSettingsFileMaxBytes, text)) {
        case WHOLE_FILE_READ:
            return true;
        case WHOLE_FILE_TOO_LARGE:
            SetAsideDamaged(path);
            return false;
        case WHOLE_FILE_UNREADABLE:
            if (gSettingsFiles.moveDamagedAside) HoldInPlace(path);
            return false;
        case WHOLE_FILE_MISSING:
        case WHOLE_FILE_FOLDER:
            return false;
    }
    // Reached only for a result outside the listed cases.
    return false;
}

// The notice is formatted into a kNoticeBytes buffer. A format with a single %s leaves the second
// string unused.
std::string Formatted(const char* format, const std::string& first, const std::string& second) {
    char text[kNoticeBytes];
    FormatText(text, sizeof text, format, first.c_str(), second.c_str());
    return text;
}

// The client size of the dialog, and its restored size when it is maximised.
void ReadDialogSize(DialogStateContents* contents) {
    // With no dialog window, every size keeps the value DialogStateContents starts with.
    if (!gDialog) return;
    RECT client = {};
    GetClientRect(gDialog, &client);
    contents->width = client.right - client.left;
    contents->height = client.bottom - client.top;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    // The restored size is filled in only while the dialog is maximised; otherwise restoredWidth
    // and restoredHeight keep their initial values. rcNormalPosition is the outer window
    // rectangle, so the frame around an empty rectangle is subtracted. For example, a frame of
    // -8..8 is 16 wide, so a restored width of 1016 gives a client width of 1000.
    if (IsZoomed(gDialog) && GetWindowPlacement(gDialog, &placement)) {
        RECT restored = placement.rcNormalPosition;
        RECT frame = {0, 0, 0, 0};
        AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrA(gDialog, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongPtrA(gDialog, GWL_EXSTYLE)));
        contents->restoredWidth = (restored.right - restored.left) - (frame.right - frame.left);
        contents->restoredHeight = (restored.bottom - restored.top) - (frame.bottom - frame.top);
    }
}

// A negative top item from the list is stored as 0.
int32_t ListTopItem(int32_t listControl) {
    return std::max(0, GetControlTopItem(listControl));
}
}  // namespace

// Each part of the row is held to its range. Curve coordinates are clamped only up to the clamped
// point count. Table slots are row-major, so slot 7 of a five-column table is column 2, the colour
// key, held to 0..255.
void ClampSettingsRow(SettingsRow* row) {
    int32_t* slots = row->data();
    for (int32_t n = 0; n < kSettingsControlCount; ++n) slots[n] = ClampSettingValue(n, slots[n]);
    for (int32_t k = 0; k < kCurveCount; ++k) {
        int32_t* curve = slots + kSettingsCurveSlot + kSettingsCurveSlots * k;
        curve[0] = std::clamp(curve[0], 0, kCurvePointMax);
        for (int32_t i = 0; i < 2 * curve[0]; ++i)
            curve[1 + i] = std::clamp(curve[1 + i], 0, kCurveCoordinateMax);
    }
    for (int32_t i = 0; i < kSelectiveTableSlots; ++i) {
        const int32_t column = i % kSelectiveTableColumns;
        int32_t& slot = slots[kSettingsSelectiveTableSlot + i];
        slot = std::clamp(slot, kSelectiveTableMin[column], kSelectiveTableMax[column]);
    }
    for (int32_t i = 0; i < kSelectiveRangesSlots; ++i) {
        const int32_t column = i % kSelectiveRangeColumns;
        int32_t& slot = slots[kSettingsSelectiveRangesSlot + i];
        slot = std::clamp(slot, kSelectiveRangeMin[column], kSelectiveRangeMax[column]);
    }
    for (int32_t i = 0; i < kCentreSlots; ++i)
        slots[kSettingsCentreSlot + i] = ClampCentreOffset(slots[kSettingsCentreSlot + i]);
}

// The file holds the tag, the number of sets, the selected sheet, then one row per set.
std::string FormatSettingsFile(const char* tag, const SettingsFileContents& contents) {
    std::string out;
    AppendLine(&out, tag);
    AppendNumber(&out, kSettingsSetCount);
    AppendNumber(&out, contents.sheet);
    for (const SettingsRow& row : contents.rows) AppendRow(&out, row);
    return out;
}

// Any fault returns at once, with the rows partly overwritten, which is why callers parse into a
// scratch copy. Values are clamped only once the whole structure has been read without error.
SettingsFileStatus ParseSettingsFile(const std::string& text, const char* tag,
                                     SettingsFileContents* out) {
    LineReader lines(text);
    if (SettingsFileStatus status = ReadTag(lines, tag); status != SETTINGS_FILE_OK) return status;
    int32_t setCount = 0;
    if (SettingsFileStatus status = ReadNumber(lines, &setCount); status != SETTINGS_FILE_OK)
        return status;
    // The set count must match exactly: a file with more or fewer sets is rejected, not padded or
    // cut.
    if (setCount != kSettingsSetCount) return SETTINGS_FILE_BAD_SET_COUNT;
    if (SettingsFileStatus status = ReadNumber(lines, &out->sheet); status != SETTINGS_FILE_OK)
        return status;
    if (out->sheet < 0 || out->sheet > kLastSheet) return SETTINGS_FILE_BAD_SHEET;
    for (SettingsRow& row : out->rows)
        if (SettingsFileStatus status = ReadRow(lines, &row); status != SETTINGS_FILE_OK)
            return status;
    // Blank lines after the last row are allowed; any other line fails the file.
    if (!lines.RestIsBlank()) return SETTINGS_FILE_EXTRA_LINES;
    for (SettingsRow& row : out->rows) ClampSettingsRow(&row);
    return SETTINGS_FILE_OK;
}

// The short form is the tag and four sizes. The full form adds the tool, the defaults path, the
// list's top item, zeroed reserved lines, the control values and the group flags. Flags of 1 or
// more are written as 1, and other values as they are.
std::string FormatDialogStateFile(const char* tag, const DialogStateContents& contents) {
    std::string out;
    AppendLine(&out, tag);
    for (int32_t size :
         {contents.width, contents.height, contents.restoredWidth, contents.restoredHeight})
        AppendNumber(&out, size);
    if (!contents.full) return out;
    AppendNumber(&out, contents.tool);
    AppendLine(&out, contents.ownDefaultsPath.empty() ? kNoPathLine : contents.ownDefaultsPath);
    AppendNumber(&out, contents.topItem);
    for (int32_t i = 0; i < kDialogStateReservedLines; ++i) AppendNumber(&out, 0);
    for (int32_t value : contents.values) AppendNumber(&out, value);
    AppendNumber(&out, int32_t(contents.groupFlags.size()));
    for (int32_t flag : contents.groupFlags) AppendNumber(&out, flag >= 1 ? 1 : flag);
    return out;
}

// Whatever tag the file was written with, the reader requires kSettingsFileTag.
SettingsFileStatus ParseDialogStateFile(const std::string& text, DialogStateContents* out) {
    LineReader lines(text);
    if (SettingsFileStatus status = ReadTag(lines, kSettingsFileTag); status != SETTINGS_FILE_OK)
        return status;
    int32_t sizes[4] = {};
    if (SettingsFileStatus status = ReadNumbers(lines, sizes, 4); status != SETTINGS_FILE_OK)
        return status;
    out->width = sizes[0];
    out->height = sizes[1];
    out->restoredWidth = sizes[2];
    out->restoredHeight = sizes[3];
    // A file of the sizes alone is what the short writer makes.
    out->full = !lines.RestIsBlank();
    if (!out->full) return SETTINGS_FILE_OK;

    if (SettingsFileStatus status = ReadNumber(lines, &out->tool); status != SETTINGS_FILE_OK)
        return status;
    // An out-of-range tool is clamped, not treated as damage.
    out->tool = std::clamp(out->tool, 0, kLastTool);
    std::string_view path;
    if (!lines.NextLine(path)) return SETTINGS_FILE_TRUNCATED;
    // A path line that is too long is reported with the bad-number status.
    if (path.size() > kSettingsPathLineMax) return SETTINGS_FILE_BAD_NUMBER;
    out->ownDefaultsPath = path == kNoPathLine ? std::string() : std::string(path);
    if (SettingsFileStatus status = ReadNumber(lines, &out->topItem); status != SETTINGS_FILE_OK)
        return status;
    out->topItem = std::max(out->topItem, 0);
    // The reserved lines must be present and numeric, but their values are discarded.
    int32_t reserved[kDialogStateReservedLines] = {};
    if (SettingsFileStatus status = ReadNumbers(lines, reserved, kDialogStateReservedLines);
        status != SETTINGS_FILE_OK)
        return status;
    if (SettingsFileStatus status =
            ReadNumbers(lines, out->values.data(), kDialogStateControlCount);
        status != SETTINGS_FILE_OK)
        return status;
    // Control values are held to their controls' ranges, counted from kDialogStateFirstControl.
    for (int32_t i = 0; i < kDialogStateControlCount; ++i)
        out->values[i] = ClampSettingValue(kDialogStateFirstControl + i, out->values[i]);
    int32_t flagCount = 0;
    if (SettingsFileStatus status = ReadNumber(lines, &flagCount); status != SETTINGS_FILE_OK)
        return status;
    // A negative flag count fails the file. Flags beyond kDialogStateGroupFlags are still read, so
    // they must be numeric, but they are dropped. Each kept flag is capped at 1, and negative
    // flags are kept as they are.
    if (flagCount < 0) return SETTINGS_FILE_BAD_POINT_COUNT;
    out->groupFlags.clear();
    for (int32_t i = 0; i < flagCount; ++i) {
        int32_t flag = 0;
        if (SettingsFileStatus status = ReadNumber(lines, &flag); status != SETTINGS_FILE_OK)
            return status;
        if (i < kDialogStateGroupFlags) out->groupFlags.push_back(std::min(flag, 1));
    }
    return lines.RestIsBlank() ? SETTINGS_FILE_OK : SETTINGS_FILE_EXTRA_LINES;
}

// A held path is never written, so a damaged file left in place survives the session. Element
// (slot, r, 0) of the array is row r's slot, and the sheet comes from the tab control clamped to a
// valid set. The result is 1 only when the file was replaced.
int32_t WriteSettingsFile(int32_t array, const char* path, const char* tag, int32_t tabControl) {
    if (!path || !tag || !GetArrayBase(array) || IsHeld(path)) return 0;
    SettingsFileContents contents;
    contents.sheet = std::clamp(GetControlValue(tabControl), 0, kLastSheet);
    for (int32_t r = 0; r < kSettingsSetCount; ++r)
        for (int32_t slot = 0; slot < kSettingsRowLength; ++slot)
            contents.rows[r][slot] = GetArrayElement(array, slot, r, 0);
    return ReplaceWholeFile(path, FormatSettingsFile(tag, contents)) ? 1 : 0;
}

// The result is 1 only when the whole file was good and applied. The scratch rows start as a copy
// of the existing array, so slots the file does not cover, such as curve slots past a curve's
// count, keep their current values. A missing array is created only after parsing succeeds. Unless
// keepMode is set, CTL_MODE is set to 1.
int32_t ReadSettingsFile(int32_t array, const char* path, const char* tag, const char*,
                         int32_t tabControl, int32_t keepMode) {
    std::string text;
    if (!path || !tag || !ReadSettingsText(path, &text)) return 0;
    // Parsed into a scratch copy of the rows: nothing changes unless the whole file is good.
    const bool existed = GetArrayBase(array) != nullptr;
    SettingsFileContents scratch;
    for (int32_t r = 0; existed && r < kSettingsSetCount; ++r)
        for (int32_t slot = 0; slot < kSettingsRowLength; ++slot)
            scratch.rows[r][slot] = GetArrayElement(array, slot, r, 0);
    if (ParseSettingsFile(text, tag, &scratch) != SETTINGS_FILE_OK) return SetAsideDamaged(path);

    if (!existed && !CreateArray(array, kSettingsRowLength, kSettingsSetCount, 1, 4)) return 0;
    for (int32_t r = 0; r < kSettingsSetCount; ++r)
        for (int32_t slot = 0; slot < kSettingsRowLength; ++slot)
            PutArrayElement(array, slot, r, 0, scratch.rows[r][slot]);
    SetControlValue(tabControl, scratch.sheet);
    if (!keepMode) SetControlValue(CTL_MODE, 1);
    return 1;
}

// The unnamed argument is ignored. Flags are copied only when the pointer is given, and a negative
// count copies none.
int32_t WriteDialogStateFile(const char* path, const char* tag, int32_t full, int32_t tool,
                             const char* ownDefaultsPath, int32_t, const int32_t* flags,
                             int32_t flagCount, int32_t listControl) {
    if (!path || !tag || IsHeld(path)) return 0;
    DialogStateContents contents;
    ReadDialogSize(&contents);
    contents.full = full != 0;
    contents.tool = tool;
    contents.ownDefaultsPath = ownDefaultsPath ? ownDefaultsPath : "";
    contents.topItem = ListTopItem(listControl);
    for (int32_t i = 0; i < kDialogStateControlCount; ++i)
        contents.values[i] = GetControlValue(kDialogStateFirstControl + i);
    if (flags) contents.groupFlags.assign(flags, flags + std::max(flagCount, 0));
    return ReplaceWholeFile(path, FormatDialogStateFile(tag, contents)) ? 1 : 0;
}

// On any failure *out is left unchanged; it is replaced only by a fully parsed file.
int32_t ReadDialogStateFile(const char* path, DialogStateContents* out) {
    std::string text;
    if (!path || !out || !ReadSettingsText(path, &text)) return 0;
    DialogStateContents scratch;
    if (ParseDialogStateFile(text, &scratch) != SETTINGS_FILE_OK) return SetAsideDamaged(path);
    *out = std::move(scratch);
    return 1;
}

// The values were already clamped when the file was parsed.
void ApplyDialogStateValues(const DialogStateContents& contents) {
    for (int32_t i = 0; i < kDialogStateControlCount; ++i)
        SetControlValue(kDialogStateFirstControl + i, contents.values[i]);
}

// The path goes into the message through ExpansionLiteral, and a null path shows as empty.
void ShowSettingsSaveFailure(const char* path) {
    ShowErrorMessage("%s", Formatted(LanguageMessageFormat(kTextSaveFailed, 1, kSaveFailedEnglish),
                                     ExpansionLiteral(path ? path : ""), "")
                               .c_str());
}

// Until SettingsFilesBegin is called, damaged files are moved aside and nothing is held.
SettingsFilesState gSettingsFiles = {true, {}, {}};

// Starting a session forgets every held path and queued notice, so a file held before may be
// written again.
void SettingsFilesBegin(bool moveDamagedAside) {
    gSettingsFiles = {moveDamagedAside, {}, {}};
}

bool SettingsFileHeld(const char* path) {
    return path && IsHeld(path);
}

void ShowSettingsFileNotices() {
    // Taken first: a box runs the dialog's messages, which may read a file again.
    const std::vector<SettingsFileNotice> notices = std::move(gSettingsFiles.notices);
    // A moved-from vector is valid but unspecified, so it is cleared before new notices can be
    // queued.
    gSettingsFiles.notices.clear();
    for (const SettingsFileNotice& notice : notices) {
        // A notice with no backup name is a file left in place; one with a backup name tells the
        // user where the damaged file was moved.
        const std::string text =
            notice.backup.empty()
                ? Formatted(LanguageMessageFormat(kTextLeftInPlace, 1, kLeftInPlaceEnglish),
                            ExpansionLiteral(notice.path), "")
                : Formatted(LanguageMessageFormat(kTextKeptAside, 2, kKeptAsideEnglish),
                            ExpansionLiteral(notice.path), ExpansionLiteral(notice.backup));
        ShowInfoMessage("%s", text.c_str());
    }
}
