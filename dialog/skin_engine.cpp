// Applying a skin: the style loaded into gSkinStyle, plain controls recoloured, skinned classes
// given owner-drawn windows once per dialog, the sliders' mouse followed, and the clicks and
// hit tests of the skinned windows. What differs by class lives in the class table's rows.

#include "dialog/skin_engine.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include "dialog/control_appearance.h"
#include "dialog/control_classes.h"
#include "dialog/control_creation.h"
#include "dialog/control_items.h"
#include "dialog/control_layout.h"
#include "dialog/control_record.h"
#include "dialog/control_text_store.h"
#include "dialog/control_texts.h"
#include "dialog/dialog_input.h"
#include "dialog/dialog_units.h"
#include "dialog/control_windows_on_demand.h"
#include "dialog/dialog_window.h"
#include "dialog/filter_dialog.h"
#include "dialog/font_slots.h"
#include "dialog/slider_mapping.h"
#include "dialog/text_expansion.h"
#include "dialog/visual_styles.h"
#include "dialog/windows_version.h"
#include "host/effect_context.h"
#include "host/parameter_block.h"
#include "host/plugin_data.h"

// Starts with the same values that ResetSkinSubclassFlags writes back when a dialog goes.
SkinEngineState gSkinEngine = {false, false, false, nullptr, nullptr, -1, 0};

