// The right-hand column's layout: the main tab's height, the side tab under it, the preset
// list beside the preview and the effect panel that borrows a page's controls.

#include "effect/tab_area.h"

#include <windows.h>

#include <algorithm>
#include <vector>
#include <commctrl.h>

#include "dialog/control_appearance.h"
#include "dialog/control_creation.h"
#include "dialog/control_images.h"
#include "dialog/control_items.h"
#include "dialog/control_layout.h"
#include "dialog/control_record.h"
#include "dialog/dialog_services.h"
#include "dialog/dialog_units.h"
#include "dialog/dialog_window.h"
#include "dialog/filter_dialog.h"
#include "dialog/skin_engine.h"
#include "dialog/visual_styles.h"
#include "dialog/windows_version.h"
#include "effect/builtin_presets.h"
#include "effect/control_ids.h"
#include "effect/effect_pages.h"
#include "effect/preset_groups.h"
#include "host/effect_context.h"
#include "host/parameter_block.h"

namespace {
constexpr int32_t kSheetPresets = 0;
constexpr int32_t kSheetFx1 = 1;
constexpr int32_t kSideHelp = 0;
constexpr int32_t kSideNavigator = 1;
constexpr int32_t kSideHisto = 2;
constexpr int32_t kMaskGroup = 25;
// Kept distinct from kIntensityOnly (-1), so "no panel shown" differs from "a panel holding only
// the intensity slider". Both are negative, so PanelControls treats either as the intensity alone.
constexpr int32_t kNoPanel = -2;
constexpr int32_t kIntensityOnly = -1;
// A flag value with which TogglePresetPanel stops after the layout, skipping the preview update
// and the toggle's refresh.
constexpr int32_t kAfterResize = 0xEEEE;
constexpr int32_t kZoomFit = 26;
constexpr int32_t kActionPreview = 3;
constexpr int32_t kImageOption = 66;
constexpr int32_t kWindowsVista = 11;
constexpr int32_t kListScrollPx = 30;
constexpr int32_t kPresetItemSizePx = 100;  // the preset list's thumbnails at load
constexpr int32_t kComboShownHeight = 15;   // a combo box's stored height is its drop-down's
constexpr int32_t kPanelAnchor = ANCHOR_RIGHT | ANCHOR_BOTTOM;
constexpr int32_t kHomeAnchor = ANCHOR_RIGHT | ANCHOR_TOP;
// The starting value for PanelExtent's minimum search. It stays there when none of the page's
// controls are in use.
constexpr int32_t kNoTop = 100000;
constexpr int32_t kFirstOneEffectCategory = 3;  // the categories of the Photography combos
constexpr int32_t kAreaGap = 5;  // dialog units between the main tab and the side tab
constexpr int32_t kMainAreaTabs[] = {CTL_MAIN_TAB, 348, 352, 353, 354, 355, 356, 370};
// Inclusive ranges of control numbers; {360, 360} is a single control.
constexpr int32_t kMainAreaRanges[][2] = {{170, 182}, {189, 200}, {219, 226}, {360, 360}};
constexpr int32_t kSelectSheet = 2;
constexpr int32_t kSheetMain = 3;
constexpr int32_t kSelectPagesHueRange = 3;

// X, Y, W and H read coordinate indices 0 to 3 (left, top, width, height) of a control.
int32_t X(int32_t n) {
    return GetControlCoord(n, 0);
}
int32_t Y(int32_t n) {
    return GetControlCoord(n, 1);
}
int32_t W(int32_t n) {
    return GetControlCoord(n, 2);
}
int32_t H(int32_t n) {
    return GetControlCoord(n, 3);
}

// Null when the preset list has no used record.
HWND ListWindow() {
    const ControlRecord* record = UsedControlRecord(CTL_PRESET_LIST);
    return record ? record->window : nullptr;
}

// The controls the side tab carries, with the tab and its move button.
template <typename Visit>
void ForSideTabControls(Visit visit) {
    visit(CTL_SIDE_TAB);
    visit(CTL_SIDE_TAB_MOVE);
    // Scans every control number and visits each used control placed on the side tab's sheets.
    for (int32_t n = 0; n < kControlCount; ++n) {
        const ControlRecord* record = UsedControlRecord(n);
        if (record && record->tab == CTL_SIDE_TAB) visit(n);
    }
}

void MoveSideTab(int32_t shift, bool presetsSheet) {
    // On the presets sheet the side tab follows the dialog's bottom edge when it is resized; on
    // other sheets it is anchored to the right only.
    const int32_t anchor = presetsSheet ? (ANCHOR_RIGHT | ANCHOR_BOTTOM) : ANCHOR_RIGHT;
    ForSideTabControls([&](int32_t n) {
        SetControlPosition(n, -1, Y(n) + shift, -1, -1);
        SetControlAnchor(n, anchor);
    });
}

// The navigator or the histogram shows under the tab again after the move.
void RedrawSideSheet() {
    const int32_t side = GetControlValue(CTL_SIDE_TAB);
    if (side == kSideNavigator) FireControlEvent(CTL_NAVIGATOR, EVENT_DRAW_ITEM, 0);
    if (side == kSideHisto) {
        // The histogram takes the main tab's colour before it is drawn again.
        SetControlColor(CTL_HISTOGRAM, GetControlColor(CTL_MAIN_TAB));
        FireControlEvent(CTL_HISTOGRAM, EVENT_DRAW_ITEM, 0);
    }
}

bool IsCombo(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    return record && record->controlClass == CONTROL_COMBOBOX;
}

// Where a control lives when no page borrows it.
int32_t HomeY(int32_t n) {
    // A negative alternate position means the control has none recorded, so its current top counts
    // as home.
    const int32_t y = GetControlAltPosition(n, 1);
    return y >= 0 ? y : Y(n);
}

int32_t ShownBottom(int32_t n) {
    // For a combo box the shown height of 15 replaces its stored drop-down height. For example, a
    // combo at home y 40 ends at 55.
    return HomeY(n) + (IsCombo(n) ? kComboShownHeight : H(n));
}

// The page's panel controls (the first of its group), or the main intensity alone.
int32_t PanelControls(int32_t page, const int32_t** controls) {
    // Static, so the pointer handed out stays valid after the function returns.
    static const int32_t kIntensity[] = {CTL_FADE_INTENSITY};
    if (page < 0) {
        *controls = kIntensity;
        return 1;
    }
    *controls = kPresetGroups[page].controls;
    return PanelControlCount(page);
}

// Measures home positions, not present ones, so a page already borrowed into the panel measures
// the same as one that is not. Controls without a used record are skipped.
void PanelExtent(int32_t page, int32_t* top, int32_t* bottom) {
    const int32_t* controls = nullptr;
    const int32_t count = PanelControls(page, &controls);
    *top = kNoTop;
    *bottom = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!UsedControlRecord(controls[i])) continue;
        *top = std::min(*top, HomeY(controls[i]));
        *bottom = std::max(*bottom, ShownBottom(controls[i]));
    }
}

