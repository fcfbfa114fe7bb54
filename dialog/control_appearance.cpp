// Control attributes: tooltips, colours, defaults, properties, steps, places of value boxes
// and labels, action codes and the windows' visible and enabled state.

#include "dialog/control_appearance.h"

#include <commctrl.h>

#include <cstring>

#include "dialog/control_classes.h"
#include "dialog/control_creation.h"
#include "dialog/control_layout.h"
#include "dialog/control_record.h"
#include "dialog/control_windows_on_demand.h"
#include "dialog/dialog_window.h"
#include "dialog/filter_dialog.h"
#include "dialog/skin_engine.h"
#include "dialog/text_expansion.h"
#include "dialog/visual_styles.h"
#include "dialog/windows_version.h"
#include "host/parameter_block.h"
#include "host/start_timing.h"
#include "host/text_format.h"

// Load-time settings: a value-box delay of 500 ms, redraw not suspended, no state override,
// showing not deferred and no tip flags. ControlAppearanceReset must restore exactly these values.
ControlAppearanceState gAppearance = {500, 0, 0, 0, {}};

namespace {

// Only these bits of a caller's tip flags are passed to the tooltip control and remembered; the
// rest are dropped.
constexpr uint32_t kToolFlagsKept = 0x1A6;
// Bounds the recursion through tab sheets, so tab and sheet links that lead back to an earlier
// control stop instead of recursing without end.
constexpr int kMaxTabNesting = kControlCount;

bool HasValueBox(int32_t controlClass) {
    return ControlClassHas(controlClass, CLASSTRAIT_VALUE_BOX);
}

// The position comes from the arguments, not the record; the record's class and style decide
// whether the control is vertical.
CompanionGeometry GeometryOf(const ControlRecord& record, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
    return {x,
            y,
            width,
            height,
            IsVerticalSlider(record.controlClass, record.style),
            record.controlClass};
}

// Sends one tooltip message for each window of the control that carries the tip.
LRESULT SendToolMessage(int32_t n, const ControlRecord& record, UINT message, uint32_t flags,
                        const char* text) {
    HWND tip = gFilterDialog.toolTip;
    if (!tip || !gDialog) return 1;
    // The answer for the last window sent to is returned; when no window is present it stays 1.
    LRESULT answer = 1;
    // The label window is always tried. The value box is tried only for classes that have one,
    // because for a skinned tab editWindow holds its strip.
    HWND windows[3] = {record.window, nullptr, record.labelWindow};
    if (HasValueBox(record.controlClass)) windows[1] = record.editWindow;
    for (HWND window : windows) {
        TOOLINFOA tool = {};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = gDialog;
        // With TTF_IDISHWND and hwnd set to the dialog, uId carries the child window handle;
        // TTF_SUBCLASS, which callers add for TTM_ADDTOOLA, lets the tip see that window's mouse
        // messages.
        tool.uFlags = flags | TTF_IDISHWND;
        tool.lpszText = const_cast<char*>(text);
        if (n == CTL_PREVIEW && window == record.window) {
            // The preview is no window of its own: a tool by number over its rectangle.
            HWND item = GetDlgItem(gDialog, ITEM_PREVIEW);
            if (!item) continue;
            // The flag is cleared so that uId is read as the number CTL_PREVIEW and rect as the
            // tool's area, in dialog client coordinates.
            tool.uFlags = flags & ~uint32_t(TTF_IDISHWND);
            tool.uId = CTL_PREVIEW;
            GetWindowRect(item, &tool.rect);
            MapWindowPoints(nullptr, gDialog, reinterpret_cast<POINT*>(&tool.rect), 2);
        } else {
            if (!window) continue;
            tool.uId = reinterpret_cast<UINT_PTR>(window);
        }
        answer = SendMessageA(tip, message, 0, LPARAM(&tool));
    }
    return answer;
}

void ReplaceBrush(ControlRecord& record, HBRUSH brush) {
    // The new brush is stored before the old one is deleted; the stock null brush is never
    // deleted.
    HBRUSH old = record.backgroundBrush;
    record.backgroundBrush = brush;
    if (old && old != GetStockObject(NULL_BRUSH)) DeleteObject(old);
}

// The frame pseudo controls are dialog items rather than record windows; any other control uses
// its record's main window. Returns null when there is no dialog.
HWND StateWindowOf(int32_t n, const ControlRecord& record) {
    if (!gDialog) return nullptr;
    switch (n) {
        case CTL_PROGRESS:
            return GetDlgItem(gDialog, ITEM_PROGRESS);
        case CTL_PREVIEW_FRAME:
            return GetDlgItem(gDialog, ITEM_PREVIEW_FRAME);
        case CTL_ZOOM_TEXT:
            return GetDlgItem(gDialog, ITEM_ZOOM_TEXT);
    }
    return record.window;
}

// Controls whose windows were made hidden while showing is deferred; read by the final pass.
bool gMadeHidden[kControlCount];

// Only real changes reach the windows: each one costs the system a pass over the siblings.
void ShowAndEnable(HWND window, int32_t state) {
    if (!window) return;
    const bool enabled = (state & CTLSTATE_ENABLED) != 0;
    const bool visible = (state & CTLSTATE_VISIBLE) != 0;
    if ((IsWindowEnabled(window) != FALSE) != enabled) EnableWindow(window, enabled);
    // The window's own WS_VISIBLE bit is read rather than IsWindowVisible, which is false for
    // every child while the dialog is hidden and would make each call reach ShowWindow.
    const bool shown = (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown == visible) return;
    // SW_SHOWNA shows the window without activating it, so focus stays where it is.
    ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
}

int32_t ApplyControlStateNested(int32_t n, int depth) {
    const ControlRecord* record = UsedControlRecord(n);
    // The preview has no state windows to change. The result is always 0.
    if (!record || n == CTL_PREVIEW || depth > kMaxTabNesting) return 0;
    // A control made hidden while showing is deferred takes its state once, when the
    // deferral ends: each change of its windows before that would be undone or redone.
    if (!(gAppearance.showingDeferred && gMadeHidden[n])) {
        // With bit 0 of the override set, the record's stored bits are taken as they stand;
        // otherwise GetEffectiveControlState decides.
        const int32_t state = (gAppearance.stateOverride & 1) ? record->state & CTLSTATE_FULL
                                                              : GetEffectiveControlState(n);
        if (state & CTLSTATE_VISIBLE) {
            // A control about to be shown first gets its waiting windows made and its place
            // settled, so that it appears where it belongs.
            MakeWaitingControlWindows(n);
            SettleControlPlace(n);
        }
        ShowAndEnable(StateWindowOf(n, *record), state);
        if (n == CTL_ZOOM_TEXT && gDialog) {
            ShowAndEnable(GetDlgItem(gDialog, ITEM_ZOOM_IN), state);
            ShowAndEnable(GetDlgItem(gDialog, ITEM_ZOOM_OUT), state);
        }
        // The value box of a slider, or the strip of a skinned tab control.
        ShowAndEnable(record->editWindow, state);
        if (ControlClassHas(record->controlClass, CLASSTRAIT_LABEL))
            ShowAndEnable(record->labelWindow, state);
    }
    // A tab control passes the state on to the controls on its current sheet, meaning those whose
    // tab is n and whose sheet equals the tab's value. Controls on other sheets are left
    // untouched, and bit 1 of the override skips this walk.
    const bool ownsSheets = ControlClassHas(record->controlClass, CLASSTRAIT_OWNS_SHEETS);
    if (ownsSheets && !(gAppearance.stateOverride & 2)) {
        for (int child = 0; child < kControlCount; ++child) {
            const ControlRecord* placed = UsedControlRecord(child);
            if (placed && child != n && placed->tab == n && placed->sheet == record->value)
                ApplyControlStateNested(child, depth + 1);
        }
    }
    return 0;
}

}  // namespace