namespace {

// The font slot that holds the skin's font; UpdateSkinFont fills it and ApplyFont hands it to each
// control.
constexpr int32_t kSkinFontSlot = 30;
// A tab's strip is kept in the record's editWindow, so its ID is n plus this base, the ID the
// control's value box would otherwise have.
constexpr int32_t kTabStripIdBase = kEditWindowIdBase;  // the strip is the tab's value box
// A tab control lower than this is a bare strip: moved down to line up with the sheet's top.
constexpr int32_t kBareTabHeightUnits = 14;
// Both the tab window and its strip move down by this many pixels in SkinOneControl.
constexpr int32_t kBareTabShiftPixels = 2;
constexpr DWORD kClientEdge = WS_EX_CLIENTEDGE;  // 0x200
constexpr DWORD kStaticEdge = WS_EX_STATICEDGE;  // 0x20000
// Value lists nest sheets: a control may lie on a value list that lies on a tab.
constexpr int kMaxSheetNesting = 3;
// A button whose image name contains this text anywhere becomes a menu button under a skin.
constexpr const char* kMenuButtonImage = "buttonmenu";
constexpr const char* kMenuArrowCaption = "6";  // a down triangle in the symbol font

// Windows are created for this module's instance; without a stored module handle the process's own
// instance is used.
HINSTANCE WindowInstance() {
    return gModule ? gModule : GetModuleHandleA(nullptr);
}

// What a skin does with a control is looked up by its class in the class table, not kept in the
// record.
const ControlSkinLook& LookOf(const ControlRecord& record) {
    return ControlClassOf(record.controlClass).skin;
}

// A skin counts as on only while the parameter block exists and says so; IsSkinActive and
// IsControlSkinned both go through here.
bool HasSkin() {
    return gParams && gParams->skinActive;
}

// One line per item of a multi-line caption: a trailing newline adds none, so "A\nB\n" gives 2,
// and a null or empty text gives 0.
int32_t CountCaptionLines(const char* text) {
    if (!text || !*text) return 0;
    int32_t lines = 1;
    for (const char* c = text; *c; ++c)
        if (*c == '\n' && c[1]) ++lines;
    return lines;
}

// The system colours a skin is built on; the first tab colour is that of the lowest-numbered used
// tab control, or the button face when there is none.
SkinSystemColours SystemColours() {
    SkinSystemColours system = {};
    system.dialogColor = int32_t(GetDialogColor());
    system.buttonFace = int32_t(GetSysColor(COLOR_BTNFACE));
    system.darkShadow = int32_t(GetSysColor(COLOR_3DDKSHADOW));
    system.visualStyles = IsVisualStyleActive();
    system.firstTabColor = system.buttonFace;
    for (int n = 0; n < kControlCount; ++n) {
        const ControlRecord* record = UsedControlRecord(n);
        if (record && record->controlClass == CONTROL_TAB) {
            system.firstTabColor = GetControlColor(n);
            break;
        }
    }
    return system;
}

// The mouse in control n's window, client coordinates; false without a window.
bool MouseInWindow(HWND window, POINT* out) {
    if (!window || !GetCursorPos(out)) return false;
    return ScreenToClient(window, out) != 0;
}

// --- Replacement windows ------------------------------------------------------------------------

RECT ReplacementPlace(const ControlRecord& record) {
    // A live window gives the place it actually stands, which a layout may have moved; the
    // record's dialog units are used only when no window exists yet.
    if (record.window) {
        RECT rect;
        GetWindowRect(record.window, &rect);
        // The rectangle's two points go from screen to dialog client coordinates, where a child
        // window is created.
        MapWindowPoints(nullptr, gDialog, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    return DialogUnitsToPixelRect(record.x, record.y, record.width, record.height);
}

// The class, styles and caption a replacement window is created with.
struct ReplacementShape {
    const char* windowClass;
    DWORD style, exStyle;
    std::string caption;
};

ReplacementShape ShapeOf(const ControlRecord& record, SkinWindowKind kind, HWND old) {
    ReplacementShape shape;
    char caption[1024] = "";
    // The caption is carried over from the old window, up to 1023 characters; with no old window
    // it stays empty.
    if (old) GetWindowTextA(old, caption, sizeof caption);
    shape.caption = caption;
    // An existing window's live styles take precedence over the record's, since they may have
    // changed after the window was created.
    shape.style = old ? DWORD(GetWindowLongPtrA(old, GWL_STYLE)) : record.style;
    shape.exStyle = old ? DWORD(GetWindowLongPtrA(old, GWL_EXSTYLE)) : record.exStyle;
    // The type bits of the old window mean something else in the new class.
    shape.style &= ~DWORD(0xFFFF);
    shape.style |= WS_CHILD;
    if (kind == SKINWINDOW_STATIC) {
        shape.windowClass = "STATIC";
        shape.style |= SS_OWNERDRAW | WS_CLIPSIBLINGS;
        return shape;
    }
    shape.windowClass = "BUTTON";
    shape.style |= BS_OWNERDRAW | WS_TABSTOP;
    switch (record.controlClass) {
        case CONTROL_CHECKBOX:
            shape.exStyle &= ~kStaticEdge;
            break;
        case CONTROL_COMBOBOX:
            // A vertical scroll bar on a button would be drawn beside its face, so the combo box's
            // style bit is dropped.
            shape.style &= ~DWORD(WS_VSCROLL);
            break;
        case CONTROL_TOOLBAR:
        case CONTROL_PROGRESSBAR:
            // Toolbars and progress bars drop all their old style bits and are visible at once;
            // their extended style is kept.
            shape.style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
            break;
    }
    // A menu button also starts from a bare style, overriding the class switch above, and its
    // caption becomes the arrow whatever the old window said.
    if (kind == SKINWINDOW_MENU_BUTTON) {
        shape.style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
        shape.caption = kMenuArrowCaption;
    }
    return shape;
}

// Creates child id of the dialog; with after given, the new window goes right behind it in the Z
// order, so tab order and overlap stay as they were.
HWND MakeWindow(const ReplacementShape& shape, const RECT& place, int id, HWND after) {
    HWND window =
        CreateWindowExA(shape.exStyle, shape.windowClass, shape.caption.c_str(), shape.style,
                        place.left, place.top, place.right - place.left, place.bottom - place.top,
                        gDialog, reinterpret_cast<HMENU>(intptr_t(id)), WindowInstance(), nullptr);
    if (window && after)
        SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
}

// The strip of a skinned tab control: its own window over the top of the tab, so that clicks
// on the tabs reach the dialog.
void MakeTabStrip(int32_t n, ControlRecord& record, const RECT& place, HWND after) {
    // SS_NOTIFY makes the strip's clicks reach the dialog as STN_CLICKED and STN_DBLCLK, which
    // SkinTabStripClicked handles.
    ReplacementShape strip = {"STATIC", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY, 0, ""};
    RECT stripPlace = place;
    // Only the top tabStripHeight pixels are covered; the sheet below is left to the tab window.
    stripPlace.bottom = stripPlace.top + gSkinStyle.tabStripHeight;
    record.editWindow = MakeWindow(strip, stripPlace, n + kTabStripIdBase, after);
}

// The combo box is as high as the skin's face; its stored height follows.
void FitComboHeight(int32_t n, ControlRecord& record) {
    if (!record.window) return;
    RECT rect;
    GetWindowRect(record.window, &rect);
    // Width and position stay; only the height becomes the skin's combo height.
    SetWindowPos(record.window, nullptr, 0, 0, rect.right - rect.left, gSkinStyle.comboHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Units that give back at least the face's pixels: a layout would otherwise cut its edge.
    int32_t height = PixelsToDialogUnitsY(gSkinStyle.comboHeight);
    while (DialogUnitsToPixelsY(height) < gSkinStyle.comboHeight) ++height;
    // A combo box's height was its dropped list's: a control anchored at the bottom keeps its
    // distance from the bottom through its lower edge, which moved up with the new height.
    // Its top stays where it stands at every later layout.
    record.anchorDY =
        AnchorDistanceAfterHeightChange(record.anchorFlags, record.anchorDY, record.height, height);
    // Stored only after the anchor is worked out, since that call needs the old height.
    record.height = height;
    // Labels and other companions are placed again around the new height.
    PlaceControlCompanions(n);
}

int32_t ReplaceControlWindow(int32_t n, ControlRecord& record, SkinWindowKind kind) {
    // An edgeless look keeps the window and only drops its client edge; SWP_FRAMECHANGED makes
    // Windows recompute and redraw the frame without it.
    if (kind == SKINWINDOW_EDGELESS) {
        // The record keeps its client edge, so that the control is still known as skinned.
        if (!record.window) return 0;
        SetWindowLongPtrA(record.window, GWL_EXSTYLE,
                          GetWindowLongPtrA(record.window, GWL_EXSTYLE) & ~LONG_PTR(kClientEdge));
        SetWindowPos(record.window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        return 1;
    }
    HWND old = record.window;
    // Place and shape are both read from the old window before it is destroyed, since neither can
    // be read afterwards.
    const RECT place = ReplacementPlace(record);
    const ReplacementShape shape = ShapeOf(record, kind, old);
    // The tooltip belongs to the old window: it goes with it and comes back on the new one.
    const std::string toolTip = record.toolTip;
    if (!toolTip.empty()) SetControlToolTip(n, "", 0);
    // The window in front of the old one in the Z order, so the new window can take its slot; with
    // none, the new window goes to the top.
    HWND after = old ? GetWindow(old, GW_HWNDPREV) : nullptr;
    if (old) DestroyWindow(old);
    // For the progress control, the dialog's own progress item is hidden as well, leaving only the
    // new window.
    if (n == CTL_PROGRESS && gDialog) {
        if (HWND bar = GetDlgItem(gDialog, ITEM_PROGRESS)) ShowWindow(bar, SW_HIDE);
    }
    // The ID n + kControlWindowIdBase is what ControlOfWindow subtracts to find the record again.
    record.window = MakeWindow(shape, place, n + kControlWindowIdBase, after ? after : HWND_TOP);
    // From here on a menu button takes the push button's row of the class table for restyling and
    // clicks.
    if (kind == SKINWINDOW_MENU_BUTTON) record.controlClass = CONTROL_PUSHBUTTON;
    if (record.controlClass == CONTROL_TAB) MakeTabStrip(n, record, place, after);
    if (record.window && record.controlClass == CONTROL_COMBOBOX) FitComboHeight(n, record);
    if (!toolTip.empty()) SetControlToolTip(n, toolTip.c_str(), 0);
    // ApplyControlState brings the new window, created from styles alone, in line with the record.
    ApplyControlState(n);
    // 1 when a new window exists; 0 when creation failed, and the record then holds no window.
    return record.window ? 1 : 0;
}

// Does nothing when the skin font slot is empty, so the controls keep the font they had; FALSE
// leaves repainting to the dialog's later redraw.
void ApplyFont(int32_t n, ControlRecord& record) {
    if (HFONT font = FontSlot(kSkinFontSlot)) {
        record.font = font;
        if (record.window) SendMessageA(record.window, WM_SETFONT, WPARAM(font), FALSE);
        if (record.labelWindow) SendMessageA(record.labelWindow, WM_SETFONT, WPARAM(font), FALSE);
    }
    (void)n;
}

// A background of -1 means transparent: the null stock brush is used instead of a new solid brush.
void SetColours(ControlRecord& record, int32_t background, int32_t text) {
    record.textColor = COLORREF(text);
    record.backgroundColor = COLORREF(background);
    HBRUSH old = record.backgroundBrush;
    record.backgroundBrush = background == -1 ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                              : CreateSolidBrush(COLORREF(background));
    // The brush being replaced is deleted only when it is not one of the shared stock brushes.
    if (old && old != GetStockObject(NULL_BRUSH) && old != GetStockObject(HOLLOW_BRUSH))
        DeleteObject(old);
}

// Controls on a tab sheet, directly or through nested value lists, take the sheet colour; all
// others take the panel colour.
int32_t BackgroundOf(int32_t n) {
    return IsOnTabSheet(n) ? gSkinStyle.sheetColor : gSkinStyle.panelColor;
}

// The skin font, made again only when its face or size changed. The slot replaces (and
// deletes) its old font; the controls get the new one as the skin goes over them.
void UpdateSkinFont() {
    // Remembers the face and size of the last font made, across calls and dialogs.
    static char madeFace[kSkinFaceNameBytes] = "";
    static int32_t madeSize = 0;
    if (FontSlot(kSkinFontSlot) && madeSize == gSkinStyle.fontSize &&
        std::string(madeFace) == gSkinStyle.faceName)
        return;
    // The remembered values change only when the slot was filled, so a failed attempt is tried
    // again on the next call.
    if (CreateFontSlot(kSkinFontSlot, gSkinStyle.fontSize, 0, 0, gSkinStyle.faceName)) {
        lstrcpynA(madeFace, gSkinStyle.faceName, sizeof madeFace);
        madeSize = gSkinStyle.fontSize;
    }
}

// An unskinned control keeps its own window and only goes through its class's recolour step, if
// the class has one.
void SkinOneControl(int32_t n, ControlRecord& record) {
    const ControlSkinLook& look = LookOf(record);
    if (!IsControlSkinned(n)) {
        if (look.recolour) look.recolour(n, record);
        return;
    }
    const bool slider = record.controlClass == CONTROL_SLIDER;
    // Replacement windows are made once per dialog: not after ApplySkin has made them, and not
    // again for a slider that SubclassSkinnedControls already replaced under the first choice.
    if (!gSkinEngine.windowsCreated && !(slider && gSkinEngine.slidersSubclassed))
        CreateSkinButtonWindows(n);
    // The bare-strip shift happens only on that first pass too, so a second skin does not move the
    // tab down again.
    if (record.controlClass == CONTROL_TAB && record.height < kBareTabHeightUnits &&
        !gSkinEngine.windowsCreated) {
        // The tab window and its strip move together, keeping the strip over the tabs.
        for (HWND window : {record.window, record.editWindow}) {
            RECT rect;
            if (!window || !GetWindowRect(window, &rect)) continue;
            MapWindowPoints(nullptr, gDialog, reinterpret_cast<POINT*>(&rect), 2);
            SetWindowPos(window, nullptr, rect.left, rect.top + kBareTabShiftPixels, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The look is read again because ReplaceControlWindow may have made a menu button a push
    // button, whose restyle must then run.
    if (const ControlSkinLook& now = LookOf(record); now.restyle) now.restyle(n, record);
}

// The window procedure a subclassed window had before, kept in its user data.
LRESULT CallPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Subclass stored the earlier procedure in GWLP_USERDATA; a window without one falls back to
    // the default procedure.
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                    : DefWindowProcA(window, message, wParam, lParam);
}

void Subclass(HWND window, WNDPROC procedure) {
    // A window already on this procedure is left alone; subclassing it again would store the
    // procedure as its own predecessor and make CallPrevious call itself endlessly.
    if (!window || GetWindowLongPtrA(window, GWLP_WNDPROC) == LONG_PTR(procedure)) return;
    const LONG_PTR previous =
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    // From here on the window's user data slot holds the previous procedure.
    SetWindowLongPtrA(window, GWLP_USERDATA, previous);
}

int32_t ControlOfWindow(HWND window) {
    // The record must still name this very window, so a tab strip or a window no longer in its
    // record gives -1.
    const int32_t n = GetDlgCtrlID(window) - kControlWindowIdBase;
    const ControlRecord* record = UsedControlRecord(n);
    return record && record->window == window ? n : -1;
}

void OnSliderMouseMove(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record) return;
    const bool shift = IsKeyHeld(VK_SHIFT);
    // Shift hands a live drag to the dialog's own handling (or takes it back for a control
    // whose property asks for the opposite).
    if (shift == ((record->properties & CTLPROP_LIVEDRAG) != 0)) {
        // Reached when shift matches the property, for example shift held on a live-drag slider,
        // or no shift on one without it: the value follows the mouse, and a change raises
        // EVENT_VALUE_CHANGED with the old value.
        const int32_t previous = record->value;
        if (SkinSliderTrackClick(n) && GetControlValue(n) != previous)
            TriggerControlEvent(n, EVENT_VALUE_CHANGED, previous, WM_MOUSEMOVE, 0, 0, 0, 0);
    } else if (gDialog) {
        // Otherwise the dialog gets a WM_COMMAND with the slider's ID, notification code 0 and no
        // window handle.
        SendMessageA(gDialog, WM_COMMAND, WPARAM(n + kControlWindowIdBase), 0);
    }
}

// Tracks a left-button drag across messages in sliderDrag; a move counts only while the flag is
// set and the button is still down, and any other move ends the drag. Every message goes on to the
// previous procedure.
LRESULT CALLBACK SkinnedSliderMouseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            gSkinEngine.sliderDrag = true;
            break;
        case WM_LBUTTONUP:
            gSkinEngine.sliderDrag = false;
            break;
        case WM_MOUSEMOVE:
            if (gSkinEngine.sliderDrag && (wParam & MK_LBUTTON))
                OnSliderMouseMove(ControlOfWindow(window));
            else
                gSkinEngine.sliderDrag = false;
            break;
    }
    return CallPrevious(window, message, wParam, lParam);
}

// Asks for a WM_MOUSELEAVE on each move and repaints on move and on leave, so the skinned
// control's hover look follows the mouse.
LRESULT CALLBACK SkinnedControlHoverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
        PaintSkinnedControl(ControlOfWindow(window), 0);
    } else if (message == WM_MOUSELEAVE) {
        PaintSkinnedControl(ControlOfWindow(window), 0);
    }
    return CallPrevious(window, message, wParam, lParam);
}

}  // namespace

// --- State and style
// ------------------------------------------------------------------------------

void ResetSkinSubclassFlags() {
    gSkinEngine = {false, false, false, nullptr, nullptr, -1, 0};
    // The parameter block outlives the dialog: the skin it names is not on these windows.
    if (gParams) {
        gParams->skinActive = 0;
        gParams->skinIndex = -1;
    }
}

bool IsSkinActive() {
    return HasSkin();
}

bool IsControlSkinned(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || !HasSkin()) return false;
    const ControlSkinLook& look = LookOf(*record);
    // Skin index 0, from choice 1, skins only classes marked SKINNING_ALL; a negative index skins
    // nothing.
    if (gParams->skinIndex == 0) return look.skinning == SKINNING_ALL;
    if (gParams->skinIndex < 0 || look.skinning == SKINNING_NONE) return false;
    // Otherwise the class's takes test decides for each control; a class without one is skinned
    // whenever its skinning allows.
    return !look.takes || look.takes(*record);
}

