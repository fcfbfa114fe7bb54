// The filter dialog: its message loop, which steps focused controls by keys and offers every
// other key to the effect first, and the dialog procedure, which turns window messages into
// control events for the effect.

#include "dialog/filter_dialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "dialog/brush_tools.h"
#include "dialog/control_appearance.h"
#include "dialog/control_classes.h"
#include "dialog/control_windows_on_demand.h"
#include "dialog/control_creation.h"
#include "dialog/control_images.h"
#include "dialog/control_items.h"
#include "dialog/control_layout.h"
#include "dialog/control_record.h"
#include "dialog/control_text_store.h"
#include "dialog/dialog_input.h"
#include "dialog/dialog_units.h"
#include "dialog/dialog_window.h"
#include "dialog/message_boxes.h"
#include "dialog/preview_window.h"
#include "dialog/skin_engine.h"
#include "dialog/slider_mapping.h"
#include "dialog/handle_release.h"
#include "dialog/visual_styles.h"
#include "dialog/windows_version.h"
#include "host/effect_context.h"
#include "host/parameter_block.h"
#include "host/plugin_data.h"
#include "host/preview_timing.h"
#include "host/scripting_descriptor.h"
#include "host/worker_threads.h"
#include "host/start_timing.h"

// Holds all the per-run state of the dialog and its message loop; FilterDialogReset clears it at
// the start of each RunFilterDialog.
FilterDialogState gFilterDialog;
// Becomes 1 at the first WM_WINDOWPOSCHANGED that finds the dialog visible, and 0 again when the
// dialog ends.
int32_t gDialogShown = 0;