void ControlAppearanceReset() {
    gAppearance = {500, 0, 0, 0, {}};
}

// --- Tooltips ---------------------------------------------------------------------------------

int32_t SetControlToolTip(int32_t n, const char* text, uint32_t flags) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record) return 0;
    const uint32_t toolFlags = flags & kToolFlagsKept;
    LRESULT answer = 1;
    // The case is chosen by whether a tip exists and what text is given. An existing tip is
    // deleted on empty or null text and updated on new text; a first text adds it. Empty text with
    // no tip returns early and leaves the record alone; null text with no tip sends nothing and
    // stores an empty text.
    if (record->toolTip[0]) {
        if (!text || !*text) {
            answer = SendToolMessage(n, *record, TTM_DELTOOLA, toolFlags, nullptr);
        } else {
            // The record keeps the unexpanded text, so AttachControlToolTip can expand it again
            // for windows made later.
            answer = SendToolMessage(n, *record, TTM_UPDATETIPTEXTA, toolFlags, ExpandText(text));
        }
    } else if (text && *text) {
        answer =
            SendToolMessage(n, *record, TTM_ADDTOOLA, toolFlags | TTF_SUBCLASS, ExpandText(text));
    } else if (text) {
        return 1;  // an empty text for a control without a tip changes nothing
    }
    CopyText(record->toolTip, sizeof record->toolTip, text ? text : "");
    if (n >= 0 && n < kControlCount) gAppearance.toolFlags[n] = toolFlags;
    return int32_t(answer);
}