void LoadSkinStyle(int32_t skin) {
    // The style is built on the system colours as they are now, so they are read again at each
    // load.
    LoadSkinStyleInto(gSkinStyle, skin, SystemColours());
    // The index is stored with the load, so IsControlSkinned judges by the skin just loaded.
    if (gParams) gParams->skinIndex = skin;
}

int32_t ApplySkin(int32_t choice) {
    // Choices run from 1 to kSkinChoiceCount - 1 and map to skin index choice - 1; choosing the
    // skin already shown does nothing and returns 0.
    if (!gParams || choice < 1 || choice >= kSkinChoiceCount) return 0;
    if (choice - 1 == gParams->skinIndex) return 0;
    // The skin measures and replaces windows: none may still wait to be made or placed.
    MakeAllWaitingControlWindows();
    PlacePendingControls(PENDING_SCOPE_ALL);
    // Choice 1 only restyles the sliders and leaves every other window as it is; once another skin
    // has made replacement windows, it is refused with 0.
    if (choice == 1) {
        if (gSkinEngine.windowsCreated) return 0;
        LoadSkinStyle(0);
        if (!gSkinEngine.slidersSubclassed) {
            // Sliders are subclassed only once per dialog.
            SubclassSkinnedControls();
            gSkinEngine.slidersSubclassed = true;
        }
        gParams->skinActive = 1;
        return 1;
    }
    LoadSkinStyle(choice - 1);
    // Painters asked for below must see the new skin.
    gParams->skinActive = 1;
    SetDialogColor(COLORREF(gSkinStyle.panelColor));
    SetControlColor(CTL_PREVIEW, gSkinStyle.previewColor);
    UpdateSkinFont();
    if (gDialog) {
        // The preview's frame item is hidden, and CTL_PREVIEW_FRAME is left out of the loop below.
        if (HWND frame = GetDlgItem(gDialog, ITEM_PREVIEW_FRAME)) ShowWindow(frame, SW_HIDE);
    }
    // Redrawing is held off while every control is skinned; then one RedrawWindow with
    // RDW_UPDATENOW paints the dialog and all its children at once.
    SetRedrawSuspended(1);
    for (int n = 0; n < kControlCount; ++n) {
        ControlRecord* record = UsedControlRecord(n);
        if (record && n != CTL_PREVIEW_FRAME) SkinOneControl(n, *record);
    }
    SetRedrawSuspended(0);
    // Set after the loop, so each SkinOneControl in it still creates replacement windows; later
    // skins find it set and only restyle.
    gSkinEngine.windowsCreated = true;
    if (gDialog)
        RedrawWindow(gDialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return 1;
}

// 0 without a record, without a dialog, or when the class's look names no window kind; otherwise
// the result of ReplaceControlWindow.
int32_t CreateSkinButtonWindows(int32_t n) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record || !gDialog) return 0;
    const SkinWindowKind kind = LookOf(*record).window;
    if (kind == SKINWINDOW_NONE) return 0;
    return ReplaceControlWindow(n, *record, kind);
}

