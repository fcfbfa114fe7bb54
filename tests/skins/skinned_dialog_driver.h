// What the tests of the shipped dialog under a skin share: the skin file of the scratch
// prefix's user, leaving the dialog, and telling a skin's own windows.
#pragma once

#include <windows.h>

#include <string>

#include "tests/common/control_texts.h"
#include "tests/common/test_files.h"
#include "tests/effect_dialog/effect_dialog_bed.h"

inline std::string SkinFile() {
    return MakerFolderPath() + "\\skin.ini";
}

inline void WriteSkinChoice(const std::string& text) {
    CreateDirectoryA(MakerFolderPath().c_str(), nullptr);
    WriteFileText(SkinFile(), text);
}

// Escape, and the dialog gone before the driver ends (the host's thread may be busy); a
// first start's welcome question may take the first Escape.
inline void LeaveWithEscape(Driver& driver) {
    for (int attempt = 0; attempt < 3 && IsWindow(driver.dialog); ++attempt) {
        PressKey(driver.dialog, VK_ESCAPE);
        WaitFor([&] { return !IsWindow(driver.dialog); }, 4000);
    }
}

// A window a skin made in place of a control: a button it draws itself.
inline bool OwnerDrawnButton(HWND window) {
    return window && WindowClassName(window) == "Button" &&
           (GetWindowLongPtrA(window, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
}