int32_t PanelPageOf(int32_t preset) {
    BuiltinBlock blocks[kBuiltinBlockMax];
    // Only a preset made of exactly one block gets its page. A negative preset, one of several
    // blocks, or one from the mask group shows the intensity alone.
    if (preset < 0 || BuiltinPresetBlocks(preset, blocks) != 1) return kIntensityOnly;
    return blocks[0].group == kMaskGroup ? kIntensityOnly : blocks[0].group;
}

// The main area: the main tab, what stands on its sheets or on the sheets of the page
// selectors, and the preset combos, their "More..." texts and the selective swatches that
// stand there without a sheet.
bool InMainArea(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record) return false;
    if (n == CTL_MAIN_TAB) return true;
    for (int32_t tab : kMainAreaTabs)
        if (record->tab == tab) return true;
    for (const auto& range : kMainAreaRanges)
        if (n >= range[0] && n <= range[1]) return true;
    return false;
}

// Quick Edit takes these off their sheets and places them in the main area itself.
constexpr int32_t kQuickEditPlaced[] = {20, 25, 26, 27, 132, 34, 82, 57, 83, CTL_SELECT_PAGES};
constexpr int32_t kModeQuickEdit = 1;

// Older list views lose their layout when resized: shown anew, refilled and scrolled once.
void RefreshOldListView() {
    if (IsVisualStyleActive() && GetWindowsVersion() >= kWindowsVista) return;
    const int32_t state = GetControlState(CTL_PRESET_LIST);
    SetControlState(CTL_PRESET_LIST, 0);
    SetControlState(CTL_PRESET_LIST, state);
    FireControlEvent(CTL_PRESET_GROUP_FILTER, EVENT_CLICKED, 0);
    if (HWND list = ListWindow()) SendMessageA(list, LVM_SCROLL, kListScrollPx, 0);
}
}  // namespace

