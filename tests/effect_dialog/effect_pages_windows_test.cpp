// The effect pages on the real controls: the effect dialog's controls built into a window of
// this program, then moved between their home sheets and the FX1 sheet of Advanced+ Mode.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialog/control_appearance.h"
#include "dialog/control_creation.h"
#include "dialog/control_items.h"
#include "dialog/control_layout.h"
#include "dialog/control_record.h"
#include "dialog/control_text_store.h"
#include "dialog/dialog_units.h"
#include "dialog/dialog_window.h"
#include "dialog/visual_styles.h"
#include "dialog/windows_version.h"
#include "effect/control_ids.h"
#include "effect/control_table.h"
#include "effect/dialog_construction.h"
#include "effect/effect_pages.h"
#include "effect/preset_groups.h"
#include "host/effect_context.h"
#include "host/parameter_block.h"
#include "tests/common/fresh_parameter_block.h"

namespace {
class BuiltDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        block = InstallFreshParameterBlock();
        DialogFrameReset();
        EffectPagesReset();
        window = CreateWindowExA(0, "#32770", "Greyloom", WS_POPUP | WS_CAPTION, 0, 0, 800, 540,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        gDialog = window;
        gContext.dialogWindow = window;
        gContext.dialogWanted = 1;
        ASSERT_EQ(BuildEffectDialog(&gContext), 1);
    }
    void TearDown() override {
        DestroyWindow(window);
        gDialog = nullptr;
        gParams = nullptr;
        EffectContextReset();
    }
    static const ControlRecord& Record(int32_t n) { return *ControlRecordAt(n); }
    std::unique_ptr<ParameterBlock> block;
    HWND window = nullptr;
};

TEST_F(BuiltDialog, EveryTableControlIsMadeOnItsSheet) {
    for (int32_t i = 0; i < kControlTableSize; ++i) {
        const ControlTableRow& row = kControlTable[i];
        if (row.flags & ROW_PSEUDO) continue;
        SCOPED_TRACE(row.number);
        ASSERT_NE(UsedControlRecord(row.number), nullptr);
        EXPECT_EQ(Record(row.number).controlClass, row.controlClass);
        EXPECT_EQ(Record(row.number).tab, row.tab);
        EXPECT_EQ(Record(row.number).sheet, row.sheet);
    }
    EXPECT_EQ(UsedControlRecord(63), nullptr);
    EXPECT_EQ(GetControlValue(CTL_FRAME_SIZE), 160);
    EXPECT_EQ(Record(CTL_FRAME_SIZE).divisor, 10);
    EXPECT_EQ(Record(CTL_FRAME_SIZE).gamma, 310);
}