namespace {

// The initial client size in dialog units, handed to SetDialogPosition at WM_INITDIALOG.
constexpr int32_t kDialogWidthUnits = 529;
constexpr int32_t kDialogHeightUnits = 332;
// A control window's id is kControlWindowIdBase plus its control number; this is the OK button's.
constexpr int kOkButtonItem = CTL_OK + kControlWindowIdBase;
constexpr int kDialogCursor = 103;

bool gTabChangedThisClick = false;  // a tab switched sheets in the click under way

// Scroll bars and trackbars: wheel and scroll messages move their value.
bool IsScrollClass(int32_t controlClass) {
    return ControlClassHas(controlClass, CLASSTRAIT_SCROLLBAR | CLASSTRAIT_TRACKBAR);
}

// Control n of a dialog item id in [base, base + 400), else -1.
int32_t ControlOfItem(int id, int base) {
    // With base B, id B+5 gives control 5, and any id below B or at B+kControlCount and above
    // gives -1.
    return id >= base && id < base + kControlCount ? id - base : -1;
}

int32_t Value(int32_t n) {
    // Gives 0 when n names no record.
    const ControlRecord* record = ControlRecordAt(n);
    return record ? record->value : 0;
}

// The preview template item in dialog client coordinates; all zero without a dialog or item.
RECT PreviewRect() {
    RECT rect = {0, 0, 0, 0};
    HWND item = gDialog ? GetDlgItem(gDialog, ITEM_PREVIEW) : nullptr;
    if (!item) return rect;
    GetWindowRect(item, &rect);
    MapWindowPoints(nullptr, gDialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool PointInPreview(POINT client) {
    RECT rect = PreviewRect();
    return PtInRect(&rect, client) != 0;
}

void RunAction(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    // Runs the action stored in control n's record, if the control is in use.
    if (record) RunControlAction(record->action);
}

void RenderAndInvalidate() {
    // No render starts while a pan is under way or once a result, such as cancelled, has been set.
    if (gFilterDialog.previewDrag || GetResult() != 0) return;
    RenderAndShowPreview(gDialog);
}

// --- Creation ------------------------------------------------------------------------------------

HWND CreateToolTipWindow(HWND dialog) {
    // WS_EX_TOPMOST keeps the tips above the dialog; TTS_ALWAYSTIP shows them even when the dialog
    // is inactive, and TTS_NOPREFIX keeps ampersands as typed.
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    if (!tip) return nullptr;
    // A maximum width of 300 pixels makes long tips wrap; -1 for TTDT_AUTOMATIC restores the
    // default delays.
    SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 300);
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, -1);
    return tip;
}

// The preview, its frame items and every control window made so far; windows still waiting
// are marked as they are made.
void MarkWindowsForPen() {
    for (int32_t frame : {CTL_PREVIEW, CTL_ZOOM_TEXT, CTL_PREVIEW_FRAME, CTL_PROGRESS})
        SetTabletPenProperty(frame);
    for (int n = 0; n < kControlCount; ++n) {
        const ControlRecord* record = UsedControlRecord(n);
        if (record && record->window) SetTabletPenProperty(n);
    }
}

// The host's script carried values: the settings controls the effect made take them.
void ApplyScriptValues() {
    // Nothing to do unless the host's script gave values.
    if (gContext.scriptedValueCount <= 0) return;
    for (int n = 0; n < kSettingsControlCount; ++n) {
        const ControlRecord* record = UsedControlRecord(n);
        // Only a control marked scripted, and flagged by the script, takes the value;
        // SetControlValue shows it in the window too.
        if (record && record->scripted && gScripting.scriptedFlags[n])
            SetControlValue(n, gScripting.scriptedValues[n]);
    }
}

// The values the host's script records for this run: those of the scripted settings controls.
void RecordScriptValues() {
    for (int n = 0; n < kSettingsControlCount; ++n) {
        const ControlRecord* record = UsedControlRecord(n);
        if (!record || !record->scripted) continue;
        ScriptingRecordValue(n, record->value);
    }
}

// Builds the whole dialog at WM_INITDIALOG, and the order matters: the handle is published first
// so every helper sees the dialog, the frame items become records before the effect's build hook,
// showing waits until the session-start hook has chosen sheets and states, and only then is the
// preview rendered or its timer armed.
void OnInitDialog(HWND dialog) {
    gDialog = dialog;
    gContext.dialogWindow = dialog;
    // Registers the common control classes the effect's controls may use, before any of them is
    // created.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES |
                                                        ICC_BAR_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    gFilterDialog.toolTip = CreateToolTipWindow(dialog);
    // The style bits as the template made them.
    gDialogFrame.style = uint32_t(GetWindowLongPtrA(dialog, GWL_STYLE));
    gDialogFrame.exStyle = uint32_t(GetWindowLongPtrA(dialog, GWL_EXSTYLE));
    // -1, -1 centres the dialog on its owner's client area, or on the screen, at the default
    // client size.
    SetDialogPosition(0, -1, -1, kDialogWidthUnits, kDialogHeightUnits);
    SetDialogCursor(kDialogCursor);
    RefreshImageGeometry();
    // The windows are new: no skin is on them yet, whatever the parameter block remembers.
    ResetSkinSubclassFlags();
    // The template's preview, its frame, the progress bar and the zoom buttons become pseudo
    // controls with their anchors before the effect places them: unanchored, the preview would
    // keep its first size however large the dialog grows.
    RegisterFrameControls();
    // Nothing is seen before the dialog shows: each control's windows are shown once, when
    // the effect has chosen the sheets and states it opens with.
    DeferControlShowing(true);
    {
        // Times the effect's build hook; the section ends with the scope.
        StartTimingSection timing("hook", "build dialog");
        DispatchEffectHook(HOOK_BUILD_DIALOG, &gContext);
    }
    // The preview frame goes below the controls the effect has just made.
    LowerPreviewFrame();
    // The effect makes the OK button while it builds the dialog.
    if (HWND ok = GetDlgItem(dialog, kOkButtonItem)) SetFocus(ok);
    // Script values come after the controls exist, so they replace the values the effect set while
    // building.
    ApplyScriptValues();
    // Only the module's first run records the rectangle here; a later run keeps the one stored
    // when the previous dialog ended.
    if (!gDialogFrame.windowRectStored) {
        GetWindowRect(dialog, &gDialogFrame.windowRect);
        gDialogFrame.windowRectStored = true;
    }
    // Setting the stored title again shows it expanded in the new window.
    if (gParams) SetDialogTitle(gParams->dialogTitle);
    for (int item : {ITEM_PROGRESS, ITEM_ZOOM_IN, ITEM_ZOOM_OUT, ITEM_PREVIEW_FRAME})
        if (HWND window = GetDlgItem(dialog, item)) SetControlThemeDefault(window);
    // The hover timer runs for the whole session; WM_DESTROY kills it.
    SetTimer(dialog, TIMER_HOVER, kHoverTimerMs, nullptr);
    {
        StartTimingSection timing("hook", "session start");
        DispatchEffectHook(HOOK_SESSION_START, &gContext);
    }
    {
        StartTimingSection timing("controls placed and shown");
        DeferControlShowing(false);
    }
    // The geometry is read again because placing and showing the controls may have changed the
    // preview's size.
    RefreshImageGeometry();
    if (PenGesturesPresent()) MarkWindowsForPen();
    // While no result is set, the first render waits for the one-shot preview timer so the dialog
    // shows first; if the timer cannot be armed, the render runs now, and with a result set
    // RenderAndInvalidate returns at once.
    if (GetResult() == 0 && SetTimer(dialog, TIMER_PREVIEW, kPreviewTimerMs, nullptr))
        MarkTimerArmed(TIMER_PREVIEW, true);
    else
        RenderAndInvalidate();
}

// --- End --------------------------------------------------------------------------------------

void StopPreviewDrag() {
    // Releases the mouse capture and clears both the local drag flag and the parameter block's; it
    // does nothing when no pan runs.
    if (!gFilterDialog.previewDrag) return;
    ReleaseCapture();
    gFilterDialog.previewDrag = false;
    if (gParams) gParams->flags &= ~uint32_t(PFLAG_PREVIEW_DRAG);
}

void SaveDialogState(HWND dialog) {
    if (gParams) {
        // The framework settings go into the parameter block: eight values, then the tile border
        // in slot 8.
        for (int i = 0; i < 8; ++i)
            gParams->frameworkSettings[i] = uint32_t(gContext.frameworkSettings[i]);
        gParams->frameworkSettings[8] = uint32_t(gContext.tileBorder);
        memcpy(gParams->savedContext, gContext.savedStretch, sizeof gParams->savedContext);
        memcpy(gParams->savedEscapeStrings, gContext.escapeStrings,
               sizeof gParams->savedEscapeStrings);
        // The window's region is copied into a new region that outlives the window. If the window
        // has none, GetWindowRgn gives ERROR and null is stored. The region kept from before is
        // deleted first.
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        if (region && GetWindowRgn(dialog, region) == ERROR) {
            DeleteObject(region);
            region = nullptr;
        }
        if (gParams->dialogRegion) DeleteObject(gParams->dialogRegion);
        gParams->dialogRegion = region;
    }
    GetWindowRect(dialog, &gDialogFrame.windowRect);
    gDialogFrame.windowRectStored = true;
    // firstRect is set once per module, from the first dialog that ends.
    if (!gDialogFrame.firstRectStored) {
        gDialogFrame.firstRect = gDialogFrame.windowRect;
        gDialogFrame.firstRectStored = true;
    }
    gDialogFrame.style = uint32_t(GetWindowLongPtrA(dialog, GWL_STYLE));
    gDialogFrame.exStyle = uint32_t(GetWindowLongPtrA(dialog, GWL_EXSTYLE));
}

// Ends the run only once: after endCommand is set, further calls return. While ends are held, only
// the first command asked for is kept, for ReleaseDialogEnd to repeat.
void EndFilterDialog(HWND dialog, int command) {
    if (gFilterDialog.endCommand) return;
    if (gFilterDialog.endHolds > 0) {
        if (!gFilterDialog.heldEnd) {
            gFilterDialog.heldEnd = command;
            gFilterDialog.heldEndClicked = false;
        }
        return;
    }
    // Escape and Enter reach the effect as a click on Cancel or OK, as the buttons do: without
    // it the files of a keyboard's end would never be written. The key may arrive while an event
    // is under way, past which only a forced delivery goes.
    if (command == IDCANCEL && !gFilterDialog.cancelByAction)
        TriggerControlEvent(CTL_CANCEL, EVENT_CLICKED, Value(CTL_CANCEL), WM_COMMAND, IDCANCEL, 0,
                            0, 1);
    // okByAction is set before the event, so an OK reaching this function again during the event
    // does not deliver a second click; if the effect ended the dialog meanwhile, this call stops
    // there.
    if (command == IDOK && !gFilterDialog.okByAction) {
        gFilterDialog.okByAction = true;
        TriggerControlEvent(CTL_OK, EVENT_CLICKED, Value(CTL_OK), WM_COMMAND, IDOK, 0, 0, 1);
        if (gFilterDialog.endCommand) return;
    }
    StopPreviewDrag();
    // Recorded for every OK, the button's or the keyboard's.
    if (command == IDOK) RecordScriptValues();
    // The state is saved while the window still exists; then the handle is cleared, so later calls
    // see no dialog.
    SaveDialogState(dialog);
    gDialog = nullptr;
    gContext.dialogWindow = nullptr;
    gDialogShown = 0;
    // The host must hear "cancelled" (and no render may start while the dialog goes).
    if (command == IDCANCEL) SetResult(HOST_USER_CANCELLED);
    gFilterDialog.endCommand = command;
    // Posts WM_QUIT; the loop in RunFilterDialog also stops on endCommand and removes a quit
    // message it did not read.
    PostQuitMessage(0);
}

// --- Timers -----------------------------------------------------------------------------------

// The place where a hover candidate reacts, in screen coordinates.
bool CursorOverControl(int32_t n, const ControlRecord& record, POINT cursor) {
    RECT rect;
    // The preview is a template item, so its client rectangle is mapped back to screen coordinates
    // to meet the cursor.
    if (n == CTL_PREVIEW) {
        rect = PreviewRect();
        MapWindowPoints(gDialog, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        return PtInRect(&rect, cursor) != 0;
    }
    if (record.controlClass == CONTROL_TAB && IsControlSkinned(n)) {
        // A skinned tab control reacts over its tabs only, not over its sheet.
        if (!record.window || !GetWindowRect(record.window, &rect)) return false;
        const std::vector<int32_t> widths = SkinStripItemWidths(n);
        // The strip ends at the left edge of the item after the last one, which equals the tabs'
        // total width.
        rect.right = rect.left + SkinItemLeft(widths, int32_t(widths.size()));
        rect.bottom = rect.top + GetSkinTabStripHeight();
        return PtInRect(&rect, cursor) != 0;
    }
    // For other controls, any visible one of the main, edit and label windows counts.
    for (HWND window : {record.window, record.editWindow, record.labelWindow}) {
        if (window && IsWindowVisible(window) && GetWindowRect(window, &rect) &&
            PtInRect(&rect, cursor))
            return true;
    }
    return false;
}

void LeaveHoverControl() {
    // Only notifies the hovered control; the caller changes hoverControl. A skinned value box left
    // with the left button still down also gets a click event with value -1.
    const int32_t old = gFilterDialog.hoverControl;
    if (old < 0) return;
    TriggerControlEvent(old, EVENT_MOUSE_LEAVE, 0, WM_TIMER, 0, 0, 0, 0);
    const ControlRecord* record = ControlRecordAt(old);
    if (IsSkinActive() && record && ControlClassHas(record->controlClass, CLASSTRAIT_VALUE_BOX) &&
        IsKeyHeld(VK_LBUTTON))
        TriggerControlEvent(old, EVENT_CLICKED, -1, WM_TIMER, 0, 1, 0, 0);
}

void OnHoverTimer(HWND dialog) {
    // Hover is tracked only while the dialog is in front, and an unchanged cursor position skips
    // the scan, so most ticks cost little.
    if (GetForegroundWindow() != dialog) return;
    POINT cursor;
    if (!GetCursorPos(&cursor)) return;
    if (cursor.x == gFilterDialog.lastCursor.x && cursor.y == gFilterDialog.lastCursor.y) return;
    gFilterDialog.lastCursor = cursor;
    // A skinned control being dragged keeps the mouse: the hit stays where the press began.
    const ControlRecord* held = UsedControlRecord(gFilterDialog.hoverControl);
    if (IsSkinActive() && IsKeyHeld(VK_LBUTTON) && held) {
        if (held->properties & CTLPROP_MOUSEMOVE)
            TriggerControlEvent(gFilterDialog.hoverControl, EVENT_MOUSE_MOVE, 0, WM_TIMER, 0, 0, 0,
                                0);
        return;
    }
    // Scans the controls in number order: the first in-use, fully enabled control that wants hover
    // or move events and lies under the cursor wins, so a lower number takes precedence over an
    // overlapping higher one.
    for (int n = 0; n < kControlCount; ++n) {
        const ControlRecord* record = UsedControlRecord(n);
        if (!record || !(record->properties & (CTLPROP_HOVER | CTLPROP_MOUSEMOVE))) continue;
        // The preview reads its own state: it lies on no sheet.
        const int32_t state =
            n == CTL_PREVIEW ? record->state & CTLSTATE_FULL : GetEffectiveControlState(n);
        if (state != CTLSTATE_FULL || !CursorOverControl(n, *record, cursor)) continue;
        if (record->properties & CTLPROP_MOUSEMOVE)
            TriggerControlEvent(n, EVENT_MOUSE_MOVE, 0, WM_TIMER, 0, 0, 0, 0);
        // Enter is sent only when the hovered control changes; move events go out on every tick
        // with a new cursor position.
        if ((record->properties & CTLPROP_HOVER) && gFilterDialog.hoverControl != n) {
            LeaveHoverControl();
            gFilterDialog.hoverControl = n;
            TriggerControlEvent(n, EVENT_MOUSE_ENTER, 0, WM_TIMER, 0, 0, 0, 0);
        }
        return;
    }
    // With the cursor over no candidate, the last hovered control gets its leave and none stays
    // hovered.
    LeaveHoverControl();
    gFilterDialog.hoverControl = -1;
}

void OnTimer(HWND dialog, UINT_PTR id) {
    if (id == TIMER_PREVIEW) {
        // The preview timer is one-shot: it is killed on its first tick, and the render follows.
        KillTimer(dialog, id);
        MarkTimerArmed(id, false);
        RenderAndInvalidate();
    } else if (id == TIMER_HOVER) {
        OnHoverTimer(dialog);
    } else if (id >= TIMER_EFFECT_FIRST && id < TIMER_EFFECT_FIRST + kEffectTimerCount) {
        // Effect timers map to controls by offset: id TIMER_EFFECT_FIRST + 3 sends EVENT_TIMER to
        // control 3.
        TriggerControlEvent(int32_t(id - TIMER_EFFECT_FIRST), EVENT_TIMER, 0, WM_TIMER, 0, 0, 0, 0);
    } else if (id == TIMER_WHEEL || id == TIMER_ACTION_SOON) {
        KillTimer(dialog, id);
        MarkTimerArmed(id, false);
        // The control may have gone while the timer ran: its number may now be another's.
        RunScheduledAction();
    }
}

// --- Values by wheel, scrolling and typing -------------------------------------------------------

void ChangeValue(int32_t n, int32_t value, UINT message, int32_t extra) {
    // Sets the value first, then reports the previous value with the change event; message and
    // extra tell the effect where the change came from.
    PreviewTimingMark(PREVIEW_MOMENT_VALUE_CHANGED);
    const int32_t previous = SetControlValue(n, value);
    TriggerControlEvent(n, EVENT_VALUE_CHANGED, previous, int32_t(message), extra, 0, 0, 0);
}

bool OnMouseWheel(WPARAM wParam) {
    // Only a focused, fully enabled scroll bar or trackbar takes the wheel; false lets the message
    // go on to default handling.
    const int32_t n = GetFocusedControl();
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || record->state != CTLSTATE_FULL || !IsScrollClass(record->controlClass))
        return false;
    // Only the delta's sign counts: wheeling up lowers the value by one line, down raises it. With
    // value 50, lineSize 5 and delta 120, the new value is 45.
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    if (delta == 0) return true;
    // The generation is read before the change, so the scheduled action can tell whether the
    // control was replaced before its timer fired.
    const uint32_t generation = ControlGeneration(n);
    ChangeValue(n, record->value + (delta > 0 ? -record->lineSize : record->lineSize),
                WM_MOUSEWHEEL, 0);
    // With Shift the action is scheduled on TIMER_ACTION_SOON after kShiftWheelDelayMs, otherwise
    // on TIMER_WHEEL after kWheelDelayMs.
    if (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT)
        ScheduleControlAction(n, generation, TIMER_ACTION_SOON, kShiftWheelDelayMs);
    else
        ScheduleControlAction(n, generation, TIMER_WHEEL, kWheelDelayMs);
    return true;
}

// A trackbar reports its position itself. A scroll bar's track position comes from SCROLLINFO; if
// that fails, the 16-bit position in the message's high word is used, taken as signed.
int32_t ThumbPosition(const ControlRecord& record, int code, WPARAM wParam) {
    if (ControlClassHas(record.controlClass, CLASSTRAIT_TRACKBAR))
        return int32_t(SendMessageA(record.window, TBM_GETPOS, 0, 0));
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    if (GetScrollInfo(record.window, SB_CTL, &info)) return info.nTrackPos;
    (void)code;
    return int32_t(int16_t(HIWORD(wParam)));
}

void OnScroll(UINT message, WPARAM wParam, HWND source) {
    // The scroll message's source is the control window, whose id gives the control number.
    const int32_t n = ControlOfItem(GetDlgCtrlID(source), kControlWindowIdBase);
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || !IsScrollClass(record->controlClass)) return;
    const int code = LOWORD(wParam);
    int32_t value = record->value;
    switch (code) {
        case SB_LINEUP:
            value -= record->lineSize;
            break;
        case SB_LINEDOWN:
            value += record->lineSize;
            break;
        case SB_PAGEUP:
            value -= record->pageSize;
            break;
        case SB_PAGEDOWN:
            value += record->pageSize;
            break;
        case SB_TOP:
            value = record->min;
            break;
        case SB_BOTTOM:
            value = record->max;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            // The thumb position is mapped back through the slider's range, page extent and gamma;
            // ranged classes run the other way.
            const SliderShape shape = {record->min, record->max, record->pageExtent, record->gamma};
            const bool invert = ControlClassHas(record->controlClass, CLASSTRAIT_RANGED);
            value = SliderValueFromPosition(shape, ThumbPosition(*record, code, wParam), invert);
            break;
        }
        default:
            return;  // end of scrolling: the action was scheduled by the steps before
    }
    // A step past the end of the range changes nothing and tells nobody.
    value = ClampToRange(record->min, record->max, value);
    const bool changed = value != record->value;
    const bool liveDrag = (record->properties & CTLPROP_LIVEDRAG) != 0;
    const uint32_t generation = ControlGeneration(n);
    if (changed) ChangeValue(n, value, message, code);
    // An unchanged step schedules nothing, except the thumb's release, which schedules the action
    // even without a change.
    if (!changed && code != SB_THUMBPOSITION) return;
    // While the thumb drags, the action is scheduled only when Shift's state differs from the
    // live-drag property: a live-drag control acts while dragging without Shift, any other only
    // with Shift.
    if (code == SB_THUMBTRACK && IsKeyHeld(VK_SHIFT) == liveDrag) return;
    ScheduleControlAction(n, generation, TIMER_ACTION_SOON, kShiftWheelDelayMs);
}