// The first skin choice's work: only sliders get replacement windows, the drag subclass and a
// first paint; waiting windows are made first so that each slider has one to replace.
void SubclassSkinnedControls() {
    MakeAllWaitingControlWindows();
    for (int n = 0; n < kControlCount; ++n) {
        ControlRecord* record = UsedControlRecord(n);
        if (!record || record->controlClass != CONTROL_SLIDER) continue;
        CreateSkinButtonWindows(n);
        Subclass(record->window, SkinnedSliderMouseProc);
        PaintSkinnedControl(n, 0);
    }
}

// --- What a skin does with each class (named in the class table) ---------------------------------

bool SkinTakesEdgedColorButton(const ControlRecord& record) {
    // Colour buttons are skinned only when they carry a client edge.
    return (record.exStyle & kClientEdge) != 0;
}

bool SkinTakesMenuImageButton(const ControlRecord& record) {
    // Any image name containing the menu text qualifies, wherever it stands in the name.
    return std::string(record.imageName).find(kMenuButtonImage) != std::string::npos;
}

void RestyleSkinSlider(int32_t n, ControlRecord& record) {
    ApplyFont(n, record);
    record.textColor = COLORREF(gSkinStyle.controlTextColor);
    record.editBackColor = COLORREF(gSkinStyle.editBoxColor);
    record.editTextColor = COLORREF(gSkinStyle.editBoxTextColor);
    // Setting the whole text again lays it out in the new font.
    SetControlText(n, ControlWholeText(n).c_str());
    // Subclass returns early for a window already on this procedure, so each skin can call it.
    Subclass(record.window, SkinnedSliderMouseProc);
    if (record.editWindow) InvalidateRect(record.editWindow, nullptr, TRUE);
}