// What the table gives a control beyond its place and value reaches the control as it is
// built: the classic look's value lists, their column widths, the symbol font of the reset
// menu's arrow, the "More..." texts' blue and the list views' and push-like boxes' styles.
TEST_F(BuiltDialog, TheTablesLookIsTheControlsFromTheStart) {
    const bool modern = IsVisualStyleActive() && GetWindowsVersion() >= WINVER_VISTA;
    const DWORD edge = IsVisualStyleActive() ? WS_EX_CLIENTEDGE : WS_EX_STATICEDGE;
    for (int32_t i = 0; i < kControlTableSize; ++i) {
        const ControlTableRow& row = kControlTable[i];
        if (row.controlClass != CONTROL_VALUELIST) continue;
        SCOPED_TRACE(row.number);
        HWND list = Record(row.number).window;
        ASSERT_NE(list, nullptr);
        const LONG_PTR style = GetWindowLongPtrA(list, GWL_STYLE);
        const LONG_PTR exStyle = GetWindowLongPtrA(list, GWL_EXSTYLE);
        EXPECT_EQ((style & WS_BORDER) != 0, modern) << "a border only in the modern look";
        EXPECT_EQ((exStyle & edge) != 0, !modern) << "an edge in the classic look";
    }
    for (auto [n, units] : {std::pair{CTL_RGB_PAGES, 35}, std::pair{CTL_BRUSH_LAST_STROKE, 15}}) {
        RECT item = {};
        ASSERT_NE(SendMessageA(Record(n).window, LB_GETITEMRECT, 0, LPARAM(&item)), LB_ERR);
        EXPECT_EQ(item.right - item.left, DialogUnitsToPixelsX(units)) << n;
    }

    // The button shows an arrow: the "6" in the font the system really gave it (the face the
    // font mapper chose, not the one asked for), WebDings or, where that is missing, Marlett,
    // both symbol fonts with a glyph for it; on a system with neither, the arrow picture alone.
    HWND arrowButton = Record(CTL_RESET_MENU).window;
    ASSERT_NE(arrowButton, nullptr);
    HFONT shown = HFONT(SendMessageA(arrowButton, WM_GETFONT, 0, 0));
    ASSERT_NE(shown, nullptr);
    HDC dc = GetDC(arrowButton);
    HGDIOBJ old = SelectObject(dc, shown);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    WORD glyph = 0;
    GetGlyphIndicesA(dc, "6", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(arrowButton, dc);
    SCOPED_TRACE(face);
    const bool picture = (GetWindowLongA(arrowButton, GWL_STYLE) & BS_BITMAP) != 0;
    if (metrics.tmCharSet == SYMBOL_CHARSET) {
        EXPECT_TRUE(_stricmp(face, "Webdings") == 0 || _stricmp(face, "Marlett") == 0);
        EXPECT_NE(glyph, 0xFFFF) << "the face has a glyph for the \"6\"";
        EXPECT_FALSE(picture);
    } else {
        EXPECT_TRUE(picture) << "a text face's \"6\" is no arrow";
        EXPECT_NE(SendMessageA(arrowButton, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        EXPECT_STREQ(Record(CTL_RESET_MENU).imageName, "arrow_down.bmp");
    }
    EXPECT_STREQ(ControlWholeText(CTL_RESET_MENU).c_str(), "6") << "a skin draws its arrow";

    for (int32_t n = CTL_MORE_COLOR_FILM; n <= CTL_MORE_FRAME; ++n)
        EXPECT_EQ(COLORREF(GetControlTextColor(n)), RGB(0, 0, 255)) << n << " before any hover";
    EXPECT_EQ(Record(CTL_PRESET_LIST).themeMode, 1) << "the explorer style";
    for (int32_t n : {CTL_MASK_SHOW, CTL_MASK_OPTION, CTL_SELECT_SEPARATOR})
        EXPECT_EQ(Record(n).themeMode, 0) << n;
}

TEST_F(BuiltDialog, GoingToAPageFromEasyModeGathersItOnTheFx1Sheet) {
    SetControlValue(CTL_MODE, 0);
    GoToPage(12, 1);  // Color
    EXPECT_EQ(GetControlValue(CTL_MODE), 4);
    EXPECT_EQ(GetControlValue(CTL_EFFECT_LIST), 13);
    EXPECT_EQ(GetControlValue(CTL_MAIN_PAGES), 1);
    EXPECT_EQ(GetControlValue(CTL_COLOR_PAGES), 0);
    EXPECT_EQ(gCurrentCurve, 1);
    int32_t controls[kPresetGroupControlMax + kPageExtraMax];
    const int32_t count = PageControls(12, controls, int32_t(std::size(controls)));
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(controls[i]);
        EXPECT_EQ(Record(controls[i]).tab, CTL_MAIN_TAB);
        EXPECT_EQ(Record(controls[i]).sheet, 1);
    }

    // The next page lifts its controls under the list and sends the last ones home.
    GoToPage(2, 1);  // Dynamic Contrast, rebased
    EXPECT_EQ(Record(CTL_TONING_INTENSITY).tab, CTL_COLOR_PAGES);
    EXPECT_EQ(Record(CTL_TONING_INTENSITY).sheet, 0);
    EXPECT_EQ(Record(CTL_TONING_INTENSITY).y, 159);
    EXPECT_EQ(Record(CTL_CURVE).tab, CTL_MAIN_TAB);
    EXPECT_EQ(Record(CTL_CURVE).sheet, 3);
    const int32_t listY = Record(CTL_EFFECT_LIST).y;
    EXPECT_EQ(Record(CTL_DYNCONTRAST_INTENSITY).y, listY + 16);  // the group's top control
    EXPECT_EQ(Record(CTL_DYNCONTRAST_SHADOWS).y, listY + 16 + (87 - 62));
    EXPECT_EQ(Record(CTL_DYNCONTRAST_SHADOWS).sheet, 1);

    RestorePageControls();
    EXPECT_EQ(Record(CTL_DYNCONTRAST_SHADOWS).y, 87);
    EXPECT_EQ(Record(CTL_DYNCONTRAST_SHADOWS).tab, CTL_FX1_PAGES);
}

// Advanced+ Mode's selective pages lift the colour boxes and the chosen box's brightness,
// contrast and colour key sliders under the effect list; the tolerance slider below them keeps
// its place. The colour controls it borrows for "Color" go home with "Tonal".
TEST_F(BuiltDialog, SelectivePagesLendTheColourControlsAndTakeThemBackHome) {
    SetControlValue(CTL_MODE, 4);
    GoToPage(7, 1);  // Selective brightness
    auto lifted = [](int32_t n) { return Record(n).y - GetControlAltPosition(n, 1); };
    for (int32_t n = CTL_SELECT_COLOR_RED; n <= CTL_SELECT_COLOR_MARK; ++n)
        EXPECT_EQ(lifted(n), 14) << n;
    for (int32_t n : {CTL_SELECT_BRIGHTNESS, CTL_SELECT_CONTRAST, CTL_SELECT_COLORKEY})
        EXPECT_EQ(lifted(n), 14) << n;
    EXPECT_EQ(lifted(CTL_SELECT_TOLERANCE), 0);

    const std::vector<int32_t> colourControls = {150, 151, 152, 153, 154, 155, 156, 157,
                                                 158, 60,  61,  62,  64,  67,  240};
    SetControlValue(CTL_SELECT_CONTROLS, 1);  // Color
    FireControlEvent(CTL_SELECT_CONTROLS, EVENT_CLICKED, 0);
    for (int32_t n : colourControls) {
        EXPECT_EQ(Record(n).tab, CTL_MAIN_TAB) << n;
        EXPECT_EQ(Record(n).sheet, 1) << n;
    }
    SetControlValue(CTL_SELECT_CONTROLS, 0);  // Tonal
    FireControlEvent(CTL_SELECT_CONTROLS, EVENT_CLICKED, 1);
    for (int32_t n : colourControls) {
        EXPECT_EQ(Record(n).tab, ControlTableRowOf(n)->tab) << n << " is home";
        EXPECT_EQ(Record(n).sheet, ControlTableRowOf(n)->sheet) << n << " is home";
    }
}

TEST_F(BuiltDialog, AdvancedModeNavigatesWithTheSelectors) {
    SetControlValue(CTL_MODE, 3);
    GoToPage(15, 1);  // Green
    EXPECT_EQ(GetControlValue(CTL_MAIN_TAB), 3);
    EXPECT_EQ(GetControlValue(CTL_MAIN_PAGES), 2);
    EXPECT_EQ(GetControlValue(CTL_RGB_PAGES), 1);
    EXPECT_EQ(Record(CTL_GREEN_INTENSITY).tab, CTL_RGB_PAGES) << "nothing moves in this mode";
    EXPECT_EQ(PageOfControlEvent(3, 0), 15);
    SelectCurrentCurve();
    EXPECT_EQ(gCurrentCurve, 4);
}
}  // namespace
