// Control texts and deletion.

#include "dialog/control_texts.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdarg>
#include <string>

#include "dialog/control_appearance.h"
#include "dialog/control_classes.h"
#include "dialog/control_creation.h"
#include "dialog/control_items.h"
#include "dialog/control_layout.h"
#include "dialog/control_record.h"
#include "dialog/control_text_store.h"
#include "dialog/control_windows_on_demand.h"
#include "dialog/dialog_units.h"
#include "dialog/dialog_window.h"
#include "dialog/filter_dialog.h"
#include "dialog/skin_engine.h"
#include "dialog/text_expansion.h"
#include "host/text_format.h"

namespace {

// Clears the list with the reset message, then adds one item per line with the add message, in
// line order. With skipEmptyText true, an empty text leaves the list empty. With false, even an
// empty text is handed to ForEachTextLine.
void FillList(HWND window, UINT reset, UINT add, const std::string& text, bool skipEmptyText) {
    SendMessageA(window, reset, 0, 0);
    if (skipEmptyText && text.empty()) return;
    ForEachTextLine(text.c_str(), [&](const char* line, int32_t length) {
        // The line arrives as a pointer and a length, so it is copied to get the terminating nul
        // that the message reads.
        std::string item(line, size_t(length));
        SendMessageA(window, add, 0, LPARAM(item.c_str()));
    });
}

// Removes every tab, then inserts one tab per line. The running index puts each tab after the
// previous one, so tabs keep line order.
void FillTabs(HWND window, const std::string& text) {
    TabCtrl_DeleteAllItems(window);
    int index = 0;
    ForEachTextLine(text.c_str(), [&](const char* line, int32_t length) {
        std::string sheet(line, size_t(length));
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.iImage = -1;
        item.pszText = &sheet[0];
        SendMessageA(window, TCM_INSERTITEMA, WPARAM(index++), LPARAM(&item));
    });
}

// Clears the items and the groups, then inserts one item per line. The item index counts up from
// 0, so items keep line order.
void FillListView(HWND window, const std::string& text) {
    ListView_DeleteAllItems(window);
    SendMessageA(window, LVM_REMOVEALLGROUPS, 0, 0);
    int index = 0;
    ForEachTextLine(text.c_str(), [&](const char* line, int32_t length) {
        std::string label(line, size_t(length));
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = index++;
        item.pszText = &label[0];
        SendMessageA(window, LVM_INSERTITEMA, 0, LPARAM(&item));
    });
}

// Deletes the button at index 0 until the count reaches 0. It then adds one enabled, autosized
// drop-down button per line, with no image. Each button's command id is its line index, so the
// first line's button is 0.
void FillToolbar(HWND window, const std::string& text) {
    while (SendMessageA(window, TB_BUTTONCOUNT, 0, 0) > 0)
        SendMessageA(window, TB_DELETEBUTTON, 0, 0);
    int index = 0;
    ForEachTextLine(text.c_str(), [&](const char* line, int32_t length) {
        std::string caption(line, size_t(length));
        TBBUTTON button = {};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = index++;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = BTNS_DROPDOWN | BTNS_AUTOSIZE;
        button.iString = INT_PTR(caption.c_str());
        SendMessageA(window, TB_ADDBUTTONSA, 1, LPARAM(&button));
    });
}

}  // namespace

// --- Texts in the windows of the classes --------------------------------------------------------

int32_t ShowSliderText(int32_t n, ControlRecord& record, const std::string& expanded) {
    // Without a label window nothing is shown and 0 is returned. The label is measured for the new
    // text before the text is set, and placed after, so its size fits the new text.
    if (!record.labelWindow) return 0;
    MeasureControlLabel(n, expanded.c_str());
    SetWindowTextA(record.labelWindow, expanded.c_str());
    PlaceControlLabel(n);
    if (!IsRedrawSuspended()) RedrawDialogUnder(record.labelWindow);
    return 1;
}

// Whether the window already shows exactly this text.
static bool WindowShowsText(HWND window, const std::string& text) {
    // Lengths are compared first, so most changed texts return false without reading the window.
    // For example, "12.5" against "12.50" is 4 against 5.
    const int length = GetWindowTextLengthA(window);
    if (length != int(text.size())) return false;
    // One byte more than the length, because GetWindowTextA writes a terminating nul. The resize
    // drops that nul so the comparison is against the text alone.
    std::string shown(size_t(length) + 1, '\0');
    GetWindowTextA(window, &shown[0], length + 1);
    shown.resize(size_t(length));
    return shown == text;
}

int32_t ShowCaptionText(int32_t, ControlRecord& record, const std::string& expanded) {
    if (!record.window) return 0;
    // Readouts are set again at every render with what they already show: redrawing the
    // dialog under them each time costs the render milliseconds for nothing.
    if (WindowShowsText(record.window, expanded)) return 1;
    // The skinned text is fitted before the window takes it, and the dialog under it is redrawn
    // only when the text really changed.
    FitSkinnedText(record, expanded.c_str());
    SetWindowTextA(record.window, expanded.c_str());
    RedrawDialogUnder(record.window);
    return 1;
}

// Resetting the list clears its selection. The columns are laid out again for the new items, and
// the record's value is applied again to select its item. Like the combo, tab, list view and
// toolbar versions, this returns 0 even when it fills the window.
int32_t ShowListText(int32_t n, ControlRecord& record, const std::string& expanded) {
    if (record.window) FillList(record.window, LB_RESETCONTENT, LB_ADDSTRING, expanded, false);
    LayOutValueListColumns(n);
    SetControlValue(n, record.value);
    return 0;
}