// Example: off the presets sheet, with mainY 20, exposureY 200 and exposureHeight 14, the height
// is 199. On the presets sheet with okY 400, a moved side tab gives 375; an unmoved one of height
// 100 gives 272, leaving room for the side tab.
int32_t MainTabHeight(const TabAreaPlaces& places, bool presetsSheet, bool sideTabMoved) {
    if (!presetsSheet) return places.exposureY + places.exposureHeight - places.mainY + 5;
    if (sideTabMoved) return places.okY - places.mainY - 5;
    return places.okY - places.sideHeight - places.mainY - 8;
}

// Returns the vertical shifts for the main area and the side tab, measured from the higher of the
// two tops. Example: mainY 10, mainHeight 200, sideY 215, sideHeight 80 and side above gives main
// +85 and side -205.
TabAreaShifts TabAreaShiftsFor(int32_t mainY, int32_t mainHeight, int32_t sideY, int32_t sideHeight,
                               bool sideAbove) {
    const int32_t top = std::min(mainY, sideY);
    if (sideAbove) return {top + sideHeight + kAreaGap - mainY, top - sideY};
    return {top - mainY, top + mainHeight + kAreaGap - sideY};
}

void LayoutTabArea(int32_t relayout, int32_t flag) {
    const bool presetsSheet = GetControlValue(CTL_MAIN_TAB) == kSheetPresets;
    const bool sideMoved = GetControlValue(CTL_SIDE_TAB_MOVE) != 0;
    const TabAreaPlaces places = {Y(CTL_MAIN_TAB), Y(CTL_OK), H(CTL_SIDE_TAB), Y(CTL_TONE_EXPOSURE),
                                  H(CTL_TONE_EXPOSURE)};
    // Off the presets sheet, a non-zero flag leaves the main tab's height as it is.
    if (presetsSheet || flag == 0)
        SetControlPosition(CTL_MAIN_TAB, -1, -1, -1,
                           MainTabHeight(places, presetsSheet, sideMoved));
    if (relayout) {
        if (sideMoved) {
            // The moved side tab keeps its position and only loses its bottom anchor.
            ForSideTabControls([](int32_t n) { SetControlAnchor(n, ANCHOR_RIGHT); });
        } else {
            // Brings the side tab's top to 5 units below the main tab's bottom; a shift of 0 moves
            // nothing.
            const int32_t shift = Y(CTL_MAIN_TAB) + H(CTL_MAIN_TAB) + 5 - Y(CTL_SIDE_TAB);
            if (shift != 0) MoveSideTab(shift, presetsSheet);
            if (presetsSheet || flag == 0) {
                RefreshControl(CTL_SIDE_TAB, 0);
                RefreshControl(CTL_SIDE_TAB_MOVE, 0);
            }
            RedrawSideSheet();
            if (GetControlValue(CTL_MAIN_TAB) == kSheetFx1)
                FireControlEvent(CTL_CURVE, EVENT_DRAW_ITEM, 0);
        }
    }
    if (GetControlValue(CTL_SIDE_TAB) == kSideHelp) {
        RefreshControl(CTL_HELP_TEXT, 0);
        RefreshControl(CTL_HELP_UPDATE, 0);
    }
}

