// Easy Mode's effect panel in a real window under the test host: the main intensity stands
// under the preset list on the Presets sheet however the dialog came to its layout: a first
// start answered No (the light look, maximised, the thumbnails rendered after it stands), a
// first start that takes the dark skin, a later start, and the window maximised and restored.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "dialog/control_record.h"
#include "effect/control_ids.h"
#include "tests/common/scratch_folder.h"
#include "tests/common/screen_capture.h"
#include "tests/effect_dialog/effect_dialog_bed.h"

namespace {
constexpr int kEasyMode = 0;

RECT ScreenRectOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

RECT ClientOnScreen(HWND dialog) {
    RECT client = {};
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& rect) {
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")-(" +
           std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")";
}

// What a user looks for in Easy Mode: the main intensity's slider, value box and label shown on
// the Presets sheet inside the dialog, under the preset list and clear of it.
void CheckIntensityUnderTheList(Driver& driver, const std::string& when) {
    driver.Check(SendMessageA(driver.ControlWindow(CTL_MODE), CB_GETCURSEL, 0, 0) == kEasyMode,
                 when + ": Easy Mode");
    HWND listWindow = driver.ControlWindow(CTL_PRESET_LIST);
    const RECT list = ScreenRectOf(listWindow);
    const RECT sheet = ScreenRectOf(driver.ControlWindow(CTL_MAIN_TAB));
    const RECT client = ClientOnScreen(driver.dialog);
    driver.Check(IsWindowVisible(listWindow) != FALSE, when + ": the preset list shows");
    const struct {
        int idBase;
        const char* part;
    } parts[] = {{kControlWindowIdBase, "slider"},
                 {kEditWindowIdBase, "value box"},
                 {kLabelWindowIdBase, "label"}};
    for (const auto& part : parts) {
        const std::string what = when + ": the main intensity's " + part.part;
        HWND window = part.idBase == kControlWindowIdBase
                          ? driver.ControlWindow(CTL_FADE_INTENSITY)
                          : driver.Item(part.idBase + CTL_FADE_INTENSITY);
        if (!driver.Check(window != nullptr, what + " exists")) continue;
        const RECT place = ScreenRectOf(window);
        const std::string where = " " + Describe(place) + ", list " + Describe(list) + ", sheet " +
                                  Describe(sheet) + ", client " + Describe(client);
        driver.Check(IsWindowVisible(window) != FALSE, what + " shows");
        driver.Check(place.top >= list.bottom, what + " stands under the preset list" + where);
        // The label too, whole: a skin's wider font is fitted to the room the layout left it.
        driver.Check(Inside(place, sheet), what + " stands on the Presets sheet" + where);
        driver.Check(Inside(place, client), what + " stands inside the dialog" + where);
    }
}

// The dialog at rest with its picture kept, then looked at.
void ShootAndCheck(Driver& driver, const std::string& name, const std::string& when) {
    ShootDialog(driver, name);
    CheckIntensityUnderTheList(driver, when);
}

// Maximised and restored in turn, ending as the dialog was.
void CheckThroughMaximiseAndRestore(Driver& driver, const std::string& name) {
    const bool maximised = IsZoomed(driver.dialog) != FALSE;
    const int first = maximised ? SW_RESTORE : SW_MAXIMIZE;
    const int second = maximised ? SW_MAXIMIZE : SW_RESTORE;
    ShowDialogAs(driver, first);
    ShootAndCheck(driver, name + (maximised ? "_restored" : "_maximised"),
                  maximised ? "restored" : "maximised");
    ShowDialogAs(driver, second);
    ShootAndCheck(driver, name + (maximised ? "_maximised_again" : "_restored_again"),
                  maximised ? "maximised again" : "restored again");
}

bool SkinDrawsOk(Driver& driver) {
    HWND ok = driver.ControlWindow(CTL_OK);
    return ok && (GetWindowLongPtrA(ok, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
}
}  // namespace

// A first start answered No: the light look, the dialog maximised and the presets shown as
// thumbnails; then restored and maximised again; the next start opens at the size it was closed
// at, and is maximised and restored too.
TEST(EasyPanel, TheMainIntensityStandsUnderThePresetListAtALightFirstStartAndTheNext) {
    RemoveTree(MakerFolderPath());
    auto session = OpenEffectPlugin(120, 80, false);
    const int16_t first = RunEffectDialog(*session, [](Driver& driver) {
        driver.Check(IsZoomed(driver.dialog) != FALSE, "a first start opens maximised");
        ShootAndCheck(driver, "easy_panel_light_first_start", "a first start answered No");
        ShowDialogAs(driver, SW_RESTORE);
        ShootAndCheck(driver, "easy_panel_light_first_start_restored",
                      "a first start answered No, restored");
        ShowDialogAs(driver, SW_MAXIMIZE);
        CheckIntensityUnderTheList(driver, "a first start answered No, maximised again");
        ShowDialogAs(driver, SW_RESTORE);
        CheckIntensityUnderTheList(driver, "a first start answered No, restored again");
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(first, HOST_USER_CANCELLED);

    auto later = OpenEffectPlugin(120, 80, false);
    const int16_t next = RunEffectDialog(*later, [](Driver& driver) {
        driver.Check(IsZoomed(driver.dialog) == FALSE, "closed restored, the next start is too");
        ShootAndCheck(driver, "easy_panel_light_later_start", "a later start");
        CheckThroughMaximiseAndRestore(driver, "easy_panel_light_later_start");
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(next, HOST_USER_CANCELLED);
}

// A first start that takes the dark skin (the welcome question's own answer): the skin lays the
// dialog out anew, maximised, and the main intensity stays under the list.
TEST(EasyPanel, TheMainIntensityStandsUnderThePresetListAtADarkFirstStart) {
    RemoveTree(MakerFolderPath());
    auto session = OpenEffectPlugin(120, 80, false);
    session->options.defaultAnswer = IDYES;
    const int16_t result = RunEffectDialog(*session, [](Driver& driver) {
        driver.Check(WaitFor([&] { return SkinDrawsOk(driver); }, kDialogSettleMs),
                     "the dark skin is taken");
        driver.Check(IsZoomed(driver.dialog) != FALSE, "a first start opens maximised");
        ShootAndCheck(driver, "easy_panel_dark_first_start", "a first start taking the dark skin");
        CheckThroughMaximiseAndRestore(driver, "easy_panel_dark_first_start");
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(result, HOST_USER_CANCELLED);
    RemoveTree(MakerFolderPath());
}