void AttachControlToolTip(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    // Does nothing for a control that has no stored tip text.
    if (!record || !record->toolTip[0]) return;
    SendToolMessage(n, *record, TTM_ADDTOOLA, gAppearance.toolFlags[n] | TTF_SUBCLASS,
                    ExpandText(record->toolTip));
}

// --- Colours ----------------------------------------------------------------------------------

const char* GetControlImageName(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    // An empty name is reported as null.
    return record && record->imageName[0] ? record->imageName : nullptr;
}

int32_t GetControlTextColor(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    // -1 stands for no control.
    return record ? int32_t(record->textColor) : -1;
}

int32_t SetControlColor(int32_t n, int32_t color) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record) return -1;
    record->backgroundColor = COLORREF(color);
    // -1 means no colour: the null stock brush lets the parent's background show through. Any
    // other value gets a new solid brush that the record then holds.
    ReplaceBrush(*record, color == -1 ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                      : CreateSolidBrush(COLORREF(color)));
    if (n == CTL_PREVIEW) {
        // The preview keeps its last real colour when -1 is passed. The dialog is still redrawn
        // either way, unless redraw is suspended.
        if (color != -1) gDialogFrame.previewBackground = COLORREF(color);
        if (gDialog && !gAppearance.redrawSuspended)
            RedrawWindow(gDialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return 1;
    }
    HWND window = record->window;
    if (!window) return 1;
    if (ControlClassHas(record->controlClass, CLASSTRAIT_TRACKBAR)) {
        // A trackbar takes its background brush anew only when its range is set.
        SendMessageA(window, TBM_SETRANGEMAX, TRUE, SendMessageA(window, TBM_GETRANGEMAX, 0, 0));
    } else if (record->controlClass == CONTROL_LISTVIEW) {
        // A list view takes its colours by message, so both its background and its text background
        // are set and the view is invalidated.
        SendMessageA(window, LVM_SETBKCOLOR, 0, LPARAM(COLORREF(color)));
        SendMessageA(window, LVM_SETTEXTBKCOLOR, 0, LPARAM(COLORREF(color)));
        InvalidateRect(window, nullptr, TRUE);
    } else {
        // Other controls repaint at once with the new brush.
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    return 1;
}

int32_t SetControlSysColor(int32_t n, int32_t index) {
    return SetControlColor(n, int32_t(GetSysColor(index)));
}

int32_t GetControlColor(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record) return -1;
    // Only a tab control's colour is derived. Any other control reports its stored background
    // colour, which is -1 when it was set to none.
    if (record->controlClass != CONTROL_TAB) return int32_t(record->backgroundColor);
    // For a tab, checked in this order: the skin's panel colour; the button face without visual
    // styles or when the tab is unthemed; white on versions after 2003; otherwise a theme colour
    // read over the button face.
    if (IsSkinActive() && gParams->skinIndex > 0) return GetSkinPanelColor();
    if (!IsVisualStyleActive()) return int32_t(GetSysColor(COLOR_BTNFACE));
    const bool themed =
        record->themeMode == 1 || (record->themeMode == -1 && gParams->dialogThemed);
    if (!themed) return int32_t(GetSysColor(COLOR_BTNFACE));
    if (GetWindowsVersion() > WINVER_2003) return int32_t(RGB(255, 255, 255));
    COLORREF color = GetSysColor(COLOR_BTNFACE);
    // color keeps the button face wherever ReadThemeColor leaves it unchanged.
    ReadThemeColor(record->window ? record->window : gDialog, L"TAB", 9, 1, 3821, &color);
    return int32_t(color);
}