void RestyleSkinGroupBox(int32_t, ControlRecord& record) {
    // Transparent background; the box goes to the bottom of the Z order so that the controls
    // inside it are drawn over it.
    SetColours(record, -1, gSkinStyle.controlTextColor);
    if (record.window)
        SetWindowPos(record.window, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void RestyleSkinCombo(int32_t n, ControlRecord& record) {
    ApplyFont(n, record);
    record.textColor = COLORREF(gSkinStyle.controlTextColor);
    // The label is measured again in the skin's font, made smaller where the room needs it.
    if (record.labelWindow) MeasureControlLabel(n, ExpandText(record.label));
    PlaceControlCompanions(n);
}

void RestyleSkinToolbar(int32_t, ControlRecord& record) {
    // Only the hover subclass is added; clicks come through SkinToolbarClicked.
    Subclass(record.window, SkinnedControlHoverProc);
}

void RecolourSkinList(int32_t n, ControlRecord& record) {
    ApplyFont(n, record);
    SetColours(record, gSkinStyle.listColor, gSkinStyle.listTextColor);
}

void RecolourSkinListView(int32_t, ControlRecord& record) {
    if (!record.window) return;
    // List views take their colours by message rather than through the record's brush.
    ListView_SetBkColor(record.window, COLORREF(gSkinStyle.listColor));
    ListView_SetTextBkColor(record.window, COLORREF(gSkinStyle.listColor));
    ListView_SetTextColor(record.window, COLORREF(gSkinStyle.listTextColor));
}

void RecolourSkinText(int32_t n, ControlRecord& record) {
    ApplyFont(n, record);
    char text[256] = "";
    // Only a caption shorter than the 256-byte buffer is fitted; a longer one, which GetWindowText
    // would cut short, is left as it is.
    if (record.window && GetWindowTextA(record.window, text, sizeof text) < int(sizeof text) - 1)
        FitSkinnedText(record, text);
    // A control with an extended style of its own keeps its own background.
    const int32_t background = record.exStyle ? int32_t(record.backgroundColor) : BackgroundOf(n);
    SetColours(record, background, gSkinStyle.controlTextColor);
}

void RecolourSkinValueList(int32_t n, ControlRecord& record) {
    ApplyFont(n, record);
    // The columns were laid out for the dialog's font: they are measured again in the skin's.
    LayOutValueListColumns(n);
    SetColours(record, gSkinStyle.faceColor, gSkinStyle.selectedTextColor);
    // On Vista and later without visual styles, the client edge gives way to the thinner static
    // edge; SWP_FRAMECHANGED applies the change.
    if (record.window && GetWindowsVersion() >= WINVER_VISTA && !IsVisualStyleActive()) {
        const LONG_PTR ex = GetWindowLongPtrA(record.window, GWL_EXSTYLE);
        if (ex & kClientEdge) {
            SetWindowLongPtrA(record.window, GWL_EXSTYLE,
                              (ex & ~LONG_PTR(kClientEdge)) | kStaticEdge);
            SetWindowPos(record.window, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        }
    }
}

void RecolourSkinEdit(int32_t, ControlRecord& record) {
    if (record.window) {
        const LONG_PTR ex = GetWindowLongPtrA(record.window, GWL_EXSTYLE);
        // A client edge becomes a one-pixel WS_BORDER; an edit box without a client edge keeps its
        // frame.
        if (ex & kClientEdge) {
            SetWindowLongPtrA(record.window, GWL_EXSTYLE, ex & ~LONG_PTR(kClientEdge));
            SetWindowLongPtrA(record.window, GWL_STYLE,
                              GetWindowLongPtrA(record.window, GWL_STYLE) | WS_BORDER);
            SetWindowPos(record.window, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        }
    }
    SetColours(record, gSkinStyle.editBoxColor, gSkinStyle.editBoxTextColor);
}

// Always reports the click as handled, so the dialog's own handling never sees it.
bool SkinSliderClicked(int32_t n, ControlRecord& record, int code) {
    // The drag set the value as it went; its end asks for the control's action.
    if (code == BN_CLICKED) RunControlAction(record.action);
    (void)n;
    return true;
}

bool SkinCheckBoxClicked(int32_t n, ControlRecord& record, int code) {
    // Other notification codes are dropped but still reported as handled.
    if (code != BN_CLICKED && code != BN_DOUBLECLICKED) return true;
    const int32_t previous = record.value;
    // The value flips between 0 and 1; any non-zero value counts as checked, so 2 becomes 0.
    SetControlValue(n, previous ? 0 : 1);
    TriggerControlEvent(n, EVENT_CLICKED, previous, WM_COMMAND, code, 1, 0, 0);
    return true;
}

bool SkinComboClicked(int32_t n, ControlRecord& record, int code) {
    if (code != BN_CLICKED && code != BN_DOUBLECLICKED) return true;
    const int32_t previous = record.value;
    // The pressed paint (1) may change the value; the event fires only when it did, carrying the
    // old value.
    PaintSkinnedControl(n, 1);
    PaintSkinnedControl(n, 0);
    if (record.value != previous)
        TriggerControlEvent(n, EVENT_CLICKED, previous, WM_COMMAND, code, 1, 0, 0);
    return true;
}

bool SkinToolbarClicked(int32_t n, ControlRecord&, int code) {
    if (code == BN_CLICKED || code == BN_DOUBLECLICKED) PaintSkinnedControl(n, 1);
    return true;
}

// false lets the dialog's usual handling run: no record, an unskinned control, or a class without
// a click step.
bool SkinControlClicked(int32_t n, int code) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record || !IsControlSkinned(n)) return false;
    const SkinClickProc click = LookOf(*record).click;
    return click && click(n, *record, code);
}

bool SkinTabStripClicked(int32_t n, int code) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record || record->controlClass != CONTROL_TAB || !IsControlSkinned(n)) return false;
    // Other notifications from the strip are taken and dropped.
    if (code != STN_CLICKED && code != STN_DBLCLK) return true;
    const int32_t tab = GetTabAtMouse(n);
    if (tab < 0) return true;
    // A click on the tab already shown changes nothing; with shift held, it resets that sheet's
    // controls to their defaults.
    if (tab == record->value) {
        if (IsKeyHeld(VK_SHIFT)) ResetTabSheetToDefaults(n);
        return true;
    }
    // SetControlValue returns the previous value, which the event reports; the strip is then
    // painted pressed.
    const int32_t previous = SetControlValue(n, tab);
    TriggerControlEvent(n, EVENT_CLICKED, previous, WM_COMMAND, code, 0, 0, 0);
    PaintSkinnedControl(n, 1);
    return true;
}

