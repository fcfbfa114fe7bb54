// The "On Start Up" choice applied: what each mode loads, where from, and what the user is
// told when it cannot be had.

#include "effect/startup_settings.h"

#include <cstring>

#include "dialog/control_creation.h"
#include "dialog/dialog_services.h"
#include "dialog/file_dialogs.h"
#include "dialog/filter_dialog.h"
#include "dialog/text_expansion.h"
#include "effect/control_ids.h"
#include "effect/data_folder.h"
#include "effect/effect_session.h"
#include "effect/language_files.h"
#include "effect/preset_file.h"
#include "effect/preset_folder.h"
#include "effect/settings_dialog_calls.h"
#include "effect/settings_files.h"
#include "effect/settings_rows.h"
#include "host/effect_context.h"
#include "host/message_boxes.h"
#include "host/numbered_arrays.h"
#include "host/text_format.h"
#include "host/whole_files.h"
#include "host/wide_paths.h"

namespace {
// Windows open-dialog filter format: pairs of description and pattern, each ended by a NUL, with
// an empty string closing the list.
constexpr const char* kOwnDefaultsFilter = "Greyloom Preset (*.glp)\0*.glp\0\0";
constexpr const char* kPresetExtension = "glp";
constexpr const char* kFilterTitle = "Greyloom 2.0";
constexpr int32_t kShortTextOpenOwnDefaults = 34;
constexpr int32_t kTextOwnDefaultsFailed = 403;
constexpr int32_t kTextNoDocumentTitle = 404;
constexpr int32_t kTextNoLoggedSettings = 410;
constexpr int32_t kTextLoggedUnreadable = 417;
// The open dialog accepts only an existing file in an existing folder, and it hides the read-only
// check box.
constexpr uint32_t kOpenFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
constexpr size_t kMessageBytes = 1024;  // what a message box shows

// Used until the language texts are loaded (a first start fails before they are).
constexpr const char* kOwnDefaultsFailedEnglish =
    "Sorry, but the following preset file can't be opened:\n%s\n\nTo correct this problem "
    "please choose 'Own Defaults'\nfrom the 'On Reset' combo box on the Prefs tab\nand select "
    "a preset file.";
constexpr const char* kNoDocumentTitleEnglish =
    "Sorry, the Logged Settings feature is not supported by the host application.";
constexpr const char* kNoLoggedSettingsEnglish =
    "Sorry, no logged settings were found for the current image.";
constexpr const char* kLoggedUnreadableEnglish =
    "The logged settings of the current image could not be read from\n%s\n%s. Nothing was "
    "changed, and the file is left as it is.";
constexpr const char* kOpenOwnDefaultsEnglish = "Open Own Defaults Preset";

// Falls back to the English text when the array has no base yet (language files not loaded) or
// when the row is null or empty. Before the language texts load, every call here returns the
// English text.
const char* LanguageText(int32_t array, int32_t row, const char* english) {
    const char* text = GetArrayBase(array) ? GetArrayString(array, row) : "";
    return text && text[0] ? text : english;
}

// Text 403 with the path shown as it stands.
std::string FormatOwnDefaultsFailure(const std::string& path) {
    const char* format =
        LanguageMessageFormat(kTextOwnDefaultsFailed, 1, kOwnDefaultsFailedEnglish);
    char text[kMessageBytes];
    FormatText(text, sizeof text, format, ExpansionLiteral(path).c_str());
    return text;
}

// Reads the settings file from the data folder into the settings rows. Only when the read succeeds
// does it apply the row of the sheet the reader has just set on the preview tab.
void ApplyPreviousSettings() {
    char path[kDataPathMax + 1] = {};
    if (GetDataFolder(path, sizeof path, kDataFolderName, kSettingsFileName, 0,
                      PluginRegistryKey()) &&
        ReadSettingsFile(ARRAY_SETTINGS_ROWS, path, kSettingsFileTag, kFilterTitle, CTL_PREVIEW_TAB,
                         CTL_PREVIEW_ON))
        ApplySettingsRow(ARRAY_SETTINGS_ROWS, GetControlValue(CTL_PREVIEW_TAB), 1);
    // Runs whether or not the read succeeded: a damaged file returns 0 but leaves a notice from
    // the reader.
    ShowSettingsFileNotices();
    PumpDialogMessages();
}

void AskForOwnDefaults() {
    char file[kDataPathMax + 1] = {};
    // The buffer is zeroed and one byte longer than the copy limit, so a path of kDataPathMax or
    // more characters is cut but stays terminated.
    std::strncpy(file, gEffectSession.ownDefaultsPath.c_str(), kDataPathMax);
    const char* title =
        LanguageText(ARRAY_SHORT_TEXTS, kShortTextOpenOwnDefaults, kOpenOwnDefaultsEnglish);
    // The dialog starts in the preset folder at the current path. Only a chosen file replaces that
    // path; a cancelled dialog keeps the old one.
    if (ShowOpenFileDialog(kOpenFlags, file, sizeof file, nullptr, nullptr, nullptr, 0,
                           kOwnDefaultsFilter, nullptr, 0, nullptr,
                           gEffectSession.presetFolder.c_str(), title, kPresetExtension,
                           nullptr) == FILE_DIALOG_CHOSEN)
        gEffectSession.ownDefaultsPath = file;
}

// With ask 1 it asks (unless quiet) and loads nothing. With ask 0 it asks only when no path is set
// and not quiet, then loads. For example, ask 0, quiet 1 and no path returns without a word.
void ApplyOwnDefaults(int32_t ask, int32_t quiet) {
    if (!quiet && (ask == 1 || gEffectSession.ownDefaultsPath.empty())) AskForOwnDefaults();
    // This is a reference, so a path chosen in AskForOwnDefaults is seen here, and clearing it
    // clears the session's choice.
    std::string& path = gEffectSession.ownDefaultsPath;
    if (ask != 0 || path.empty()) return;
    std::string error;
    if (PresetFileLoad(WidePathFromAnsi(path.c_str()), 0, &error)) return;
    // Said once, at the dialog's start too, with the way out; the preset and the choice are
    // then forgotten, so that the next start is clean and choosing "Own Defaults" again asks
    // for a file.
    ShowErrorMessage("%s", FormatOwnDefaultsFailure(path).c_str());
    path.clear();
    // The combo is moved to "Default Settings" only while it stands at "Own Defaults".
    if (GetControlValue(CTL_ON_START_UP) == STARTUP_OWN)
        SetControlValue(CTL_ON_START_UP, STARTUP_DEFAULTS);
}

void ApplyLoggedSettings(int32_t quiet) {
    char title[300] = {};
    // A zero result or an empty title means the host gives no document name, so there is no log to
    // look for.
    if (GetDocumentTitle(title) == 0 || title[0] == 0) {
        if (!quiet)
            ShowInfoMessage(
                "%s", LanguageText(ARRAY_TEXTS, kTextNoDocumentTitle, kNoDocumentTitleEnglish));
        return;
    }
    char folder[kFolderPathMax + 1] = {};
    GetLogFolder(folder, sizeof folder, kDataFolderName, PluginRegistryKey());
    LoadLoggedSettings(LoggedSettingsPath(folder, title), quiet);
}
}  // namespace

