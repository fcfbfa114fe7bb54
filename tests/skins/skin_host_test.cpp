// The shipped plug-in's dialog through the test host, started with a "skin.ini" in the user's
// application data: the dialog comes up in the chosen look, and leaving it writes the file
// back. Runs in a scratch prefix of its own.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "dialog/control_record.h"
#include "dialog/skin_style.h"
#include "effect/control_ids.h"
#include "tests/common/control_texts.h"
#include "tests/common/real_input.h"
#include "tests/common/screen_capture.h"
#include "tests/common/test_files.h"
#include "tests/common/thread_modes.h"
#include "tests/effect_dialog/effect_dialog_bed.h"
#include "tests/skins/skinned_dialog_driver.h"

namespace {

// The text of a popup menu's first item, read through the menu window's menu.
std::string FirstMenuItem(HWND menuWindow) {
    HMENU menu = menuWindow ? HMENU(SendMessageA(menuWindow, MN_GETHMENU, 0, 0)) : nullptr;
    char text[128] = "";
    if (menu) GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    return text;
}

// A popup menu whose first item passes the test, once its loop runs; null when none is up.
HWND MenuShown(const std::function<bool(const std::string&)>& firstItem) {
    HWND shown = ShownPopupMenu();
    return shown && InMenuLoop(shown) && firstItem(FirstMenuItem(shown)) ? shown : nullptr;
}

// Moves the pointer to a point of the menu bar, again and again a few pixels apart, until a
// menu whose first item passes the test shows; null when none came. Under Xvfb the X server
// answers each warp of the pointer with a motion event of its own, which may come late and
// take the bar back to the menu before: a user's hand keeps moving too.
HWND MoveOntoMenu(POINT point, const std::function<bool(const std::string&)>& firstItem,
                  int timeoutMs) {
    constexpr int kMoveEveryMs = 400;
    HWND found = nullptr;
    for (int waited = 0, step = 0; !found && waited < timeoutMs; waited += kMoveEveryMs, ++step) {
        MoveCursorTo({point.x + step % 3, point.y});
        WaitFor([&] { return (found = MenuShown(firstItem)) != nullptr; }, kMoveEveryMs);
    }
    return found;
}

}  // namespace

TEST(SkinnedEffectDialog, StartsInTheLookOfTheSkinFileAndWritesItBack) {
    // A first start offers the dark skin (and renders every preset's thumbnail): the tests
    // start as a returning user does, whose settings files leave the skin file alone to decide
    // the look.
    ASSERT_NO_FATAL_FAILURE(RememberQuickDialog());
    WriteSkinChoice("Skin1.0\r\n6\r\n0\r\n");  // an old file: item 6 is "Elements Dark" now
    auto session = OpenEffectPlugin(120, 80, false);
    const int16_t result = RunEffectDialog(*session, [](Driver& driver) {
        driver.Check(OwnerDrawnButton(driver.ControlWindow(CTL_OK)), "OK is the skin's button");
        driver.Check(WindowClassName(driver.ControlWindow(CTL_MAIN_TAB)) == "Static",
                     "the main tab is the skin's");
        driver.Check(driver.Item(CTL_MAIN_TAB + kEditWindowIdBase) != nullptr, "its tab strip");
        ShootDialog(driver, "skin_host_elements_dark");
        LeaveWithEscape(driver);
    });
    // A fault in the plug-in shows as an error box and an error result: the boxes say which.
    std::string boxes;
    for (const MessageBoxRecord& box : session->log.messageBoxes) boxes += "\n  " + box.text;
    EXPECT_EQ(result, HOST_USER_CANCELLED) << "message boxes:" << boxes;
    const std::string written = FileText(SkinFile());
    EXPECT_EQ(written.rfind("Skin1.1\n7\n", 0), 0u) << written;
}

TEST(SkinnedEffectDialog, SlidersOnlyLeavesTheButtonsStandard) {
    ASSERT_NO_FATAL_FAILURE(RememberQuickDialog());
    WriteSkinChoice("Skin1.1\n1\n15790320\n");
    auto session = OpenEffectPlugin(120, 80, false);
    RunEffectDialog(*session, [](Driver& driver) {
        driver.Check(!OwnerDrawnButton(driver.ControlWindow(CTL_OK)), "OK stays standard");
        ShootDialog(driver, "skin_host_sliders_only");
        LeaveWithEscape(driver);
    });
    EXPECT_EQ(FileText(SkinFile()).rfind("Skin1.1\n1\n", 0), 0u);
}