// The strip follows the tab window's live rectangle when there is one, or else the record's dialog
// units, and always takes that full width and the skin's strip height.
bool PlaceSkinTabStrip(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || record->controlClass != CONTROL_TAB || !record->editWindow) return false;
    RECT place = DialogUnitsToPixelRect(record->x, record->y, record->width, record->height);
    if (record->window && GetWindowRect(record->window, &place))
        MapWindowPoints(nullptr, gDialog, reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(record->editWindow, nullptr, place.left, place.top, place.right - place.left,
                 gSkinStyle.tabStripHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

// --- Hit tests and the slider's mouse
// ---------------------------------------------------------------

int32_t GetTabAtMouse(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || record->controlClass != CONTROL_TAB) return -1;
    POINT mouse;
    // Only the top strip of the tab window counts; below it, on the sheet, no tab is hit.
    if (!MouseInWindow(record->window, &mouse)) return -1;
    if (mouse.y < 0 || mouse.y >= gSkinStyle.tabStripHeight) return -1;
    return SkinItemAt(mouse.x, SkinStripItemWidths(n));
}

int32_t GetToolbarButtonAtMouse(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record) return -1;
    POINT mouse;
    RECT client;
    // -1 when the cursor is outside the toolbar's client area or the control has no window.
    if (!MouseInWindow(record->window, &mouse) || !GetClientRect(record->window, &client) ||
        !PtInRect(&client, mouse))
        return -1;
    return SkinItemAt(mouse.x, SkinStripItemWidths(n));
}