int32_t ReadValueBox(const ControlRecord& record) {
    char text[64] = "";
    // Reads at most 63 characters of the edit window; without one, the text stays empty and is
    // parsed as it is, with the record's divisor.
    if (record.editWindow) GetWindowTextA(record.editWindow, text, sizeof text);
    return ParseValueBoxText(text, record.divisor);
}

void ApplyValueBox(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    // Commits typed text only when an edit is pending, then renders and clears the flag.
    if (!record || !gFilterDialog.pendingEdit) return;
    ChangeValue(n, ReadValueBox(*record), WM_COMMAND, 0);
    RenderAndInvalidate();
    gFilterDialog.pendingEdit = false;
}

void OnValueBoxCommand(int32_t n, int code) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record) return;
    const bool hover = (record->properties & CTLPROP_HOVER) != 0;
    switch (code) {
        case EN_SETFOCUS:
            // Focus starts a fresh edit, with nothing typed pending.
            gFilterDialog.pendingEdit = false;
            if (hover) TriggerControlEvent(n, EVENT_FOCUS_GAINED, 0, WM_COMMAND, code, 0, 0, 0);
            break;
        case EN_CHANGE: {
            // Text the program writes raises EN_CHANGE too; writingValueBox keeps it from counting
            // as typing.
            if (gFilterDialog.writingValueBox) break;
            gFilterDialog.pendingEdit = true;
            const int32_t delay = gAppearance.valueBoxDelayMs;
            // A delay of 0 leaves the text pending until focus leaves or the box is full; 1 runs
            // the action at once; a larger delay schedules it that many milliseconds later.
            if (delay == 0) break;
            const int32_t typed = ReadValueBox(*record);
            const uint32_t generation = ControlGeneration(n);
            record->value = typed;
            SetControlValue(n, typed);
            // An empty box is reported to the effect as 0 rather than as kEmptyValueBox.
            TriggerControlEvent(n, EVENT_VALUE_CHANGED, typed == kEmptyValueBox ? 0 : typed,
                                WM_COMMAND, code, 0, 0, 0);
            if (!gFilterDialog.previewDrag) {
                if (delay == 1) {
                    // The generation check skips the action if the value change or its event
                    // replaced the control.
                    if (generation == ControlGeneration(n)) RunAction(n);
                } else {
                    ScheduleControlAction(n, generation, TIMER_ACTION_SOON, UINT(delay));
                }
            }
            // The typed value has been applied, so nothing stays pending for EN_KILLFOCUS.
            gFilterDialog.pendingEdit = false;
            break;
        }
        case EN_MAXTEXT:
            // A full box applies its text at once.
            gFilterDialog.pendingEdit = true;
            ApplyValueBox(n);
            break;
        case EN_KILLFOCUS:
            if (hover) TriggerControlEvent(n, EVENT_FOCUS_LOST, 0, WM_COMMAND, code, 0, 0, 0);
            ApplyValueBox(n);
            break;
    }
}