// --- Values and steps ---------------------------------------------------------------------------

int32_t SetControlDefault(int32_t n, int32_t value) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record) return 0;
    record->defaultValue = value;
    return 1;
}

int32_t GetControlDefault(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    return record ? record->defaultValue : 0;
}

int32_t SetControlProperties(int32_t n, uint32_t bits) {
    ControlRecord* record = n == CTL_PREVIEW ? ControlRecordAt(n) : UsedControlRecord(n);
    if (!record) return -1;
    // Both property calls return the bits held before the change, or -1 when there is no record.
    const uint32_t old = record->properties;
    record->properties |= bits;
    // The combo box is switched to extended UI only when the bit is among those just set and its
    // window exists.
    if (record->controlClass == CONTROL_COMBOBOX && (bits & CTLPROP_EXTENDEDUI) && record->window)
        SendMessageA(record->window, CB_SETEXTENDEDUI, TRUE, 0);
    return int32_t(old);
}

int32_t ClearControlProperties(int32_t n, uint32_t bits) {
    ControlRecord* record = n == CTL_PREVIEW ? ControlRecordAt(n) : UsedControlRecord(n);
    if (!record) return -1;
    const uint32_t old = record->properties;
    record->properties &= ~bits;
    // Extended UI is turned off whenever the bit is clear after the change, whether or not this
    // call cleared it.
    if (record->controlClass == CONTROL_COMBOBOX && !(record->properties & CTLPROP_EXTENDEDUI) &&
        record->window)
        SendMessageA(record->window, CB_SETEXTENDEDUI, FALSE, 0);
    return int32_t(old);
}

// Shared by the line and page sizes: field points at the record member to change, and
// trackbarMessage is what the trackbar is told. Returns the previous value, or 0 when there is no
// record.
static int32_t SetControlStep(int32_t n, int32_t size, int32_t ControlRecord::*field,
                              UINT trackbarMessage) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record) return 0;
    const int32_t old = record->*field;
    // Example: min 100 with max 0 is inverted, so a step of 5 is stored as -5; with min 0 and max
    // 100, a step of -5 becomes 5. Classes without a value box keep the sign they are given.
    const bool inverted = record->min > record->max;
    // A slider steps toward its maximum: negative steps for an inverted range.
    if (HasValueBox(record->controlClass) && ((inverted && size > 0) || (!inverted && size < 0)))
        size = -size;
    record->*field = size;
    const bool trackbar = ControlClassHas(record->controlClass, CLASSTRAIT_TRACKBAR);
    if (trackbar && record->window)
        SendMessageA(record->window, trackbarMessage, 0, size < 0 ? -size : size);
    return old;
}