// Under a named skin the curve panel's own colour, which shows wherever the curve does not
// cover it, is the skin's panel colour from the start, not the black of the standard look.
TEST(SkinnedEffectDialog, CurvePanelStartsInTheSkinsPanelColour) {
    constexpr int32_t kElementsDarkItem = 7, kElementsDarkSkin = 6;
    ASSERT_NO_FATAL_FAILURE(RememberQuickDialog());
    WriteSkinChoice("Skin1.1\n" + std::to_string(kElementsDarkItem) + "\n0\n");
    SkinStyle style = {};
    LoadSkinStyleInto(style, kElementsDarkSkin, SkinSystemColours{});
    COLORREF background = CLR_INVALID, brushColour = CLR_INVALID;
    auto session = OpenEffectPlugin(120, 80, false);
    RunEffectDialog(*session, [&](Driver& driver) {
        HWND curve = driver.ControlWindow(CTL_CURVE);
        HDC dc = GetDC(curve);
        // The colours the dialog gives the panel's window to paint its background with.
        const auto brush = reinterpret_cast<HBRUSH>(
            driver.Send(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), LPARAM(curve)));
        background = GetBkColor(dc);
        LOGBRUSH logBrush = {};
        if (brush && GetObjectA(brush, sizeof logBrush, &logBrush)) brushColour = logBrush.lbColor;
        ReleaseDC(curve, dc);
        LeaveWithEscape(driver);
    });
    EXPECT_EQ(background, COLORREF(style.sheetColor));
    EXPECT_EQ(brushColour, COLORREF(style.sheetColor));
}

TEST(SkinnedEffectDialog, MovingAlongTheSkinnedMenuBarSwitchesMenus) {
    ASSERT_NO_FATAL_FAILURE(RememberQuickDialog());
    WriteSkinChoice("Skin1.1\n3\n0\n");  // Photoshop Dark
    auto session = OpenEffectPlugin(120, 80, false);
    RunEffectDialog(*session, [](Driver& driver) {
        constexpr int kMenuWaitMs = 15000;
        HWND bar = driver.ControlWindow(CTL_MENU_BAR);
        if (!driver.Check(OwnerDrawnButton(bar), "the skin draws the menu bar")) return;
        WaitForDialogIdle(driver);
        SetForegroundWindow(driver.dialog);
        RECT rect;
        GetWindowRect(bar, &rect);
        // Points inside "Preset", "Show" and "Help", whether the items are as wide as their
        // captions or as the skin's own 39 pixels.
        const auto at = [&](int x) { return POINT{rect.left + x, (rect.top + rect.bottom) / 2}; };
        MoveCursorTo(at(10));
        const std::string preset = "Open Preset...", help = "HTML Manual...";
        ClickUntilMenuShows(driver, CTL_MENU_BAR, 3000);
        HWND menu = nullptr;
        WaitFor(
            [&] {
                return (menu = MenuShown(
                            [&](const std::string& first) { return first == preset; })) != nullptr;
            },
            kMenuWaitMs);
        if (!driver.Check(menu != nullptr, "the Preset menu opens")) return;
        menu = MoveOntoMenu(
            at(60),
            [&](const std::string& first) {
                return !first.empty() && first != preset && first != help;
            },
            kMenuWaitMs);
        driver.Check(menu != nullptr, "moving onto \"Show\" opens its menu");
        menu = MoveOntoMenu(
            at(150), [&](const std::string& first) { return first == help; }, kMenuWaitMs);
        if (driver.Check(menu != nullptr, "moving onto \"Help\" opens its menu")) {
            RECT shown;
            GetWindowRect(menu, &shown);
            driver.Check(shown.left > rect.left + 100,
                         "the Help menu opens under its button, not at the bar's left end");
            KeepWindowPicture(menu, "skin_menu_bar_help_menu");
            KeepWindowPicture(driver.dialog, "skin_menu_bar_help_dialog");
        }
        ::PressKey(VK_ESCAPE);
        WaitFor([] { return ShownPopupMenu() == nullptr; }, kMenuWaitMs);
        LeaveWithEscape(driver);
    });
}