// --- Commands ---------------------------------------------------------------------------------

void OnLabelCommand(int32_t n, int code) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record) return;
    // Double clicking a label resets its control to the default value, -1 meaning no default, with
    // a value change and a click; otherwise clicks report the current value.
    if (code == STN_DBLCLK && record->defaultValue != -1) {
        if (record->window) SetFocus(record->window);
        const int32_t previous = SetControlValue(n, record->defaultValue);
        TriggerControlEvent(n, EVENT_VALUE_CHANGED, previous, WM_COMMAND, code, 0, 0, 0);
        TriggerControlEvent(n, EVENT_CLICKED, previous, WM_COMMAND, code, 1, 0, 0);
        return;
    }
    if (code == STN_CLICKED || code == STN_DBLCLK)
        TriggerControlEvent(n, EVENT_CLICKED, record->value, WM_COMMAND, code, 0, 0, 0);
}

void ReadCheckState(int32_t n, const ControlRecord& record) {
    if (!record.window) return;
    const LONG_PTR type = GetWindowLongPtrA(record.window, GWL_STYLE) & BS_TYPEMASK;
    // Only these check box and auto radio styles have a check state to read; for other button
    // types the stored value is left as it was.
    if (type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE || type == BS_3STATE ||
        type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON)
        StoreControlValue(n, int32_t(SendMessageA(record.window, BM_GETCHECK, 0, 0)));
}

void OnValueListChoice(int32_t n, const ControlRecord& record) {
    // Works only for a value list with a buddy and a chosen item: the chosen line is read as an
    // integer into the buddy control.
    if (record.controlClass != CONTROL_VALUELIST || record.buddy < 0 || record.value < 0) return;
    char item[256] = "";
    // The line is read only if its length fits the buffer with the terminator.
    if (SendMessageA(record.window, LB_GETTEXTLEN, WPARAM(record.value), 0) < LRESULT(sizeof item))
        SendMessageA(record.window, LB_GETTEXT, WPARAM(record.value), LPARAM(item));
    SetControlValue(record.buddy, atoi(item));
    ApplyControlState(n);
}

void OnControlCommand(int32_t n, int code) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record) return;
    // A skin may take the command itself; otherwise the control class's command handler, if it has
    // one, gets the code.
    if (IsSkinActive() && SkinControlClicked(n, code)) return;
    if (const ControlCommandProc command = ControlClassOf(record->controlClass).command)
        command(n, *record, code);
}

// Clicks and double clicks of buttons and of static controls, told by their own codes.
void ReportClicks(int32_t n, const ControlRecord& record, int code, bool isStatic) {
    const int32_t previous = record.value;
    const int clicked = isStatic ? STN_CLICKED : BN_CLICKED;
    const int doubled = isStatic ? STN_DBLCLK : BN_DOUBLECLICKED;
    if (code == clicked) {
        // A button's check state is read into its value before the click is reported, while
        // previous still holds the old value.
        if (!isStatic) ReadCheckState(n, record);
        TriggerControlEvent(n, EVENT_CLICKED, previous, WM_COMMAND, code, 1, 0, 0);
    } else if (code == doubled) {
        TriggerControlEvent(n, EVENT_DOUBLE_CLICKED, previous, WM_COMMAND, code, 1, 0, 0);
    }
}

}  // namespace

// --- Commands and notifications of the classes ---------------------------------------------------

void OnButtonCommand(int32_t n, ControlRecord& record, int code) {
    ReportClicks(n, record, code, false);
}

void OnStaticCommand(int32_t n, ControlRecord& record, int code) {
    ReportClicks(n, record, code, true);
}

void OnListCommand(int32_t n, ControlRecord& record, int code) {
    const int32_t previous = record.value;
    if (code == LBN_SELCHANGE) {
        // A value list that hosts sheets shows the chosen item's sheet, as a tab does.
        const int32_t chosen = int32_t(SendMessageA(record.window, LB_GETCURSEL, 0, 0));
        if (ControlClassHas(record.controlClass, CLASSTRAIT_OWNS_SHEETS))
            SetControlValue(n, chosen);
        else
            StoreControlValue(n, chosen);
        // A value list passes its chosen item to its buddy before the effect hears the click.
        OnValueListChoice(n, record);
        TriggerControlEvent(n, EVENT_CLICKED, previous, WM_COMMAND, code, 1, 0, 0);
    } else if (code == LBN_DBLCLK) {
        TriggerControlEvent(n, EVENT_DOUBLE_CLICKED, previous, WM_COMMAND, code, 1, 0, 0);
    }
}

void OnComboCommand(int32_t n, ControlRecord& record, int code) {
    const int32_t previous = record.value;
    if (code == CBN_SELCHANGE) {
        // CB_GETCURSEL gives -1 when nothing is chosen, and -1 is stored as it is.
        StoreControlValue(n, int32_t(SendMessageA(record.window, CB_GETCURSEL, 0, 0)));
        TriggerControlEvent(n, EVENT_CLICKED, previous, WM_COMMAND, code, 1, 0, 0);
    } else if (code == CBN_DBLCLK) {
        TriggerControlEvent(n, EVENT_DOUBLE_CLICKED, previous, WM_COMMAND, code, 1, 0, 0);
    } else if (code == CBN_DROPDOWN) {
        TriggerControlEvent(n, EVENT_DROPDOWN_OPEN, previous, WM_COMMAND, code, 0, 0, 0);
    } else if (code == CBN_CLOSEUP) {
        TriggerControlEvent(n, EVENT_DROPDOWN_CLOSED, previous, WM_COMMAND, code, 0, 0, 0);
    }
}

void OnEditCommand(int32_t n, ControlRecord& record, int code) {
    const int32_t previous = record.value;
    if (code == EN_CHANGE) {
        // An edit's change event carries the text length as its value.
        const int32_t length = record.window ? GetWindowTextLengthA(record.window) : 0;
        TriggerControlEvent(n, EVENT_VALUE_CHANGED, length, WM_COMMAND, code, 1, 0, 0);
    } else if (code == EN_SETFOCUS) {
        TriggerControlEvent(n, EVENT_FOCUS_GAINED, previous, WM_COMMAND, code, 0, 0, 0);
    } else if (code == EN_KILLFOCUS) {
        TriggerControlEvent(n, EVENT_FOCUS_LOST, previous, WM_COMMAND, code, 0, 0, 0);
    }
}