int32_t SetControlLineSize(int32_t n, int32_t size) {
    return SetControlStep(n, size, &ControlRecord::lineSize, TBM_SETLINESIZE);
}

int32_t SetControlPageSize(int32_t n, int32_t size) {
    return SetControlStep(n, size, &ControlRecord::pageSize, TBM_SETPAGESIZE);
}

// --- Places -------------------------------------------------------------------------------------

int32_t SetControlAltPosition(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record) return 0;
    // A negative argument leaves that part as it was, so a caller can change one coordinate alone.
    if (x >= 0) record->altX = x;
    if (y >= 0) record->altY = y;
    if (width >= 0) record->altWidth = width;
    if (height >= 0) record->altHeight = height;
    return 1;
}

int32_t GetControlAltPosition(int32_t n, int32_t part) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record) return -1;
    // Parts 0 to 3 pick x, y, width and height; any other part gives -1.
    switch (part) {
        case 0:
            return record->altX;
        case 1:
            return record->altY;
        case 2:
            return record->altWidth;
        case 3:
            return record->altHeight;
    }
    return -1;
}

int32_t GetControlPixelCoord(int32_t n, int32_t part) {
    const ControlRecord* record = UsedControlRecord(n);
    // The rectangle is read from the state window, or from the preview item for the preview.
    HWND window = record ? StateWindowOf(n, *record) : nullptr;
    if (n == CTL_PREVIEW && gDialog) window = GetDlgItem(gDialog, ITEM_PREVIEW);
    // waiting holds when no window exists yet but ControlWindowsWaiting reports windows to come.
    const bool waiting = !window && ControlWindowsWaiting(n);
    // Returns 0 without a dialog or a window, which cannot be told apart from a real coordinate of
    // 0.
    if ((!window && !waiting) || !gDialog) return 0;
    RECT rect;
    // A window whose move waits for the dialog to be shown, or that is not made yet, reports
    // the place it will take.
    if (waiting) {
        rect = WaitingControlPlace(n);
    } else if (!(record && window == record->window && PendingControlPlace(n, &rect))) {
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, gDialog, reinterpret_cast<POINT*>(&rect), 2);
    }
    switch (part) {
        case 0:
            return rect.left;
        case 1:
            return rect.top;
        case 2:
            return rect.right - rect.left;
        case 3:
            return rect.bottom - rect.top;
    }
    return 0;
}

bool IsVerticalSlider(int32_t controlClass, uint32_t style) {
    if (ControlClassHas(controlClass, CLASSTRAIT_TRACKBAR)) return (style & TBS_VERT) != 0;
    // Only a scroll bar reads bit 0 as vertical: in a combo box's or list's style it is another
    // flag (every drop-down list has it), and their labels stand left of them.
    if (ControlClassHas(controlClass, CLASSTRAIT_SCROLLBAR)) return (style & SBS_VERT) != 0;
    return false;
}