void TogglePresetPanel(int32_t expand, int32_t flag) {
    HWND list = ListWindow();
    // The list's top item is taken before the resize, so it can be scrolled back into view
    // afterwards.
    const int32_t topItem = list ? int32_t(SendMessageA(list, LVM_GETTOPINDEX, 0, 0)) : 0;
    if (expand == 1) {
        // Example: a client width of 800 gives a list 384 wide. If the list was 200 wide, it grows
        // by 184; the preview narrows by 184 and the list moves 184 to the left, so its right edge
        // stays put.
        const int32_t width = GetDialogClientWidth() / 2 - 16;
        const int32_t grow = width - W(CTL_PRESET_LIST);
        SetControlPosition(CTL_PREVIEW, -1, -1, W(CTL_PREVIEW) - grow, -1);
        SetControlPosition(CTL_PRESET_LIST, X(CTL_PRESET_LIST) - grow, -1, width, -1);
        KeepPreviewFrame(1);
        SetControlImage(CTL_PRESET_PANEL_TOGGLE, "arrow_right.bmp", kImageOption);
    } else {
        // Collapsing fits the list inside the main tab, inset 4 units from its left and 9
        // narrower, and stretches the preview to 8 units short of the tab.
        SetControlPosition(CTL_PRESET_LIST, X(CTL_MAIN_TAB) + 4, -1, W(CTL_MAIN_TAB) - 9, -1);
        SetControlPosition(CTL_PREVIEW, -1, -1, X(CTL_MAIN_TAB) - X(CTL_PREVIEW) - 8, -1);
        KeepPreviewFrame(0);
        SetControlImage(CTL_PRESET_PANEL_TOGGLE, "arrow_left.bmp", kImageOption);
        if (IsSkinActive() && gParams && gParams->skinIndex > 0) RedrawDialog();
    }
    // Pending messages run first, so the list has its new size before the old top item is made
    // fully visible (FALSE asks for no partial view).
    if (GetListViewView(CTL_PRESET_LIST) == 0 && list) {
        PumpDialogMessages();
        SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(topItem), FALSE);
    }
    RefreshOldListView();
    if (flag == kAfterResize) return;
    PumpDialogMessages();
    // At zoom "fit" the preview is fitted again through a zoom click; otherwise the preview action
    // runs unless the toggle's value is 1.
    if (GetControlValue(CTL_ZOOM) == kZoomFit)
        FireControlEvent(CTL_ZOOM, EVENT_CLICKED, 0);
    else if (GetControlValue(CTL_PRESET_PANEL_TOGGLE) != 1)
        RunControlAction(kActionPreview);
    RefreshControl(CTL_PRESET_PANEL_TOGGLE, 0);
}

void RemovePageFromPanel(int32_t page) {
    // Callers pass gPanelPage; nothing is restored when no panel is shown.
    if (gPanelPage == kNoPanel) return;
    const int32_t* controls = nullptr;
    const int32_t count = PanelControls(page, &controls);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = controls[i];
        if (!UsedControlRecord(n)) continue;
        SetControlAnchor(n, kHomeAnchor);
        // Each borrowed control returns to its home sheet, its home top and the right-top anchor.
        SetControlTab(n, GetControlHomeSheet(n, 0), GetControlHomeSheet(n, 1));
        SetControlPosition(n, -1, HomeY(n), -1, -1);
    }
    gPanelPage = kNoPanel;
}

void ForgetEffectPanel() {
    gPanelPage = kNoPanel;
}

void ShowPageInPanel(int32_t page, int32_t bottom) {
    // The panel's bottom is placed 5 units above the main tab's bottom.
    const int32_t base = Y(CTL_MAIN_TAB) + H(CTL_MAIN_TAB) - 5;
    const int32_t* controls = nullptr;
    const int32_t count = PanelControls(page, &controls);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = controls[i];
        if (!UsedControlRecord(n)) continue;
        SetControlAnchor(n, kPanelAnchor);
        SetControlTab(n, CTL_MAIN_TAB, kSheetPresets);
        // Keeps the controls' home spacing. Example: base 400, a panel bottom of 180 and a home
        // top of 150 place the control at 370.
        SetControlPosition(n, -1, base + HomeY(n) - bottom, -1, -1);
        if (IsCombo(n)) {
            // The combo's state is set to 0 and back after it changes sheets, as is done for the
            // list view.
            const int32_t state = GetControlState(n);
            SetControlState(n, 0);
            SetControlState(n, state);
        }
    }
    gPanelPage = page;
}