// A backslash is added only to a non-empty folder that lacks one. For example, "C:\\Logs" gives
// "C:\\Logs\\" plus the log name, and an empty folder gives the bare log name.
std::string LoggedSettingsPath(const std::string& logFolder, const char* documentTitle) {
    if (!documentTitle || !documentTitle[0]) return std::string();
    std::string folder = logFolder;
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + LogFileName(documentTitle, 0);
}

int32_t LoadLoggedSettings(const std::string& path, int32_t quiet) {
    const std::wstring wide = WidePathFromAnsi(path.c_str());
    std::string error, reason;
    // Starts at WHOLE_FILE_READ. If the loader fails with the status left there, the switch takes
    // the default branch and reports the file as damaged.
    WholeFileRead read = WHOLE_FILE_READ;
    if (PresetFileLoad(wide, 0, &error, &read)) return 1;
    // The loader leaves a log that is not there and one that cannot be read alike unexplained.
    switch (read) {
        // Only a missing log respects quiet; every other failure below is shown in any case.
        case WHOLE_FILE_MISSING:
            if (!quiet)
                ShowInfoMessage("%s", LanguageText(ARRAY_TEXTS, kTextNoLoggedSettings,
                                                   kNoLoggedSettingsEnglish));
            return 0;
        case WHOLE_FILE_FOLDER:
            reason = "A folder stands in its place";
            break;
        case WHOLE_FILE_UNREADABLE:
            reason = "The file cannot be read (another program may hold it)";
            break;
        default:
            // Uses the loader's own error text, or a fixed phrase when the loader gave none.
            reason = "The file is damaged: " +
                     (error.empty() ? std::string("it could not be opened") : error);
            break;
    }
    // Said at the dialog's start too: these were the user's settings, and they are not shown.
    char text[kMessageBytes];
    // The language format takes two strings: the path first, then the reason.
    FormatText(text, sizeof text,
               LanguageMessageFormat(kTextLoggedUnreadable, 2, kLoggedUnreadableEnglish),
               ExpansionLiteral(path).c_str(), reason.c_str());
    ShowErrorMessage("%s", text);
    return 0;
}

int32_t ApplyStartupSettings(int32_t mode, int32_t ask, int32_t quiet) {
    switch (mode) {
        case STARTUP_DEFAULTS:
            // The reset runs only when its hook has been set; otherwise "Default Settings" changes
            // nothing here.
            if (gSettingsDialogCalls.resetAllControls) gSettingsDialogCalls.resetAllControls(0);
            break;
        case STARTUP_PREVIOUS:
            ApplyPreviousSettings();
            break;
        case STARTUP_OWN:
            ApplyOwnDefaults(ask, quiet);
            break;
        case STARTUP_LOGGED:
            ApplyLoggedSettings(quiet);
            break;
        // An unknown mode does nothing, and the function still returns 1.
        default:
            break;
    }
    return 1;
}