int32_t ShowComboText(int32_t n, ControlRecord& record, const std::string& expanded) {
    if (record.window) {
        // Here an empty text leaves the combo box with no items at all.
        FillList(record.window, CB_RESETCONTENT, CB_ADDSTRING, expanded, true);
        // The dropped list is fitted after filling, so it suits the new items.
        FitComboDroppedList(record.window);
    }
    SetControlValue(n, record.value);
    return 0;
}

int32_t ShowEditText(int32_t, ControlRecord& record, const std::string& expanded) {
    if (!record.window) return 0;
    SetWindowTextA(record.window, expanded.c_str());
    // UpdateWindow paints the new text at once rather than at the next paint message.
    UpdateWindow(record.window);
    return 1;
}

int32_t ShowTabText(int32_t, ControlRecord& record, const std::string& expanded) {
    if (record.window) FillTabs(record.window, expanded);
    return 0;
}

int32_t ShowListViewText(int32_t, ControlRecord& record, const std::string& expanded) {
    if (record.window) FillListView(record.window, expanded);
    return 0;
}

int32_t ShowToolbarText(int32_t, ControlRecord& record, const std::string& expanded) {
    // An empty text leaves the toolbar's buttons as they were. A list, by contrast, is reset
    // before its text is checked.
    if (record.window && !expanded.empty()) FillToolbar(record.window, expanded);
    return 0;
}

int32_t ShowWindowText(int32_t, ControlRecord& record, const std::string& expanded) {
    // Returns the result of SetWindowTextA, or 0 with no window.
    return record.window ? SetWindowTextA(record.window, expanded.c_str()) : 0;
}

// --- Texts ---------------------------------------------------------------------------------------

int32_t SetControlText(int32_t n, const char* text) {
    // Only a control number in use is set; any other gives 0.
    ControlRecord* record = UsedControlRecord(n);
    if (!record) return 0;
    // A null text is taken as empty.
    const std::string whole = text ? text : "";
    // The text is stored unexpanded before it is shown, on the skinned path as well as the plain
    // one.
    ControlTextStoreSet(n, whole, whole.c_str());
    const ControlClassInfo& info = ControlClassOf(record->controlClass);
    // An item list is expanded item by item: whole, it could pass the expansion's buffer.
    const bool items = (info.traits & CLASSTRAIT_ITEMS) != 0;
    // The skin path applies only when the class paints its text, a skin is active and this control
    // is skinned. The class's showText is skipped then.
    if (info.skin.paintsText && IsSkinActive() && IsControlSkinned(n)) {
        // The skin paints the caption from the record; the window keeps it as its text too,
        // for what reads windows (a screen reader, a test), in the new language.
        if (!items && record->window) SetWindowTextA(record->window, ExpandText(whole.c_str()));
        // The control is painted only when its effective state is nonzero.
        if (GetEffectiveControlState(n)) PaintSkinnedControl(n, 0);
        return 1;
    }
    // Otherwise the class's showText shows the text. Item lists are expanded line by line and
    // other texts whole, and its return value is passed on.
    return info.showText(n, *record, items ? ExpandTextLines(whole) : ExpandText(whole.c_str()));
}

// The formatted text is bounded by the 1024-byte buffer, then set exactly as SetControlText does.
int32_t SetControlTextFormat(int32_t n, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    FormatTextV(text, sizeof text, format, args);
    va_end(args);
    return SetControlText(n, text);
}

int32_t DeleteControl(int32_t n) {
    // ControlRecordAt is used here, not UsedControlRecord, so the pseudo controls below are
    // reached whatever their use flag.
    ControlRecord* record = ControlRecordAt(n);
    if (!record) return 0;
    switch (n) {
        case CTL_PROGRESS:
        case CTL_PREVIEW_FRAME:
        case CTL_ZOOM_TEXT: {
            // Template items: destroyed with the record kept, so the number stays reserved.
            const int items[3][3] = {{ITEM_PROGRESS, 0, 0},
                                     {ITEM_PREVIEW_FRAME, 0, 0},
                                     {ITEM_ZOOM_TEXT, ITEM_ZOOM_IN, ITEM_ZOOM_OUT}};
            // Maps CTL_PROGRESS to row 0, CTL_PREVIEW_FRAME to row 1 and CTL_ZOOM_TEXT to row 2.
            // Zero entries pad the rows to three and are skipped.
            const int row = n == CTL_PROGRESS ? 0 : n == CTL_PREVIEW_FRAME ? 1 : 2;
            for (int item : items[row])
                if (item && gDialog) DestroyDialogChild(GetDlgItem(gDialog, item));
            record->window = nullptr;
            record->state = 0;
            return 1;
        }
    }
    // Deleting a control not in use still returns 1, so a second delete succeeds.
    if (!record->inUse) return 1;
    // The generation moves on before anything is torn down, and any pending place and any waiting
    // on-demand windows are forgotten.
    NextControlGeneration(n);
    ForgetPendingPlace(n);
    ForgetWaitingControlWindows(n);
    // The tooltip and image are cleared through their own setters while the windows still exist.
    if (record->toolTip[0]) SetControlToolTip(n, nullptr, 0);
    if (record->imageName[0]) SetControlImage(n, nullptr, 0);
    ReleaseControlImageObjects(*record);
    DestroyDialogChild(record->window);
    DestroyDialogChild(record->editWindow);
    DestroyDialogChild(record->labelWindow);
    // The handles are nulled so later calls see a control with no windows.
    record->window = record->editWindow = record->labelWindow = nullptr;
    record->inUse = 0;
    return 1;
}