LRESULT OnListViewNotify(int32_t n, ControlRecord& record, const NMHDR& header) {
    const int32_t previous = record.value;
    if (header.code == LVN_ITEMCHANGED) {
        const int32_t focused =
            int32_t(SendMessageA(record.window, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
        // Only a focus moved by the keyboard counts here: with a mouse button down, the NM_CLICK
        // that follows reports the item instead, and an unchanged focus or no focus is ignored.
        if (focused == record.value || focused == -1 || IsKeyHeld(VK_LBUTTON) ||
            IsKeyHeld(VK_RBUTTON))
            return 0;
        StoreControlValue(n, focused);
        SetFocus(record.window);
        TriggerControlEvent(n, EVENT_CLICKED, previous, WM_NOTIFY, int32_t(header.code), 1, 0, 0);
    } else if (header.code == NM_CLICK || header.code == NM_RCLICK) {
        // NM_CLICK and NM_RCLICK carry an NMITEMACTIVATE whose iItem is the clicked item, -1 on
        // empty space.
        const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
        StoreControlValue(n, activate.iItem);
        TriggerControlEvent(n, EVENT_CLICKED, previous, WM_NOTIFY, int32_t(header.code), 1, 0, 0);
    }
    return 0;
}

LRESULT OnTabNotify(int32_t n, ControlRecord& record, const NMHDR& header) {
    if (header.code == TCN_SELCHANGE) {
        // Remembers that this click switched sheets, so the NM_CLICK that follows does not reset
        // the sheet just shown.
        gTabChangedThisClick = true;
        const int32_t previous = SetControlValue(n, TabCtrl_GetCurSel(record.window));
        TriggerControlEvent(n, EVENT_CLICKED, previous, WM_NOTIFY, int32_t(header.code), 0, 0, 0);
    } else if (header.code == NM_CLICK) {
        // Shift-clicking the tab already shown resets its sheet to defaults; the flag is cleared
        // after every click.
        if (IsKeyHeld(VK_SHIFT) && !gTabChangedThisClick) ResetTabSheetToDefaults(n);
        gTabChangedThisClick = false;
    }
    return 0;
}

LRESULT OnToolbarNotify(int32_t n, ControlRecord& record, const NMHDR& header) {
    // A hover over toolbar buttons reports the new hot item's id, but only for a toolbar asking
    // for hover events.
    if (header.code == TBN_HOTITEMCHANGE && (record.properties & CTLPROP_HOVER)) {
        const auto& hot = reinterpret_cast<const NMTBHOTITEM&>(header);
        TriggerControlEvent(n, EVENT_MOUSE_ENTER, hot.idNew, WM_NOTIFY, int32_t(header.code), 0, 0,
                            0);
    } else if (header.code == TBN_DROPDOWN) {
        const auto& button = reinterpret_cast<const NMTOOLBARA&>(header);
        const int32_t previous = record.value;
        StoreControlValue(n, button.iItem);
        TriggerControlEvent(n, EVENT_CONTEXT_MENU, previous, WM_NOTIFY, int32_t(header.code), 0, 0,
                            0);
        // TBDDRET_DEFAULT lets the toolbar finish the drop-down its usual way.
        return TBDDRET_DEFAULT;
    }
    return 0;
}

namespace {

// Toolbar buttons report their index as command id: 1 and 2 must not end the dialog. A toolbar
// that a skin draws is a button of its own, which reports its clicks as every button does.
int32_t ToolbarOfWindow(HWND window) {
    if (!window) return -1;
    const int32_t n = ControlOfItem(GetDlgCtrlID(window), kControlWindowIdBase);
    const ControlRecord* record = UsedControlRecord(n);
    // The window must be the record's own main window, and the record of toolbar class.
    if (!record || record->window != window || record->controlClass != CONTROL_TOOLBAR) return -1;
    return IsSkinActive() && IsControlSkinned(n) ? -1 : n;
}

void OnCommand(HWND dialog, int id, int code, HWND source) {
    // Toolbars are tested first because their button indices could be taken for IDOK or IDCANCEL;
    // the command id becomes the toolbar's value.
    const int32_t toolbar = ToolbarOfWindow(source);
    if (toolbar >= 0) {
        const int32_t previous = SetControlValue(toolbar, id);
        TriggerControlEvent(toolbar, EVENT_CLICKED, previous, WM_COMMAND, id, 1, 0, 0);
        return;
    }
    if (id == IDOK || id == IDCANCEL) {
        EndFilterDialog(dialog, id);
        return;
    }
    // The id ranges are tested in this order: label windows, edit windows (value boxes, or a
    // skinned tab strip), then control windows.
    if (int32_t n = ControlOfItem(id, kLabelWindowIdBase); n >= 0) return OnLabelCommand(n, code);
    if (int32_t n = ControlOfItem(id, kEditWindowIdBase); n >= 0) {
        if (IsSkinActive() && SkinTabStripClicked(n, code)) return;
        return OnValueBoxCommand(n, code);
    }
    if (int32_t n = ControlOfItem(id, kControlWindowIdBase); n >= 0)
        return OnControlCommand(n, code);
    // Remaining ids of 3 and above that come without a source window are menu commands; the id
    // itself is the event's first argument.
    if (id >= 3 && !source)
        TriggerControlEvent(id, EVENT_MENU_COMMAND, 0, WM_COMMAND, code, 0, 0, 0);
}

// --- Notifications -------------------------------------------------------------------------------

LRESULT OnNotify(const NMHDR& header) {
    const int32_t n = ControlOfItem(int(header.idFrom), kControlWindowIdBase);
    ControlRecord* record = UsedControlRecord(n);
    // The sender must be the record's own window, not another window sharing the id.
    if (!record || record->window != header.hwndFrom) return 0;
    const ControlNotifyProc notify = ControlClassOf(record->controlClass).notify;
    return notify ? notify(n, *record, header) : 0;
}

void OnContextMenu(POINT screen) {
    // The first in-use, fully enabled control with context menus whose window contains the point
    // gets the menu; a visible list view gets a click event first.
    for (int n = 0; n < kControlCount; ++n) {
        const ControlRecord* record = UsedControlRecord(n);
        if (!record || !(record->properties & CTLPROP_CONTEXTMENU) ||
            record->state != CTLSTATE_FULL)
            continue;
        RECT rect;
        if (!record->window || !GetWindowRect(record->window, &rect) || !PtInRect(&rect, screen))
            continue;
        if (record->controlClass == CONTROL_LISTVIEW && IsWindowVisible(record->window))
            TriggerControlEvent(n, EVENT_CLICKED, record->value, WM_CONTEXTMENU, 0, 1, 0, 0);
        TriggerControlEvent(n, EVENT_CONTEXT_MENU, record->value, WM_CONTEXTMENU, 0, 0, 0, 0);
        return;
    }
}

// --- Mouse on the preview
// -------------------------------------------------------------------------

POINT gPanLast = {0, 0};

void StartPan(HWND dialog, POINT client, int32_t button) {
    // The capture keeps moves and the release coming to the dialog even outside the preview; the
    // parameter block's flag marks the drag for code that reads it.
    SetCapture(dialog);
    gFilterDialog.previewDrag = true;
    gFilterDialog.panButton = button;
    gPanLast = client;
    if (gParams) gParams->flags |= PFLAG_PREVIEW_DRAG;
    const ControlRecord* preview = ControlRecordAt(CTL_PREVIEW);
    if (preview && (preview->properties & CTLPROP_PANEVENTS))
        TriggerControlEvent(CTL_PREVIEW, EVENT_PREVIEW_PAN, 0, WM_LBUTTONDOWN, 0, 0, 0, 0);
}

void EndPan() {
    StopPreviewDrag();
    // Without rendering while panning the drag asked the host for input only: the view it
    // ended at is asked for again with its output and rendered, or the preview would keep
    // the picture of where the drag began (or none).
    if (gParams && !(gParams->flags & PFLAG_DRAG_RENDER) && GetResult() == 0) {
        RefreshImageGeometry();
        RenderAndInvalidate();
    }
    const ControlRecord* preview = ControlRecordAt(CTL_PREVIEW);
    if (preview && (preview->properties & CTLPROP_PANEVENTS))
        TriggerControlEvent(CTL_PREVIEW, EVENT_PREVIEW_PAN, 1, WM_LBUTTONUP, 0, 0, 0, 1);
}

bool OnButtonDown(HWND dialog, bool left, POINT client) {
    // Outside the preview a right press becomes the dialog's context menu and counts as handled; a
    // left press returns false, so default handling goes on.
    if (!PointInPreview(client)) {
        if (!left)
            TriggerControlEvent(CTL_DIALOG, EVENT_CONTEXT_MENU, 0, WM_RBUTTONDOWN, 0, 0, 0, 0);
        return !left;
    }
    // previewMouseMode 0 pans with the left button and 1 with the right; any other press on the
    // preview goes to the effect.
    const int32_t panButtonMode = left ? 0 : 1;
    if (gFilterDialog.previewMouseMode == panButtonMode) {
        StartPan(dialog, client, panButtonMode);
    } else {
        TriggerControlEvent(CTL_PREVIEW, left ? EVENT_MOUSE_DOWN : EVENT_RIGHT_MOUSE_DOWN, 0,
                            left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, 0, 0, 0, 0);
    }
    return true;
}

bool OnButtonUp(bool left) {
    // The button that started the pan ends it, even when a tool was chosen meanwhile (a
    // shortcut clicked while the button was held): a pan left running keeps the mouse and
    // makes every later request of the host an input-only one.
    if (gFilterDialog.previewDrag && gFilterDialog.panButton == (left ? 0 : 1)) {
        EndPan();
        return true;
    }
    TriggerControlEvent(CTL_PREVIEW, left ? EVENT_MOUSE_UP : EVENT_RIGHT_MOUSE_UP, 0,
                        left ? WM_LBUTTONUP : WM_RBUTTONUP, 0, 0, 0, 1);
    return true;
}

void OnMouseMove(POINT client) {
    if (gFilterDialog.previewDrag) {
        // The view moves by the cursor's travel since the last move, reversed: dragging 10 pixels
        // to the right pans by -10 in x.
        PanPreview(0, gPanLast.x - client.x, gPanLast.y - client.y, 1);
        gPanLast = client;
        return;
    }
    const ControlRecord* preview = ControlRecordAt(CTL_PREVIEW);
    if (preview && (preview->properties & CTLPROP_MOUSEMOVE) && PointInPreview(client))
        TriggerControlEvent(CTL_PREVIEW, EVENT_MOUSE_MOVE, 0, WM_MOUSEMOVE, 0, 0, 0, 0);
}

// --- Size ---------------------------------------------------------------------------------------

void RescalePreview(HWND dialog) {
    // The geometry comes first, then the effect learns of the final size, then the dialog and all
    // its children repaint before the new render.
    RefreshImageGeometry();
    TriggerControlEvent(0, EVENT_DIALOG_SIZED, WM_EXIT_SIZE_MOVE, WM_EXIT_SIZE_MOVE, 0, 0, 0, 0);
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RenderAndInvalidate();
}

void OnSize(HWND dialog, WPARAM type, LPARAM size) {
    // Sizes that arrive before the first paint belong to creation and are ignored.
    if (!gFilterDialog.painted) return;
    // The new client size arrives in pixels in the low and high words and is converted to dialog
    // units for the anchors.
    const int32_t width = PixelsToDialogUnitsX(LOWORD(size));
    const int32_t height = PixelsToDialogUnitsY(HIWORD(size));
    const bool wasMaximised = gFilterDialog.maximised;
    gFilterDialog.maximised = type == SIZE_MAXIMIZED;
    gDialogFrame.maximised = gFilterDialog.maximised;
    // Only a rectangle that is not maximised is stored, so a later run starts from the normal
    // size.
    if (!gFilterDialog.maximised) {
        GetWindowRect(dialog, &gDialogFrame.windowRect);
        gDialogFrame.windowRectStored = true;
    }
    // A minimised dialog has no client area: laid out for it, every stretched control would
    // collapse and the anchors would not bring it back.
    if (!IsLayoutFrozen(type)) ApplyControlAnchors(width, height);
    TriggerControlEvent(int32_t(type), EVENT_DIALOG_SIZE, int32_t(type), WM_SIZE, 0, 0, 0, 0);
    // A size set from outside a frame drag (the window moved by a program, the system's
    // restore) has no exit from sizing to wait for: left for one, the preview would show a
    // proxy set up for the new size and never rendered.
    if (gFilterDialog.maximised || (wasMaximised && type == SIZE_RESTORED) ||
        (!gFilterDialog.sizing && !IsLayoutFrozen(type)))
        RescalePreview(dialog);
    else
        gFilterDialog.sizeChanged = true;
}

// --- Painting and colours
// -------------------------------------------------------------------------

void OnPaint(HWND dialog) {
    // The first paint ends creation as far as OnSize is concerned.
    gFilterDialog.painted = true;
    PaintPreview(dialog);
    // While a mouse drag holds the capture, only the preview repaints here.
    if (IsKeyHeld(VK_LBUTTON) && GetCapture()) return;
    const ControlRecord* frameSwitch = ControlRecordAt(331);
    if (IsSkinActive() && gParams->skinIndex > 0 && frameSwitch && frameSwitch->value == 0)
        DrawPreviewFrame();
    if (gDialogFrame.sizeGripShown && !gFilterDialog.maximised) DrawSizeGrip();
}

HBRUSH ColourBrush(HDC dc, COLORREF color) {
    // The stock DC brush paints in the colour set on this DC, so no brush is created or freed per
    // message.
    SetDCBrushColor(dc, color);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

// Returns the brush for a child's background, or FALSE so the dialog manager uses the default
// colours.
INT_PTR OnControlColor(HDC dc, HWND window) {
    const int id = GetDlgCtrlID(window);
    if (int32_t n = ControlOfItem(id, kControlWindowIdBase); n >= 0) {
        const ControlRecord* record = UsedControlRecord(n);
        if (!record) return FALSE;
        // A background of -1 means none of its own: ranged classes keep the default painting, the
        // others draw text transparently and take the list's ground colour from their own solid
        // brush.
        if (record->backgroundColor == COLORREF(-1)) {
            if (ControlClassHas(record->controlClass, CLASSTRAIT_RANGED)) return FALSE;
            SetBkMode(dc, TRANSPARENT);
            // A list draws its items on an opaque ground: the colour its own brush paints.
            LOGBRUSH brush = {};
            if (GetObjectA(record->backgroundBrush, sizeof brush, &brush) == sizeof brush &&
                brush.lbStyle == BS_SOLID)
                SetBkColor(dc, brush.lbColor);
        } else {
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, record->backgroundColor);
        }
        SetTextColor(dc, record->textColor);
        return reinterpret_cast<INT_PTR>(record->backgroundBrush);
    }
    if (int32_t n = ControlOfItem(id, kLabelWindowIdBase); n >= 0) {
        const ControlRecord* record = UsedControlRecord(n);
        if (!record) return FALSE;
        SetTextColor(dc, record->textColor);
        // A label without a background colour paints nothing under its text, so the dialog shows
        // through.
        if (record->labelBackColor == COLORREF(-1)) {
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<INT_PTR>(GetStockObject(HOLLOW_BRUSH));
        }
        SetBkColor(dc, record->labelBackColor);
        return reinterpret_cast<INT_PTR>(ColourBrush(dc, record->labelBackColor));
    }
    if (int32_t n = ControlOfItem(id, kEditWindowIdBase); n >= 0) {
        const ControlRecord* record = UsedControlRecord(n);
        // A value box without its own background keeps the defaults; a text colour of -1 falls
        // back to the system window text colour.
        if (!record || record->editBackColor == COLORREF(-1)) return FALSE;
        SetBkColor(dc, record->editBackColor);
        SetTextColor(dc, record->editTextColor == COLORREF(-1) ? GetSysColor(COLOR_WINDOWTEXT)
                                                               : record->editTextColor);
        return reinterpret_cast<INT_PTR>(ColourBrush(dc, record->editBackColor));
    }
    return FALSE;
}

// Over the visible grip the dialog reports the bottom-right frame, so the system resizes it; the
// preview counts as client area; 0 leaves the default answer.
LRESULT OnHitTest(HWND dialog, LPARAM lParam) {
    POINT client = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(dialog, &client);
    RECT grip = SizeGripRect();
    if (gDialogFrame.sizeGripShown && !gFilterDialog.maximised && PtInRect(&grip, client))
        return HTBOTTOMRIGHT;
    if (PointInPreview(client)) return HTCLIENT;
    return 0;
}

bool OnSetCursor(HWND dialog) {
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(dialog, &cursor);
    // During a pan the cursor is the four-way arrow everywhere.
    if (gFilterDialog.previewDrag) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
        return true;
    }
    // Over the preview the dialog cursor shows, if one is loaded; false keeps the default cursor.
    if (PointInPreview(cursor) && DialogCursorHandle()) {
        SetCursor(DialogCursorHandle());
        return true;
    }
    return false;
}

// A skinned control's window (or a skinned tab's strip) is painted by the skin.
bool DrawSkinnedItem(const DRAWITEMSTRUCT& item) {
    int32_t n = ControlOfItem(int(item.CtlID), kControlWindowIdBase);
    if (n < 0) n = ControlOfItem(int(item.CtlID), kEditWindowIdBase);
    const ControlRecord* record = UsedControlRecord(n);
    // The skin paints the item only if the control is skinned and the drawn window is its main or
    // edit window; colour buttons are left to OnDrawItem.
    if (!record || !IsSkinActive() || !IsControlSkinned(n)) return false;
    if (item.hwndItem != record->window && item.hwndItem != record->editWindow) return false;
    if (record->controlClass == CONTROL_COLORBUTTON) return false;
    SetSkinPaintDc(item.hDC, item.hwndItem);
    // Paints state 1 when the item is selected and 2 otherwise.
    PaintSkinnedControl(n, (item.itemState & ODS_SELECTED) ? 1 : 2);
    // The paint DC is cleared again, so later skin painting does not reach the temporary DC.
    SetSkinPaintDc(nullptr);
    return true;
}

void OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (DrawSkinnedItem(item)) return;
    const int32_t n = ControlOfItem(int(item.CtlID), kControlWindowIdBase);
    const ControlRecord* record = UsedControlRecord(n);
    // Image buttons draw themselves from their image; every other owner-drawn control is the
    // effect's to draw.
    if (DrawImageButton(n, item)) return;
    if (record && (record->properties & CTLPROP_OWNERDRAW))
        TriggerControlEvent(n, EVENT_DRAW_ITEM, record->value, WM_DRAWITEM, 0, 0, 0, 0);
    // A skinned colour button keeps the effect's colour and gets the skin's frame around it.
    if (record && record->controlClass == CONTROL_COLORBUTTON && IsSkinActive() &&
        IsControlSkinned(n)) {
        SetSkinPaintDc(item.hDC, item.hwndItem);
        PaintSkinnedControl(n, 2);
        SetSkinPaintDc(nullptr);
    }
}

void OnWindowPositionChanged(HWND dialog) {
    if (gDialogShown || !IsWindowVisible(dialog)) return;
    gDialogShown = 1;
    // Arrives exactly once: forced past a delivery that may be under way.
    TriggerControlEvent(0, EVENT_DIALOG_SHOWN, 0, WM_WINDOWPOSCHANGED, 0, 0, 0, 1);
}

void OnDestroy(HWND dialog) {
    // Kills every timer the dialog may own, all effect timers among them, and clears the armed
    // mask, so DialogIdle and the start timing wait for no timer that will never fire.
    for (UINT_PTR id : {UINT_PTR(TIMER_PREVIEW), UINT_PTR(TIMER_HOVER), UINT_PTR(TIMER_WHEEL),
                        UINT_PTR(TIMER_ACTION_SOON)})
        KillTimer(dialog, id);
    for (int timer = 0; timer < kEffectTimerCount; ++timer)
        KillTimer(dialog, TIMER_EFFECT_FIRST + timer);
    gFilterDialog.armedTimers = 0;
    ReleasePreviewBuffers();
}

INT_PTR Answer(HWND dialog, LRESULT result) {
    // A dialog procedure returns its result through DWLP_MSGRESULT and TRUE for "handled".
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

HINSTANCE TemplateModule() {
    // The template is loaded from the plug-in's module, or from the executable if none is known.
    return gModule ? gModule : GetModuleHandleA(nullptr);
}

HWND HostWindow() {
    // The host window owns the dialog only while it still exists; otherwise the dialog has no
    // owner.
    if (!gDataBlock || !gStuff || !gStuff->platformData) return nullptr;
    HWND window = reinterpret_cast<HWND>(gStuff->platformData->hwnd);
    return IsWindow(window) ? window : nullptr;
}

}  // namespace

void RemoveDialogMessageHook() {
    RemoveMessageHook(gToolbarMenuHook);
    gToolbarMenuHook = nullptr;
}

void HoldDialogEnd() {
    // Each hold must be matched by ReleaseDialogEnd; while any is held, EndFilterDialog only
    // records the request.
    ++gFilterDialog.endHolds;
}

void ReleaseDialogEnd() {
    // A release without a hold does nothing, and only the last release acts.
    if (gFilterDialog.endHolds <= 0 || --gFilterDialog.endHolds > 0) return;
    const int32_t command = gFilterDialog.heldEnd;
    const bool clicked = gFilterDialog.heldEndClicked;
    // The held request is cleared before it is acted on, so that action can be held and recorded
    // again.
    gFilterDialog.heldEnd = 0;
    gFilterDialog.heldEndClicked = false;
    if (!command || !gDialog) return;
    // A button's click reaches the effect as it would have (OK merges a brush stroke first),
    // past the event under way that held it.
    const int32_t button = command == IDOK ? CTL_OK : CTL_CANCEL;
    // A held button click is delivered again as a forced click event; any other held end goes
    // straight to EndFilterDialog.
    if (clicked)
        TriggerControlEvent(button, EVENT_CLICKED, Value(button), WM_COMMAND, 0, 1, 0, 1);
    else
        EndFilterDialog(gDialog, command);
}

bool DialogEndWaiting() {
    return gFilterDialog.heldEnd != 0;
}

void MarkTimerArmed(UINT_PTR id, bool armed) {
    // The two action timers share bit 0; every other id uses its own bit, and ids of 32 and above
    // are not tracked.
    const bool action = id == TIMER_WHEEL || id == TIMER_ACTION_SOON;
    if (!action && id >= 32) return;
    const uint32_t bit = 1u << (action ? 0 : id);
    if (armed)
        gFilterDialog.armedTimers |= bit;
    else
        gFilterDialog.armedTimers &= ~bit;
}

bool DialogIdle() {
    // Only the query itself runs in the dialog procedure, called from the loop's wait.
    if (!gDialog || !gFilterDialog.loopWaiting || gFilterDialog.procDepth != 1) return false;
    // A pan held by the user is no work: the dialog waits for the user's next move.
    if (gFilterDialog.deliveryDepth > 0 || gFilterDialog.endHolds > 0 || gFilterDialog.heldEnd ||
        gFilterDialog.endCommand || gFilterDialog.armedTimers)
        return false;
    // The periodic hover tick is no work of its own; input, posted messages and paints are.
    if (HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_HOTKEY)) != 0) return false;
    // The hover tick still has work when the cursor has moved since the last tick over the
    // foreground dialog.
    POINT cursor;
    const bool hoverBehind =
        GetForegroundWindow() == gDialog && GetCursorPos(&cursor) &&
        (cursor.x != gFilterDialog.lastCursor.x || cursor.y != gFilterDialog.lastCursor.y);
    return !hoverBehind;
}

