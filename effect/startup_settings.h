// The "On Start Up" choice: the settings a dialog starts from (defaults, the previous
// settings, the user's own defaults preset, or the settings logged for the document).
#pragma once

#include <cstdint>
#include <string>

enum StartupMode : int32_t {
    STARTUP_DEFAULTS = 0,  // "Default Settings"
    STARTUP_PREVIOUS = 1,  // "Previous Settings": the settings file's current set
    STARTUP_OWN = 2,       // "Own Defaults": the chosen preset file
    STARTUP_LOGGED = 3,    // "Logged Settings": the log of the document's name
};

// Pure: the log file that holds a document's logged settings, or "" without a title.
std::string LoggedSettingsPath(const std::string& logFolder, const char* documentTitle);

// Loads the settings logged for a document from the log file at path: 1 when they were
// applied. A log that is not there is said (language text 410) unless quiet; one that is
// damaged, cannot be read or is a folder is said in any case (text 417, with the path and the
// reason), and nothing changes.
int32_t LoadLoggedSettings(const std::string& path, int32_t quiet);

// Applies the start-up choice. ask = 1 asks for the own-defaults preset (and loads nothing);
// quiet = 1 (the dialog's start) asks for nothing and says nothing of a missing log; an
// own-defaults preset that fails to load is said in any case (language text 403), and then it
// and the "Own Defaults" choice are forgotten. Returns 1.
int32_t ApplyStartupSettings(int32_t mode, int32_t ask, int32_t quiet);