// Works in dialog units converted to pixels; the far-side places convert the whole sum in one
// step, such as x + width + 5.
RECT EditBoxRectFor(const DialogFontMetrics& metrics, const CompanionGeometry& control,
                    int32_t editWidth, int32_t editHeight) {
    const int32_t width = UnitsToPixelsX(metrics, editWidth);
    const int32_t height = UnitsToPixelsY(metrics, editHeight);
    const int32_t left = UnitsToPixelsX(metrics, control.x);
    const int32_t top = UnitsToPixelsY(metrics, control.y);
    const int32_t controlWidth = UnitsToPixelsX(metrics, control.width);
    const int32_t controlHeight = UnitsToPixelsY(metrics, control.height);
    RECT rect;
    // Vertical: the box is centred under the control, 2 units below its bottom. Otherwise it
    // starts 5 units right of the control and is centred on its height; for example, x 10 with
    // width 100 places it at 115 units.
    if (control.vertical) {
        rect.left = left + (controlWidth - width) / 2;
        rect.top = UnitsToPixelsY(metrics, control.y + control.height + 2);
    } else {
        rect.left = UnitsToPixelsX(metrics, control.x + control.width + 5);
        rect.top = top + (controlHeight - height) / 2;
    }
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

// labelWidth and labelHeight are already pixels from the measured text, unlike the control
// geometry, which is in dialog units.
RECT LabelRectFor(const DialogFontMetrics& metrics, const CompanionGeometry& control,
                  int32_t labelWidth, int32_t labelHeight) {
    const int32_t left = UnitsToPixelsX(metrics, control.x);
    const int32_t top = UnitsToPixelsY(metrics, control.y);
    const int32_t controlWidth = UnitsToPixelsX(metrics, control.width);
    const int32_t controlHeight = UnitsToPixelsY(metrics, control.height);
    RECT rect;
    // Vertical: the label is centred over the control, 10 units above its top. Otherwise the label
    // ends 5 units left of the control.
    if (control.vertical) {
        rect.left = left + (controlWidth - labelWidth) / 2;
        rect.top = UnitsToPixelsY(metrics, control.y - 10);
    } else {
        rect.left = UnitsToPixelsX(metrics, control.x - 5) - labelWidth;
        // A combo box label sits 4 pixels below the control's top. Value lists and list boxes
        // centre it in a 20-pixel band, so a 14-pixel label goes 3 pixels down whatever the list's
        // height.
        if (control.controlClass == CONTROL_COMBOBOX)
            rect.top = top + 4;
        else if (control.controlClass == CONTROL_VALUELIST ||
                 control.controlClass == CONTROL_LISTBOX)
            rect.top = top + (20 - labelHeight) / 2;
        else
            rect.top = top + (controlHeight - labelHeight) / 2;
    }
    rect.right = rect.left + labelWidth;
    rect.bottom = rect.top + labelHeight;
    return rect;
}

int32_t GetEditBoxRect(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, RECT* out) {
    // The place comes from the arguments, so a position not yet applied can be measured; the size
    // comes from the record. Returns 0 without a record or out.
    const ControlRecord* record = ControlRecordAt(n);
    if (!record || !out) return 0;
    *out = EditBoxRectFor(CurrentDialogMetrics(), GeometryOf(*record, x, y, width, height),
                          record->editWidth, record->editHeight);
    return 1;
}

int32_t GetLabelRect(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, RECT* out) {
    const ControlRecord* record = ControlRecordAt(n);
    if (!record || !out) return 0;
    *out = LabelRectFor(CurrentDialogMetrics(), GeometryOf(*record, x, y, width, height),
                        record->labelWidth, record->labelHeight);
    return 1;
}

int32_t SetControlEditSize(int32_t n, int32_t width, int32_t height) {
    ControlRecord* record = UsedControlRecord(n);
    // Only classes with a value box take a size, and their companions are placed again at once.
    if (!record || !HasValueBox(record->controlClass)) return 0;
    record->editWidth = width;
    record->editHeight = height;
    PlaceControlCompanions(n);
    return 1;
}

// One memory context for all measuring: a window's context would cost a visible-region
// computation among hundreds of sibling controls every time.
static HDC MeasuringContext() {
    // Made once, on the first call, and kept; when it is null, measuring leaves labels at their
    // default size.
    static HDC context = CreateCompatibleDC(nullptr);
    return context;
}

namespace {
RECT MeasuredText(HFONT font, const char* text) {
    RECT bounds = {0, 0, 0, 0};
    HDC dc = MeasuringContext();
    if (!dc) return bounds;
    // The font is selected only when one is given and the previous font is put back, so the shared
    // context holds no control's font afterwards.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // DT_CALCRECT only measures, filling bounds with the width and height of one line of text.
    DrawTextA(dc, text ? text : "", -1, &bounds, DT_CALCRECT | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
    return bounds;
}

// The font of a skinned combo box's or slider's label, which the skin draws in its own face:
// the layout left the label the room its text takes in the dialog's font (the neighbour on the
// left, or the sheet's edge, begins there), and a larger skin font is made smaller for it where
// the text needs more.
HFONT SkinnedLabelFont(int32_t n, const ControlRecord& record, const char* text) {
    const bool skinFace =
        record.controlClass == CONTROL_COMBOBOX || record.controlClass == CONTROL_SLIDER;
    if (!skinFace || !record.labelWindow || !gDialog || !IsControlSkinned(n)) return record.font;
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(gDialog, WM_GETFONT, 0, 0));
    const RECT room = MeasuredText(dialogFont, text);
    HFONT font = SkinFontFitting(text, room.right - room.left);
    // The label gets the font without a redraw; the new face shows at its next paint.
    SendMessageA(record.labelWindow, WM_SETFONT, WPARAM(font), FALSE);
    return font;
}
}  // namespace

void MeasureControlLabel(int32_t n, const char* expandedText) {
    ControlRecord* record = ControlRecordAt(n);
    if (!record) return;
    // 60 x 14 stays when there is no context or when the measure comes back empty.
    record->labelWidth = 60;
    record->labelHeight = 14;
    if (!MeasuringContext()) return;
    const RECT bounds = MeasuredText(SkinnedLabelFont(n, *record, expandedText), expandedText);
    if (bounds.right > 0 || bounds.bottom > 0) {
        record->labelWidth = bounds.right - bounds.left;
        record->labelHeight = bounds.bottom - bounds.top;
    }
}

// The skin's face is larger than the dialog's font the layout sized the readouts for: wrapped,
// a readout such as "255->255" would show only its first line. A window one line high holds
// the text on that line.
void FitSkinnedText(const ControlRecord& record, const char* expandedText) {
    if (record.controlClass != CONTROL_TEXT || !record.window || !IsSkinActive()) return;
    HFONT held = reinterpret_cast<HFONT>(SendMessageA(record.window, WM_GETFONT, 0, 0));
    // Windows holding another font are left alone.
    if (!IsSkinFontSize(held)) return;
    RECT client = {0, 0, 0, 0};
    if (!GetClientRect(record.window, &client)) return;
    // A text box of several lines (the help text) wraps its text as it should.
    if (client.bottom >= 2 * MeasureSkinText("X", held, 1)) return;
    // client.right is the width, since a client rectangle starts at 0; the window is redrawn only
    // when the font actually changes.
    HFONT font = SkinFontFitting(expandedText, client.right);
    if (font != held) SendMessageA(record.window, WM_SETFONT, WPARAM(font), TRUE);
}

void PlaceChildWindow(HWND window, const RECT& place) {
    if (window)
        SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void RedrawDialogUnder(HWND window) {
    if (!window || !gDialog || !IsWindowVisible(window)) return;
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, gDialog, reinterpret_cast<POINT*>(&rect), 2);
    // RDW_UPDATENOW paints before returning, and RDW_ALLCHILDREN repaints the other children
    // overlapping the area as well.
    RedrawWindow(gDialog, &rect, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void PlaceControlLabel(int32_t n) {
    const ControlRecord* record = ControlRecordAt(n);
    // While DeferCompanionPlacing holds the move back, the label stays where it is until a later
    // call.
    if (!record || !record->labelWindow || DeferCompanionPlacing(n)) return;
    RECT rect;
    GetLabelRect(n, record->x, record->y, record->width, record->height, &rect);
    PlaceChildWindow(record->labelWindow, rect);
}

void PlaceControlCompanions(int32_t n) {
    const ControlRecord* record = ControlRecordAt(n);
    if (!record || DeferCompanionPlacing(n)) return;
    // The editWindow of a skinned tab is its strip: when PlaceSkinTabStrip places it, the
    // value-box rectangle is not applied.
    if (record->editWindow && !PlaceSkinTabStrip(n)) {
        RECT rect;
        GetEditBoxRect(n, record->x, record->y, record->width, record->height, &rect);
        PlaceChildWindow(record->editWindow, rect);
    }
    // The label is placed in every case, even when the value box is not.
    PlaceControlLabel(n);
}

// --- Dialog-wide switches ----------------------------------------------------------------------

void SetRedrawSuspended(int32_t flag) {
    gAppearance.redrawSuspended = flag;
}
bool IsRedrawSuspended() {
    return gAppearance.redrawSuspended != 0;
}

int32_t SetKeepEditText(int32_t delayMs) {
    gAppearance.valueBoxDelayMs = delayMs;
    // Always returns 1.
    return 1;
}

void SetControlStateOverride(uint32_t bits) {
    gAppearance.stateOverride = bits;
}

int32_t GetControlRange(int32_t n, int32_t which) {
    // The progress bar's range is kept in its window, so the window is asked. which 0 gives the
    // low end; any other value gives the high end.
    if (n == CTL_PROGRESS && gDialog) {
        PBRANGE range = {0, 0};
        SendDlgItemMessageA(gDialog, ITEM_PROGRESS, PBM_GETRANGE, 0, LPARAM(&range));
        return which == 0 ? range.iLow : range.iHigh;
    }
    const ControlRecord* record = UsedControlRecord(n);
    // Other controls report the record's min or max, or 0 when there is no record.
    if (!record) return 0;
    return which == 0 ? record->min : record->max;
}

int32_t SetControlAction(int32_t n, int32_t action) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record) return 0;
    // Returns the action code held before, or 0 when there is no record.
    const int32_t old = record->action;
    record->action = action;
    return old;
}

int32_t ApplyControlState(int32_t n) {
    return ApplyControlStateNested(n, 0);
}

void DeferControlShowing(bool on) {
    // wasDeferred tells a real end of deferral from a repeated off, which does nothing.
    const bool wasDeferred = gAppearance.showingDeferred != 0;
    // The flag is cleared before the final pass, so ApplyControlStateNested no longer skips the
    // marked controls.
    gAppearance.showingDeferred = on ? 1 : 0;
    if (on) {
        // On start, marks and pending places left from an earlier deferral are dropped.
        for (bool& hidden : gMadeHidden) hidden = false;
        for (int32_t n = 0; n < kControlCount; ++n) ForgetPendingPlace(n);
        return;
    }
    if (!wasDeferred) return;
    // Pending moves are made first, so each window shown below appears at its last place.
    PlacePendingControls(PENDING_SCOPE_SEEN);
    // Each control is shown by its own state and sheets: no tab needs to walk its children.
    const uint32_t override = gAppearance.stateOverride;
    // Bit 1 is added to whatever override the caller had, and the caller's bits are restored after
    // the pass.
    gAppearance.stateOverride |= 2;
    for (int32_t n = 0; n < kControlCount; ++n) {
        if (!gMadeHidden[n]) continue;
        // Each marked control is timed under a label that tells whether it ends up seen.
        StartTimingSection timing("show", (GetEffectiveControlState(n) & CTLSTATE_VISIBLE)
                                              ? "control seen"
                                              : "control not seen");
        ApplyControlState(n);
    }
    gAppearance.stateOverride = override;
    for (bool& hidden : gMadeHidden) hidden = false;
}

bool MakeControlHidden(int32_t n) {
    // Returns false when showing is not deferred or n is out of range.
    if (!gAppearance.showingDeferred || n < 0 || n >= kControlCount) return false;
    gMadeHidden[n] = true;
    return true;
}

int32_t SetControlState(int n, int32_t state) {
    // Returns the previous state from StoreControlState; the windows then follow at once through
    // ApplyControlState.
    const int32_t previous = StoreControlState(n, state);
    ApplyControlState(n);
    return previous;
}