void NoteDialogStartProgress() {
    // Marks the start milestones from the loop: the first pass after showing with no paint queued
    // is the first paint, and the first empty queue with no start timer armed is idle, after which
    // the log is written.
    if (gFilterDialog.startMoments == START_LOGGED) return;
    const UINT queued = HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_HOTKEY));
    if (gFilterDialog.startMoments == START_SHOWN && !(queued & QS_PAINT)) {
        StartTimingMark("first paint");
        gFilterDialog.startMoments = START_PAINTED;
    }
    // The effect's own one-shot timers (the thumbnails' tick among them) are work that comes
    // after the start; the preview's first render and a pending control action are part of it.
    const uint32_t startTimers = (1u << TIMER_PREVIEW) | 1u;
    if (gFilterDialog.startMoments == START_PAINTED && queued == 0 &&
        !(gFilterDialog.armedTimers & startTimers)) {
        StartTimingMark("idle");
        StartTimingWrite();
        gFilterDialog.startMoments = START_LOGGED;
    }
}

void FilterDialogReset() {
    gFilterDialog = FilterDialogState{};
    // Everything returns to zero except the hover and wheel controls and the last cursor, which
    // start at -1, meaning none.
    gFilterDialog.hoverControl = -1;
    gFilterDialog.wheelControl = -1;
    gFilterDialog.lastCursor = {-1, -1};
    gDialogShown = 0;
}