int32_t IsOnTabSheet(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    // Walks up through the owners at most kMaxSheetNesting + 1 times: a value list passes the
    // question on to its own owner, a tab ends it with 1, and anything else, or no owner, ends it
    // with 0.
    for (int depth = 0; record && depth <= kMaxSheetNesting; ++depth) {
        const ControlRecord* owner = record->tab >= 0 ? UsedControlRecord(record->tab) : nullptr;
        if (!owner) return 0;
        if (owner->controlClass == CONTROL_TAB) return 1;
        if (owner->controlClass != CONTROL_VALUELIST) return 0;
        record = owner;
    }
    return 0;
}

int32_t SkinSliderTrackClick(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    POINT mouse;
    RECT client;
    if (!record || !MouseInWindow(record->window, &mouse) ||
        !GetClientRect(record->window, &client))
        return 0;
    if (mouse.x < client.left || mouse.x >= client.right) return 0;
    // The range's width whichever way it runs; 64 bits keep max - min from overflowing, as with
    // min INT32_MIN and max INT32_MAX.
    const int64_t span = std::abs(int64_t(record->max) - record->min);
    const int64_t position =
        SkinSliderPositionAt(mouse.x, client.right, gSkinStyle.thumbWidth, span);
    // A negative position means no position on the track, and nothing changes.
    if (position < 0) return 0;
    // Positions count from min toward max, whichever way the range runs.
    const int64_t linear =
        record->min <= record->max ? record->min + position : record->min - position;
    const SliderShape shape = {record->min, record->max, record->pageExtent, record->gamma};
    // The linear position goes through the slider's gamma curve before it becomes the value.
    SetControlValue(n, GammaMapShape(shape, int32_t(linear), 1));
    return 1;
}