void ShowPresetEffectPanel(int32_t preset) {
    const int32_t listTop = Y(CTL_PRESET_LIST);
    // The room runs from the list's top down to 3 units above the main tab's bottom.
    const int32_t room = H(CTL_MAIN_TAB) + Y(CTL_MAIN_TAB) - listTop - 3;
    if (preset == -1) {
        RemovePageFromPanel(gPanelPage);
        SetControlPosition(CTL_PRESET_LIST, -1, -1, -1, room);
        return;
    }
    int32_t page = PanelPageOf(preset);
    int32_t top = 0, bottom = 0;
    PanelExtent(page, &top, &bottom);
    const int32_t listLeast = PixelsToDialogUnitsY(kPresetItemSizePx) + 3;
    // A page taller than the room less the list's least height (100 pixels in dialog units plus 3)
    // falls back to the intensity alone.
    if (bottom - top > room - listLeast) {
        page = kIntensityOnly;
        PanelExtent(page, &top, &bottom);
    }
    // Nothing is moved when the same page is already shown. Otherwise the list shrinks by the
    // panel's height plus 5.
    if (page != gPanelPage) {
        RemovePageFromPanel(gPanelPage);
        SetControlPosition(CTL_PRESET_LIST, -1, -1, -1, room - (bottom - top) - 5);
        ShowPageInPanel(page, bottom);
    }
    PumpDialogMessages();
}

int32_t EasyModePanelPreset(int32_t category, int32_t selectedPreset) {
    // Categories from kFirstOneEffectCategory to CATEGORY_COUNT - 1 give the preset one past the
    // category's start. Other categories keep the selected preset, or 0 when it is below 1.
    if (category >= kFirstOneEffectCategory && category < CATEGORY_COUNT)
        return gCategoryStart[category] + 1;
    return selectedPreset >= 1 ? selectedPreset : 0;
}

void PlaceTabAreas() {
    const bool above = GetControlValue(CTL_SIDE_TAB_MOVE) != 0;
    SetControlImage(CTL_SIDE_TAB_MOVE, above ? "arrow_down.bmp" : "arrow_up.bmp", kImageOption);
    // Updates stay locked until every control has moved, which is unlocked at the end before the
    // one redraw.
    LockDialogUpdate(1);
    // The main tab's height depends on where the side tab stands: it is set for the new order
    // before the side tab is put under it.
    const int32_t mainY = Y(CTL_MAIN_TAB), sideY = Y(CTL_SIDE_TAB);
    // Both shifts come from the positions before any move.
    const TabAreaShifts first =
        TabAreaShiftsFor(mainY, H(CTL_MAIN_TAB), sideY, H(CTL_SIDE_TAB), above);
    std::vector<int32_t> mainArea;
    for (int32_t n = 0; n < kControlCount; ++n)
        if (InMainArea(n)) mainArea.push_back(n);
    // In Quick Edit the controls it places in the main area move with it, each added once even if
    // it already counts as main area.
    if (GetControlValue(CTL_MODE) == kModeQuickEdit)
        for (int32_t n : kQuickEditPlaced)
            if (std::find(mainArea.begin(), mainArea.end(), n) == mainArea.end())
                mainArea.push_back(n);
    for (int32_t n : mainArea) SetControlPosition(n, -1, Y(n) + first.main, -1, -1);
    // Sets the main tab's height for the new order before the side tab is placed against it.
    LayoutTabArea(0, 0);
    // When the side tab goes below, its shift is taken from the main tab's new bottom, since
    // LayoutTabArea has just changed the main tab's height and the first shift would be stale.
    const int32_t sideShift =
        above ? first.side : Y(CTL_MAIN_TAB) + H(CTL_MAIN_TAB) + kAreaGap - sideY;
    const int32_t anchor = ANCHOR_RIGHT | (above ? ANCHOR_TOP : ANCHOR_BOTTOM);
    ForSideTabControls([&](int32_t n) {
        SetControlPosition(n, -1, Y(n) + sideShift, -1, -1);
        SetControlAnchor(n, anchor);
    });
    LockDialogUpdate(0);
    RedrawDialog();
    RedrawSideSheet();
    const int32_t sheet = GetControlValue(CTL_MAIN_TAB);
    if (sheet == kSheetMain) FireControlEvent(CTL_CURVE, EVENT_DRAW_ITEM, 0);
    // The hue range is drawn again only when its page is the one shown: on the select sheet, or in
    // Quick Edit, with the hue range chosen.
    if ((sheet == kSelectSheet || GetControlValue(CTL_MODE) == kModeQuickEdit) &&
        GetControlValue(CTL_SELECT_PAGES) == kSelectPagesHueRange)
        FireControlEvent(CTL_HUE_RANGE, EVENT_DRAW_ITEM, 0);
}