namespace {
// Counts the dialog procedure's calls under way for DialogIdle.
struct ProcDepthScope {
    // The destructor runs on every return path of the procedure, so the depth stays balanced.
    ProcDepthScope() { ++gFilterDialog.procDepth; }
    ~ProcDepthScope() { --gFilterDialog.procDepth; }
    ProcDepthScope(const ProcDepthScope&) = delete;
    ProcDepthScope& operator=(const ProcDepthScope&) = delete;
};
}  // namespace

// Each handler's result decides the answer: TRUE or FALSE tells whether the message was handled,
// and Answer is used where a value must reach the sender.
INT_PTR CALLBACK FilterDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const ProcDepthScope depth;
    switch (message) {
        case WM_DIALOG_IDLE_QUERY:
            // A private query answered through DWLP_MSGRESULT; called from the loop's wait, this
            // call is the only one under way.
            return Answer(window, DialogIdle() ? 1 : 0);
        case WM_CONTROL_WINDOW_QUERY:
            return Answer(window, LONG_PTR(ControlWindowNow(int32_t(wParam))));
        case WM_INITDIALOG:
            OnInitDialog(window);
            // FALSE keeps the focus that OnInitDialog set on OK, since TRUE would let the dialog
            // manager choose.
            return FALSE;
        case WM_TIMER:
            OnTimer(window, wParam);
            return TRUE;
        case WM_MOUSEWHEEL:
            // An unused wheel returns FALSE for default handling.
            return OnMouseWheel(wParam) ? Answer(window, 0) : FALSE;
        case WM_HSCROLL:
        case WM_VSCROLL:
            OnScroll(message, wParam, reinterpret_cast<HWND>(lParam));
            return TRUE;
        case WM_COMMAND:
            OnCommand(window, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return TRUE;
        case WM_NOTIFY:
            return Answer(window, OnNotify(*reinterpret_cast<const NMHDR*>(lParam)));
        case WM_CONTEXTMENU:
            OnContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return TRUE;
        // The dialog's class asks for double clicks: a second press soon after the first comes
        // as a double click, and is a press like any other (a second pan, a second tool click).
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            return OnButtonDown(window, message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK,
                                {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_LBUTTONUP:
            return OnButtonUp(true);
        case WM_RBUTTONUP:
            return OnButtonUp(false);
        case WM_MOUSEMOVE:
            OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // Moves are left to default handling as well.
            return FALSE;
        case WM_ENTERSIZEMOVE:
            gFilterDialog.sizing = true;
            return FALSE;
        case WM_EXITSIZEMOVE:
            gFilterDialog.sizing = false;
            // A size change during the frame drag was held back by OnSize and is rendered once
            // here.
            if (gFilterDialog.sizeChanged) RescalePreview(window);
            gFilterDialog.sizeChanged = false;
            return FALSE;
        case WM_SIZE:
            OnSize(window, wParam, lParam);
            return FALSE;
        case WM_DRAWITEM:
            OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_SHOWWINDOW:
            // Shown while the effect still builds it: the controls must be there.
            if (wParam) DeferControlShowing(false);
            return FALSE;
        case WM_WINDOWPOSCHANGED:
            OnWindowPositionChanged(window);
            return FALSE;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            // For these messages the brush handle is the answer itself, not a DWLP_MSGRESULT
            // value.
            return OnControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(DialogBackgroundBrush());
        case WM_NCHITTEST: {
            LRESULT hit = OnHitTest(window, lParam);
            // A hit of 0 falls back to the default hit test.
            return hit ? Answer(window, hit) : FALSE;
        }
        case WM_SETCURSOR:
            // Only over the client area; answering TRUE keeps the cursor set here.
            return LOWORD(lParam) == HTCLIENT && OnSetCursor(window) ? Answer(window, TRUE) : FALSE;
        case WM_PAINT:
            OnPaint(window);
            return TRUE;
        case WM_GETMINMAXINFO:
            ApplyDialogSizeLimits(reinterpret_cast<MINMAXINFO*>(lParam));
            // The limits are written into the MINMAXINFO in place; the answer 0 marks the message
            // as processed.
            return Answer(window, 0);
        case WM_DESTROY:
            OnDestroy(window);
            return FALSE;
    }
    return FALSE;
}

// --- Keys of skinned controls (a skin draws them itself, so the keys are the dialog's) ----------

bool SkinComboKeyValue(const ControlRecord& record, int32_t key, int32_t* value) {
    // Up and Down move one item within 0..last, and Home and End jump to the ends; any other key
    // returns false.
    const int32_t v = record.value;
    // A named skin's combo box is an owner-drawn button: its items are the lines of its text.
    const bool ownWindow = IsSkinActive() && gParams->skinIndex > 0;
    // last is the item count minus 1, counted from the text's lines for a named skin or asked from
    // the window; without a window it is the current value. With 5 items and value 4, Down gives
    // 4.
    const int32_t last = ownWindow ? CountSkinItems(ControlWholeText(record).c_str()) - 1
                         : record.window
                             ? int32_t(SendMessageA(record.window, CB_GETCOUNT, 0, 0)) - 1
                             : v;
    switch (key) {
        case VK_UP:
            *value = v - 1 < 0 ? 0 : v - 1;
            return true;
        case VK_DOWN:
            *value = v + 1 > last ? last : v + 1;
            return true;
        case VK_HOME:
            *value = 0;
            return true;
        case VK_END:
            *value = last;
            return true;
    }
    return false;
}

bool SkinSliderKeyValue(const ControlRecord& record, int32_t key, int32_t* value) {
    // Arrows move by lineSize, the page keys by pageSize, Home and End jump to the range's ends,
    // and 0 sets zero; with value 40 and pageSize 10, Page Down gives 50.
    const int32_t v = record.value;
    switch (key) {
        case VK_LEFT:
        case VK_UP:
            *value = v - record.lineSize;
            return true;
        case VK_RIGHT:
        case VK_DOWN:
            *value = v + record.lineSize;
            return true;
        case VK_NEXT:
            *value = v + record.pageSize;
            return true;
        case VK_PRIOR:
            *value = v - record.pageSize;
            return true;
        case VK_HOME:
            *value = record.min;
            return true;
        case VK_END:
            *value = record.max;
            return true;
        case '0':
        case VK_NUMPAD0:
            *value = 0;
            return true;
    }
    return false;
}

// Called by the loop before IsDialogMessage; true means the key was used and the message is
// dropped.
bool HandleDialogKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    const int32_t key = int32_t(message.wParam);
    // Shift and Control alone are only modifiers and pass on.
    if (key == VK_SHIFT || key == VK_CONTROL) return false;
    const int32_t focused = GetFocusedControl();
    const ControlRecord* record = UsedControlRecord(focused);
    int32_t value = 0;
    const SkinKeyProc skinKeys = record ? ControlClassOf(record->controlClass).skin.keys : nullptr;
    // A skinned class's key handler computes the new value; combo boxes report it as a click,
    // others as a value change.
    if (skinKeys && IsSkinActive() && skinKeys(*record, key, &value)) {
        PreviewTimingMark(PREVIEW_MOMENT_VALUE_CHANGED);
        const int32_t previous = SetControlValue(focused, value);
        const bool combo = record->controlClass == CONTROL_COMBOBOX;
        TriggerControlEvent(focused, combo ? EVENT_CLICKED : EVENT_VALUE_CHANGED, previous,
                            int32_t(message.message), 0, 1, 0, 0);
        return true;
    }
    const bool zeroKey = key == '0' || key == VK_NUMPAD0;
    // Unskinned sliders reset to zero on the 0 key.
    if (record && record->controlClass == CONTROL_SLIDER && zeroKey && !IsSkinActive()) {
        const int32_t previous = SetControlValue(focused, 0);
        TriggerControlEvent(focused, EVENT_VALUE_CHANGED, previous, int32_t(message.message), 0, 1,
                            0, 0);
        return true;
    }
    // Any other key goes to the effect with its key code as first argument; a non-zero answer
    // keeps the message from the dialog.
    return TriggerControlEvent(key, EVENT_KEY_DOWN, int32_t(message.lParam),
                               int32_t(message.message), 1, 0, 0, 0) != 0;
}

// Runs one modeless dialog with its own loop: state is reset, the dialog is created owned by the
// host window, the loop runs until an end command or until the window is gone, and then everything
// is torn down. Returns 0 for OK, HOST_USER_CANCELLED otherwise, or HOST_ERROR_REPORTED when
// creation fails.
int32_t RunFilterDialog(int32_t argument, void (*renderProxy)()) {
    FilterDialogReset();
    PreviewReset();
    PreviewTimingBegin();
    gPreview.renderProxy = renderProxy;
    // Control windows of an earlier run are forgotten before the new template is built.
    ClearControlWindows();
    ForgetDialogMetrics();
    HWND dialog = CreateDialogParamA(TemplateModule(), "FILTERPARAM", HostWindow(),
                                     FilterDialogProc, LPARAM(argument));
    if (!dialog) {
        gDialog = nullptr;
        ClearControlWindows();
        ShowErrorMessage("The filter dialog could not be created (error %lu).", GetLastError());
        SetResult(HOST_ERROR_REPORTED);
        return HOST_ERROR_REPORTED;
    }
    StartTimingMark("dialog created");
    WorkerPoolKeep(true);
    ShowWindow(dialog, SW_SHOW);
    StartTimingMark("shown");
    // With start timing off, the milestones count as already logged, so nothing is written.
    gFilterDialog.startMoments = StartTimingOn() ? START_SHOWN : START_LOGGED;
    MSG message;
    while (!gFilterDialog.endCommand && IsWindow(dialog)) {
        NoteDialogStartProgress();
        // loopWaiting marks the wait in GetMessage, the only time DialogIdle can say yes.
        gFilterDialog.loopWaiting = true;
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        gFilterDialog.loopWaiting = false;
        // 0 is WM_QUIT and -1 an error; both end the loop.
        if (got <= 0) break;
        if (HandleDialogKey(message)) continue;
        // IsDialogMessage handles Tab and the dialog keys; every other message is translated and
        // dispatched.
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // A dialog closed before it was idle still writes its start log once.
    if (gFilterDialog.startMoments != START_LOGGED) {
        StartTimingMark("closed before it was idle");
        StartTimingWrite();
        gFilterDialog.startMoments = START_LOGGED;
    }
    // The quit message belongs to this loop; drop it if the loop ended before reading it.
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    // The window still exists after a normal end; destroying it sends WM_DESTROY, which kills the
    // timers and frees the preview buffers.
    if (IsWindow(dialog)) DestroyWindow(dialog);
    WorkerPoolKeep(false);
    gDialog = nullptr;
    gContext.dialogWindow = nullptr;
    ClearControlWindows();
    // Only an OK end counts as success; a quit from elsewhere, or a window destroyed without an
    // end, counts as cancelled.
    const bool ok = gFilterDialog.endCommand == IDOK;
    return ok ? 0 : HOST_USER_CANCELLED;
}