// Returns a new 32-bit top-down copy with RGB inverted and the top byte kept, or null on failure;
// the caller owns the copy, and the source bitmap stays unchanged.
HBITMAP InvertBitmapColors(HBITMAP bitmap, HDC dc) {
    BITMAP info;
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return nullptr;
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = info.bmWidth;
    // A negative height makes the section top-down, so its first row is the top row of the image.
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP inverted = CreateDIBSection(dc, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!inverted) return nullptr;
    // A bitmap selected into a DC cannot be read: a placeholder stands in during the copy.
    HBITMAP placeholder = nullptr;
    HGDIOBJ selected = dc ? GetCurrentObject(dc, OBJ_BITMAP) : nullptr;
    const bool wasSelected = selected == bitmap;
    if (wasSelected) {
        placeholder = CreateCompatibleBitmap(dc, 1, 1);
        SelectObject(dc, placeholder);
    }
    // The bits are read through a screen DC, which does not hold the source bitmap.
    HDC screen = GetDC(nullptr);
    const int lines =
        GetDIBits(screen, bitmap, 0, UINT(info.bmHeight), bits, &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (wasSelected) {
        SelectObject(dc, bitmap);
        DeleteObject(placeholder);
    }
    // Anything short of every row counts as failure, and the partly filled copy is deleted.
    if (lines != info.bmHeight) {
        DeleteObject(inverted);
        return nullptr;
    }
    auto* pixels = static_cast<uint32_t*>(bits);
    const size_t count = size_t(info.bmWidth) * size_t(info.bmHeight);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = (pixels[i] & 0xFF000000u) | (~pixels[i] & 0xFFFFFFu);
    return inverted;
}

// --- Getters -------------------------------------------------------------------------------------

int32_t GetSkinBackgroundColor() {
    // The panel colour, the one ApplySkin gives the dialog itself.
    return gSkinStyle.panelColor;
}
int32_t GetSkinPanelColor() {
    // The sheet colour, the background that controls on tab sheets take.
    return gSkinStyle.sheetColor;
}
int32_t GetSkinFaceColor() {
    return gSkinStyle.faceColor;
}
int32_t GetSkinShadowColor() {
    return gSkinStyle.shadowColor;
}
int32_t GetSkinTextColor() {
    return gSkinStyle.controlTextColor;
}
int32_t GetSkinListColor() {
    return gSkinStyle.listColor;
}
int32_t IsSkinDark() {
    return gSkinStyle.dark;
}
int32_t GetSkinComboHeight() {
    return gSkinStyle.comboHeight;
}
int32_t GetSkinTabStripHeight() {
    return gSkinStyle.tabStripHeight;
}
int32_t GetSkinToolbarButtonWidth() {
    return gSkinStyle.toolbarButtonWidth;
}
int32_t GetSkinThumbWidth() {
    return gSkinStyle.thumbWidth;
}

// A count of 0 or less takes the number of control n's caption lines, or 0 without a record; the
// width follows from that count and the skin's style.
int32_t GetSkinItemWidth(int32_t n, int32_t count) {
    if (count <= 0) {
        const ControlRecord* record = UsedControlRecord(n);
        count = record ? CountCaptionLines(ControlWholeText(*record).c_str()) : 0;
    }
    return SkinTabWidth(gSkinStyle, count);
}

// Counts the same way GetSkinItemWidth does: a trailing newline adds no item.
int32_t CountSkinItems(const char* text) {
    return CountCaptionLines(text);
}
