// The hue range bar of the effect dialog's Select sheet in a real window: it paints the hue
// circle with the chosen colour's range marked under it, and a drag along it moves the range,
// which the bar shows at once.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "dialog/control_record.h"
#include "effect/control_ids.h"
#include "tests/common/real_input.h"
#include "tests/common/screen_capture.h"
#include "tests/effect_dialog/effect_dialog_bed.h"

namespace {

constexpr int kSelectSheet = 2;
constexpr int kColorControls = 1;  // the Select sheet's "Controls" combo: the colour boxes
// Yellow's row of the built-in hue ranges: the bar marks hues 30..45 of the circle's 256.
constexpr int kYellowFrom = 30, kYellowTo = 45;
constexpr int kStripRows = 4;  // the strip's height in dialog units, rows 0..s

struct Bar {
    HWND window;
    int width, height;  // pixels
    int strip;          // s: the last row of the strip
};

COLORREF BarPixel(const Bar& bar, int x, int y) {
    return WindowPixel(bar.window, x, y);
}

// The column of a hue of the circle's 256 on the bar.
int ColumnOf(const Bar& bar, int hue) {
    return hue * bar.width / 256;
}

// The marker's shape under one end of the range: a triangle whose tip stands on the end's
// column, and black dots on every other row down the column.
bool MarksEnd(const Bar& bar, int column, COLORREF background) {
    return BarPixel(bar, column, bar.strip + 1) == RGB(0, 0, 0) &&
           BarPixel(bar, column + 3, bar.strip + 1) == background &&
           BarPixel(bar, column + 3, bar.strip + 4) == RGB(0, 0, 0);
}

std::string Describe(COLORREF c) {
    return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c));
}

// The strip runs through the hue circle at full saturation: red at the left, green a third
// along, blue two thirds along.
void CheckStrip(Driver& driver, const Bar& bar) {
    const struct {
        int x;
        int red, green, blue;
        const char* name;
    } hues[] = {{0, 255, 0, 0, "red"},
                {bar.width / 3, 0, 255, 0, "green"},
                {bar.width * 2 / 3, 0, 0, 255, "blue"}};
    for (const auto& hue : hues)
        for (int y : {0, bar.strip}) {
            const COLORREF shown = BarPixel(bar, hue.x + 1, y);
            driver.Check(std::abs(GetRValue(shown) - hue.red) < 40 &&
                             std::abs(GetGValue(shown) - hue.green) < 40 &&
                             std::abs(GetBValue(shown) - hue.blue) < 40,
                         std::string("the strip shows ") + hue.name + " at column " +
                             std::to_string(hue.x) + ", row " + std::to_string(y) + ": " +
                             Describe(shown));
        }
}

// The range from..to marked under the strip: both ends, and the line between them in the
// row under the markers, on the sheet's colour.
void CheckRange(Driver& driver, const Bar& bar, int from, int to, const std::string& when) {
    const COLORREF background = BarPixel(bar, bar.width - 2, bar.height - 1);
    driver.Check(background != RGB(0, 0, 0), when + ": a background, not black");
    const int a = ColumnOf(bar, from), b = ColumnOf(bar, to);
    driver.Check(MarksEnd(bar, a, background),
                 when + ": the range's start at column " + std::to_string(a) + " is marked");
    driver.Check(MarksEnd(bar, b, background),
                 when + ": the range's end at column " + std::to_string(b) + " is marked");
    driver.Check(BarPixel(bar, (a + b) / 2, bar.strip + 8) == RGB(0, 0, 0),
                 when + ": the line joins the ends");
    driver.Check(BarPixel(bar, b + 8, bar.strip + 8) == background &&
                     BarPixel(bar, a - 8, bar.strip + 8) == background,
                 when + ": the line ends at the range's ends");
}

}  // namespace

TEST(HueRangeBar, PaintsTheHuesWithTheChosenRangeAndFollowsADrag) {
    ASSERT_NO_FATAL_FAILURE(RememberQuickDialog());
    auto session = OpenEffectPlugin(120, 80, false);
    const int16_t result = RunEffectDialog(*session, [](Driver& driver) {
        EnterAdvancedModeAtRest(driver);
        HWND tab = driver.ControlWindow(CTL_MAIN_TAB);
        ClickSettled(driver, TabItemPoint(tab, kSelectSheet));
        driver.Check(SendMessageA(tab, TCM_GETCURSEL, 0, 0) == kSelectSheet,
                     "the Select sheet is chosen");
        PostComboChoice(driver, CTL_SELECT_CONTROLS, kColorControls);
        SettleDialog(driver);
        ClickSettled(driver, CentreOf(driver.ControlWindow(CTL_SELECT_COLOR_YELLOW)));

        RECT rect = {};
        Bar bar = {driver.ControlWindow(CTL_HUE_RANGE), 0, 0, 0};
        if (!driver.Check(IsWindowVisible(bar.window) != FALSE, "the bar is shown")) return;
        GetClientRect(bar.window, &rect);
        bar.width = rect.right;
        bar.height = rect.bottom;
        // The strip's rows in the dialog's own units: 4 units down, as the tab's font has it.
        RECT units = {0, 0, 0, kStripRows};
        MapDialogRect(driver.dialog, &units);
        bar.strip = units.bottom;
        WaitUntilPainted(driver.dialog);
        CheckStrip(driver, bar);
        CheckRange(driver, bar, kYellowFrom, kYellowTo, "yellow");
        ShootDialog(driver, "select_hue_range_en");

        // A drag that starts away from both ends moves the whole range along the circle.
        constexpr int kDragHues = 60;
        const int startHue = 150;
        POINT from = {ColumnOf(bar, startHue), bar.strip + 3};
        POINT to = {ColumnOf(bar, startHue + kDragHues), bar.strip + 3};
        ClientToScreen(bar.window, &from);
        ClientToScreen(bar.window, &to);
        DragSettled(driver, from, to, 6);
        WaitUntilPainted(driver.dialog);
        // Each step's hue is the column's, whole hues: the range moved by what the pointer
        // covered, give or take a hue per step.
        bool found = false;
        for (int moved = kDragHues - 6; moved <= kDragHues + 6 && !found; ++moved) {
            const COLORREF background = BarPixel(bar, bar.width - 2, bar.height - 1);
            found = MarksEnd(bar, ColumnOf(bar, kYellowFrom + moved), background) &&
                    MarksEnd(bar, ColumnOf(bar, kYellowTo + moved), background);
            if (found) CheckRange(driver, bar, kYellowFrom + moved, kYellowTo + moved, "dragged");
        }
        driver.Check(found, "the bar shows the range moved by the drag");
        driver.Check(BarPixel(bar, ColumnOf(bar, kYellowFrom), bar.strip + 1) != RGB(0, 0, 0),
                     "the old start is no longer marked");
        ShootDialog(driver, "select_hue_range_dragged_en");
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(result, HOST_USER_CANCELLED);
}
