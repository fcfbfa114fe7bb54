// The effect dialog skinned in a real window: the dialog's own procedure behind the
// "FILTERPARAM" frame, the effect's controls built into it, then a skin applied. Checks the
// replacement windows, their ids and tooltips, the colours on the screen, the mouse on a
// skinned slider and check box (real input through SendInput), and "skin.ini".

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog/control_appearance.h"
#include "dialog/control_creation.h"
#include "dialog/control_items.h"
#include "dialog/control_layout.h"
#include "dialog/control_record.h"
#include "dialog/control_text_store.h"
#include "dialog/control_texts.h"
#include "dialog/dialog_window.h"
#include "dialog/filter_dialog.h"
#include "dialog/font_slots.h"
#include "dialog/skin_engine.h"
#include "dialog/text_expansion.h"
#include "effect/control_ids.h"
#include "effect/dialog_construction.h"
#include "effect/effect_pages.h"
#include "effect/language_files.h"
#include "host/numbered_arrays.h"
#include "effect/preset_lists.h"
#include "host/effect_context.h"
#include "host/parameter_block.h"
#include "host/system_calls.h"
#include "tests/common/file_faults.h"
#include "tests/common/control_texts.h"
#include "tests/common/fresh_parameter_block.h"
#include "tests/common/real_input.h"
#include "tests/common/screen_capture.h"

namespace {

constexpr int kDialogWidth = 1008, kDialogHeight = 700;

// Routes every message except WM_INITDIALOG to FilterDialogProc, so the real procedure handles the
// drawing, focus, keys and mouse of whatever controls the test later builds into the window.
INT_PTR CALLBACK TestDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The frame's own start needs a host; the fixture builds the dialog itself.
    if (message == WM_INITDIALOG) return TRUE;
    return FilterDialogProc(window, message, wParam, lParam);
}

// The raw style bits; the tests mask them with BS_TYPEMASK or SS_TYPEMASK to tell an owner-drawn
// replacement from a standard button or static.
LONG_PTR StyleOf(HWND window) {
    return GetWindowLongPtrA(window, GWL_STYLE);
}

// A real move, press or release of the mouse, then the messages it raised handled: the
// skinned controls live on this thread.
void Mouse(DWORD flags, POINT screen) {
    SendMouse(flags, screen);
    // Pumping after each event lets the skinned control handle it before the caller reads the
    // record; without it a check could still see the value from before the event.
    PumpMessages(3);
}

// Filled by the skin file test with a folder under the temporary path, named with the process id,
// before TestAppData is installed as the app data lookup.
char gAppData[MAX_PATH];
// Copies gAppData into the caller's buffer, cut to MAX_PATH characters with the terminator by
// lstrcpynA, and always reports success, so the skin file code reads and writes under the test's
// own folder.
HRESULT TestAppData(char* out) {
    lstrcpynA(out, gAppData, MAX_PATH);
    return S_OK;
}

// Each test gets a new parameter block and reset dialog state, a real dialog from the
// "FILTERPARAM" template at a fixed size, a tooltip window, and the effect's controls built into
// it; TearDown undoes these so the next test starts from nothing.
class SkinnedDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        block = InstallFreshParameterBlock();
        // The module state is reset before the window exists, so no earlier test's records, pages
        // or frame settings take part in this dialog's construction.
        DialogFrameReset();
        FilterDialogReset();
        EffectPagesReset();
        window = CreateDialogParamA(GetModuleHandleA(nullptr), "FILTERPARAM", nullptr,
                                    TestDialogProc, 0);
        ASSERT_NE(window, nullptr);
        // Sized before BuildEffectDialog runs, so the controls are built into a window of this
        // fixed size in every test; SWP_NOACTIVATE leaves activation to SetForegroundWindow below.
        SetWindowPos(window, HWND_TOP, 0, 0, kDialogWidth, kDialogHeight, SWP_NOACTIVATE);
        // The shared globals the dialog code reads are pointed at this window, and the context is
        // given a 120 by 80 image.
        gDialog = window;
        gContext.dialogWindow = window;
        gContext.dialogWanted = 1;
        gContext.imageWidth = 120;
        gContext.imageHeight = 80;
        // Created before the build so that tips the build registers have a tooltip to go into;
        // TTS_ALWAYSTIP shows tips even when the dialog is not active and TTS_NOPREFIX keeps
        // ampersands in tip texts as typed.
        gFilterDialog.toolTip = CreateWindowExA(
            WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
            GetModuleHandleA(nullptr), nullptr);
        ResetSkinSubclassFlags();
        // The effect's reactions need the tables of a host's session: events the windows raise
        // are held back as during another delivery, and the skin's own work stays in view.
        gFilterDialog.deliveryDepth = 1;
        // BuildEffectDialog reports success with 1; any other result stops the test here, since
        // every check reads the records it fills.
        ASSERT_EQ(BuildEffectDialog(&gContext), 1);
        ShowWindow(window, SW_SHOW);
        // Brought to the front so that real mouse input and WindowFromPoint find this dialog
        // rather than another window over it, and pumped so the first painting is done before any
        // test looks at the screen.
        SetForegroundWindow(window);
        PumpMessages();
    }
    // The tooltip is destroyed before the dialog because it is owned by it: destroying the owner
    // first would also destroy the tooltip, and the later DestroyWindow would then get a dead
    // handle.
    void TearDown() override {
        gFilterDialog.deliveryDepth = 0;
        DestroyWindow(gFilterDialog.toolTip);
        DestroyWindow(window);
        gFilterDialog.toolTip = nullptr;
        gDialog = nullptr;
        gParams = nullptr;
        EffectContextReset();
        SystemCallsReset();
    }
    // Every control whose class is in the list, with its record.
    std::vector<int32_t> ControlsOf(std::initializer_list<int32_t> classes) const {
        std::vector<int32_t> found;
        for (int32_t n = 0; n < kControlCount; ++n) {
            const ControlRecord* record = UsedControlRecord(n);
            if (!record) continue;
            for (int32_t c : classes)
                if (record->controlClass == c) found.push_back(n);
        }
        return found;
    }
    // Asks the tooltip for the tool keyed by the dialog and the control's handle; a nonzero reply
    // means one is registered. Because the handle is the key, a window that replaces a control
    // passes only if its tip was registered again under the new handle.
    bool HasTool(HWND control) const {
        TOOLINFOA tool = {};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = window;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        return SendMessageA(gFilterDialog.toolTip, TTM_GETTOOLINFOA, 0, LPARAM(&tool)) != 0;
    }
    // Invalidates and erases the dialog and all its children, paints at once, then pumps so the
    // skin's drawing is finished before a picture is taken.
    void Repaint() {
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages(10);
    }
    // A control of the class, shown, enabled and not covered at its centre.
    int32_t ReachableControl(int32_t controlClass) {
        for (int32_t n : ControlsOf({controlClass})) {
            const ControlRecord* record = UsedControlRecord(n);
            // A control on a sheet that is not shown: its sheet is brought up first.
            if (GetEffectiveControlState(n) != CTLSTATE_FULL && record->tab >= 0 &&
                GetEffectiveControlState(record->tab) == CTLSTATE_FULL) {
                SetControlValue(record->tab, record->sheet);
                Repaint();
            }
            if (!record->window || !IsWindowVisible(record->window) ||
                GetEffectiveControlState(n) != CTLSTATE_FULL)
                continue;
            // WindowFromPoint works in screen coordinates, so this also fails when another
            // top-level window covers the dialog at that point.
            if (WindowFromPoint(CentreOf(record->window)) == record->window) return n;
        }
        return -1;
    }
    // Owns the parameter block installed in SetUp for the whole test; it is freed with the fixture
    // after TearDown.
    std::unique_ptr<ParameterBlock> block;
    HWND window = nullptr;
};

}  // namespace

TEST_F(SkinnedDialog, SlidersOnlyReplacesTheSlidersAloneKeepingIdsAndTips) {
    const std::vector<int32_t> sliders = ControlsOf({CONTROL_SLIDER});
    ASSERT_FALSE(sliders.empty());
    std::map<int32_t, bool> hadTip;
    // Every fifth slider gets a tip, so both cases, with and without a tip, are checked after the
    // replacement.
    for (size_t i = 0; i < sliders.size(); i += 5)
        SetControlToolTip(sliders[i], "A tip that must follow the slider", 0);
    // Tips are noted against the old windows before the skin replaces them; the map is keyed by
    // control number because the handles change.
    for (int32_t n : sliders) hadTip[n] = HasTool(UsedControlRecord(n)->window);
    HWND ok = UsedControlRecord(CTL_OK)->window;

    ASSERT_EQ(ApplySkin(1), 1);
    // The stored index is the choice less one: choice 1 is stored as 0, and choice 4 as 3 in the
    // next test.
    EXPECT_EQ(gParams->skinIndex, 0);
    EXPECT_EQ(gParams->skinActive, 1u);
    for (int32_t n : sliders) {
        SCOPED_TRACE(n);
        HWND replaced = UsedControlRecord(n)->window;
        ASSERT_NE(replaced, nullptr);
        EXPECT_EQ(WindowClassName(replaced), "Button");
        EXPECT_EQ(StyleOf(replaced) & BS_TYPEMASK, BS_OWNERDRAW);
        // The replacement keeps the id n + kControlWindowIdBase, so GetDlgItem and the dialog's
        // own lookups by id still reach it.
        EXPECT_EQ(GetDlgCtrlID(replaced), n + kControlWindowIdBase);
        EXPECT_EQ(GetDlgItem(window, n + kControlWindowIdBase), replaced);
        EXPECT_EQ(HasTool(replaced), hadTip[n]);
    }
    EXPECT_EQ(UsedControlRecord(CTL_OK)->window, ok) << "buttons stay standard";
    EXPECT_NE(StyleOf(ok) & BS_TYPEMASK, BS_OWNERDRAW);
    // ApplySkin returns 1 only when something changed; choosing the skin in force again returns 0.
    EXPECT_EQ(ApplySkin(1), 0) << "the same choice again does nothing";
    Repaint();
    ShootOwnWindow(window, "skin_sliders_only");
}

TEST_F(SkinnedDialog, ANamedSkinReplacesEverySkinnedClassOnceAndRestylesInPlace) {
    std::map<int32_t, bool> hadTip;
    const std::vector<int32_t> buttons = ControlsOf(
        {CONTROL_SLIDER, CONTROL_PUSHBUTTON, CONTROL_CHECKBOX, CONTROL_COMBOBOX, CONTROL_TOOLBAR});
    const std::vector<int32_t> statics = ControlsOf({CONTROL_TAB, CONTROL_GROUPBOX});
    ASSERT_FALSE(buttons.empty());
    ASSERT_FALSE(statics.empty());
    // The effect gives its tips with the language's texts; a few of its own here.
    for (size_t i = 0; i < buttons.size(); i += 7)
        SetControlToolTip(buttons[i], "A tip that must follow the control", 0);
    for (int32_t n : buttons) hadTip[n] = HasTool(UsedControlRecord(n)->window);
    int32_t tips = 0;
    for (const auto& entry : hadTip) tips += entry.second;
    // Counted before the skin, so the comparison below checks replacements both with and without
    // tips.
    EXPECT_GT(tips, 5) << "some skinned controls carry tooltips";

    ASSERT_EQ(ApplySkin(4), 1);  // Photoshop Light
    EXPECT_EQ(gParams->skinIndex, 3);
    std::map<int32_t, HWND> windows;
    for (int32_t n : buttons) {
        SCOPED_TRACE(n);
        const ControlRecord* record = UsedControlRecord(n);
        // A named skin may leave some controls of these classes standard; only those it reports as
        // skinned must be owner-drawn buttons.
        if (!IsControlSkinned(n)) continue;
        ASSERT_NE(record->window, nullptr);
        EXPECT_EQ(WindowClassName(record->window), "Button");
        EXPECT_EQ(StyleOf(record->window) & BS_TYPEMASK, BS_OWNERDRAW);
        EXPECT_EQ(GetDlgCtrlID(record->window), n + kControlWindowIdBase);
        EXPECT_EQ(HasTool(record->window), hadTip[n]);
        windows[n] = record->window;
    }
    for (int32_t n : statics) {
        SCOPED_TRACE(n);
        const ControlRecord* record = UsedControlRecord(n);
        ASSERT_NE(record->window, nullptr);
        EXPECT_EQ(WindowClassName(record->window), "Static");
        EXPECT_EQ(StyleOf(record->window) & SS_TYPEMASK, SS_OWNERDRAW);
        EXPECT_EQ(GetDlgCtrlID(record->window), n + kControlWindowIdBase);
        // A tab has a second window for its strip, with its own id n + kEditWindowIdBase, besides
        // the owner-drawn static for its sheets.
        if (record->controlClass == CONTROL_TAB) {
            ASSERT_NE(record->editWindow, nullptr) << "the tab strip";
            EXPECT_EQ(GetDlgCtrlID(record->editWindow), n + kEditWindowIdBase);
        }
        windows[n] = record->window;
    }
    EXPECT_EQ(GetControlColor(CTL_MAIN_TAB), 0xD6D6D6) << "a tab's sheets take the skin's colour";

    EXPECT_EQ(ApplySkin(4), 0) << "the same skin again";
    ASSERT_EQ(ApplySkin(3), 1);  // Photoshop Dark: restyled, no new windows
    // Switching from one named skin to another keeps every window handle recorded above; only the
    // colours change.
    for (const auto& [n, before] : windows) EXPECT_EQ(UsedControlRecord(n)->window, before) << n;
    EXPECT_EQ(GetDialogColor(), COLORREF(0x393939));
    EXPECT_EQ(ApplySkin(2), 1);
    // The change from a named skin back to choice 1 is refused with 0 while this dialog lives.
    EXPECT_EQ(ApplySkin(1), 0) << "back to the sliders alone needs a new dialog";
}

TEST_F(SkinnedDialog, TheDialogBackgroundOnTheScreenIsThePanelColour) {
    ASSERT_EQ(ApplySkin(9), 1);  // PaintShop Medium: a colour no system look has
    const ScreenPicture picture = ShootOwnWindow(window, "skin_paintshop_medium");
    ASSERT_FALSE(picture.pixels.empty());
    // Points of the client area where no window lies are the dialog's own background, but for
    // the preview's frame, which shows the skin's preview colour.
    RECT client, preview;
    // The preview's screen rectangle is mapped into client coordinates and shrunk by 2 pixels on
    // each side, so samples on its border line do not count as preview background.
    GetClientRect(window, &client);
    GetWindowRect(GetDlgItem(window, ITEM_PREVIEW), &preview);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&preview), 2);
    InflateRect(&preview, -2, -2);
    int checked = 0, matching = 0, previewChecked = 0, previewMatching = 0;
    // Samples a grid every 31 pixels across and 23 down, 4 pixels in from the edges, and keeps
    // only points where no visible child window lies.
    for (int y = 4; y < client.bottom - 4; y += 23) {
        for (int x = 4; x < client.right - 4; x += 31) {
            POINT point = {x, y};
            if (ChildWindowFromPointEx(window, point, CWP_SKIPINVISIBLE) != window) continue;
            const bool inPreview = PtInRect(&preview, point);
            ClientToScreen(window, &point);
            // The picture is indexed by screen coordinates, so points beyond its width or height
            // are skipped rather than read out of range.
            if (point.x >= picture.width || point.y >= picture.height) continue;
            const COLORREF shown = picture.At(point.x, point.y);
            if (inPreview) {
                ++previewChecked;
                previewMatching += shown == gDialogFrame.previewBackground;
            } else {
                ++checked;
                matching += shown == COLORREF(0x5C5C5C);
            }
        }
    }
    ASSERT_GT(checked, 20);
    // The preview's frame and group box captions cross a few of the sampled points.
    EXPECT_GT(matching * 10, checked * 9) << matching << " of " << checked;
    ASSERT_GT(previewChecked, 20);
    // The preview colour must differ from the panel colour, or the two tallies could not tell the
    // preview's frame from the rest of the dialog.
    EXPECT_NE(gDialogFrame.previewBackground, COLORREF(0x5C5C5C));
    EXPECT_GT(previewMatching * 10, previewChecked * 9)
        << previewMatching << " of " << previewChecked;
}

TEST_F(SkinnedDialog, ASkinnedSliderFollowsTheMouseOnlyWhileTheButtonIsHeld) {
    ASSERT_EQ(ApplySkin(2), 1);
    Repaint();
    const int32_t n = ReachableControl(CONTROL_SLIDER);
    ASSERT_GE(n, 0) << "a slider in view";
    ControlRecord& record = *UsedControlRecord(n);
    // Starting at the minimum gives the drag room to raise the value; low is read after the set so
    // it holds what the control really took.
    SetControlValue(n, record.min);
    RECT rect;
    GetWindowRect(record.window, &rect);
    const int y = (rect.top + rect.bottom) / 2;
    const int32_t low = record.value;

    const POINT start = {rect.left + 6, y};
    Mouse(MOUSEEVENTF_MOVE, start);
    Mouse(MOUSEEVENTF_LEFTDOWN, start);
    // Four moves with the button held, each a further eighth of the width; for a slider 200 pixels
    // wide the cursor goes to 31, 56, 81 and 106 pixels from the left.
    for (int step = 1; step <= 4; ++step)
        Mouse(MOUSEEVENTF_MOVE, {rect.left + 6 + step * (rect.right - rect.left) / 8, y});
    const int32_t dragged = record.value;
    EXPECT_NE(dragged, low) << "the thumb followed the held button";
    // The context's copy of the value must follow the record during the drag, not only after the
    // release.
    EXPECT_EQ(gContext.controlValues[n], dragged);
    Mouse(MOUSEEVENTF_LEFTUP, {rect.left + 6 + 4 * (rect.right - rect.left) / 8, y});
    // Moves after the release, towards the right end, must leave the value unchanged; a slider
    // still following the mouse would raise it.
    Mouse(MOUSEEVENTF_MOVE, {rect.right - 4, y});
    Mouse(MOUSEEVENTF_MOVE, {rect.right - 2, y});
    EXPECT_EQ(record.value, dragged) << "after the release the mouse moves alone";
    ShootOwnWindow(window, "skin_lightroom_sliders");
}

TEST_F(SkinnedDialog, ClickingASkinnedCheckBoxTogglesItsValue) {
    ASSERT_EQ(ApplySkin(5), 1);
    Repaint();
    const int32_t n = ReachableControl(CONTROL_CHECKBOX);
    ASSERT_GE(n, 0) << "a check box in view";
    const ControlRecord& record = *UsedControlRecord(n);
    if (record.style & 0x1000) GTEST_SKIP() << "a push-like check box";
    const int32_t before = record.value;
    const POINT centre = CentreOf(record.window);
    // Two clicks on the same centre: the first must flip the value and the second flip it back.
    for (int click = 1; click <= 2; ++click) {
        Mouse(MOUSEEVENTF_MOVE, centre);
        Mouse(MOUSEEVENTF_LEFTDOWN, centre);
        Mouse(MOUSEEVENTF_LEFTUP, centre);
        PumpMessages(10);
        // The value is set exactly when the initial state and the first click differ: starting at
        // 0, click 1 expects it set and click 2 expects it clear.
        EXPECT_EQ(record.value != 0, (before != 0) != (click == 1)) << "click " << click;
        EXPECT_EQ(gContext.controlValues[n], record.value);
        Sleep(600);  // apart, so that the second is no double click
    }
}

TEST_F(SkinnedDialog, SkinFileRoundTripsThroughTheControlsAndMakesTheMakersFolder) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The folder name carries the process id, so runs in separate processes never share a skin
    // file.
    std::snprintf(gAppData, sizeof gAppData, "%sgreyloom_skin_%lu", temp,
                  static_cast<unsigned long>(GetCurrentProcessId()));
    CreateDirectoryA(gAppData, nullptr);
    gSystem.appDataFolder = TestAppData;
    const std::string folder = std::string(gAppData) + "\\Quillmoor";
    const std::string path = folder + "\\skin.ini";
    // Any file and folder left from an earlier run are removed, so the first read finds no file
    // and the write must create the folder itself.
    DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());

    EXPECT_EQ(ReadSkinFile(CTL_SKIN, CTL_SKIN_COLOR), 0) << "no file yet";
    SetControlValue(CTL_SKIN, 8);
    SetControlValue(CTL_SKIN_COLOR, 0x3D3D3D);
    ASSERT_EQ(WriteSkinFile(CTL_SKIN, CTL_SKIN_COLOR), 1) << "the missing folder is made";
    // Both controls are zeroed so that the read, not leftover values, must bring back 8 and the
    // colour, which it also returns.
    SetControlValue(CTL_SKIN, 0);
    SetControlValue(CTL_SKIN_COLOR, 0);
    EXPECT_EQ(ReadSkinFile(CTL_SKIN, CTL_SKIN_COLOR), 0x3D3D3D);
    EXPECT_EQ(GetControlValue(CTL_SKIN), 8);
    EXPECT_EQ(GetControlValue(CTL_SKIN_COLOR), 0x3D3D3D);
    EXPECT_EQ(GetControlColor(CTL_SKIN_COLOR), 0x3D3D3D);

    {
        // An older form of the file is written in binary so its line ends stay exactly as given;
        // reading it moves its skin number up by one, from 6 to 7.
        std::ofstream old(path, std::ios::binary);
        old << "Skin1.0\r\n6\r\n255\r\n";
    }
    EXPECT_EQ(ReadSkinFile(CTL_SKIN, CTL_SKIN_COLOR), 255);
    EXPECT_EQ(GetControlValue(CTL_SKIN), 7) << "Elements Dark, after the inserted skin";

    // A save that fails leaves the file the user had.
    gSystem.moveFileEx = file_faults::FailingMove;
    SetControlValue(CTL_SKIN, 2);
    EXPECT_EQ(WriteSkinFile(CTL_SKIN, CTL_SKIN_COLOR), 0);
    // SystemCallsReset removes the failing move but also the app data lookup, which is why
    // TestAppData is installed again before reading.
    SystemCallsReset();
    gSystem.appDataFolder = TestAppData;
    EXPECT_EQ(ReadSkinFile(CTL_SKIN, CTL_SKIN_COLOR), 255);
    EXPECT_EQ(GetControlValue(CTL_SKIN), 7);
    // Removed in order, file, then the maker's folder, then the test's own folder, since
    // RemoveDirectoryA only removes empty folders.
    DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
    RemoveDirectoryA(gAppData);
}

TEST_F(SkinnedDialog, ArrowKeysStepASkinnedComboBoxThroughItsItems) {
    ASSERT_EQ(ApplySkin(3), 1);
    const ControlRecord& record = *UsedControlRecord(CTL_SKIN);
    ASSERT_EQ(WindowClassName(record.window), "Button");
    SetControlValue(CTL_SKIN, 0);
    // The combo's sheet is selected so its window is shown and can take the focus.
    SetControlValue(record.tab, record.sheet);  // the preferences' sheet
    PumpMessages();
    SetFocus(record.window);
    ASSERT_EQ(GetFocus(), record.window);
    // Builds a key-down message for the combo and hands it to the dialog's key handling directly,
    // without real input; the result tells whether the key was used.
    auto press = [&](WPARAM key) {
        MSG message = {record.window, WM_KEYDOWN, key, 0, 0, {0, 0}};
        return HandleDialogKey(message);
    };
    // Down goes from item 0 to 1, End to the last item, Down at the last item stays there, and
    // Home returns to 0.
    EXPECT_TRUE(press(VK_DOWN));
    EXPECT_EQ(record.value, 1);
    EXPECT_TRUE(press(VK_END));
    EXPECT_EQ(record.value, kSkinChoiceCount - 1) << "the last of the fifteen skins";
    EXPECT_TRUE(press(VK_DOWN));
    EXPECT_EQ(record.value, kSkinChoiceCount - 1) << "no step past the last item";
    EXPECT_TRUE(press(VK_HOME));
    EXPECT_EQ(record.value, 0);
}

TEST_F(SkinnedDialog, ASkinAppliedBeforeTheItemsKeepsThemInOrderAndItsCombosInPlace) {
    // As a dialog opens with a remembered skin: the skin comes first, then the language's items
    // and the layout for the dialog's size.
    const int32_t client[2] = {GetDialogClientWidth(), GetDialogClientHeight()};
    PlaceAnchoredControls(client[0], client[1]);
    const int32_t combos[] = {CTL_SPLIT_VIEW, CTL_ZOOM, CTL_PRESET_GROUP_FILTER};
    std::map<int32_t, int32_t> topBefore;
    for (int32_t n : combos) topBefore[n] = UsedControlRecord(n)->y;
    FillCategoryCombo(CTL_PRESET_GROUP_FILTER);
    std::vector<std::string> items;
    char text[256];
    // Reads items until GetControlItemText fails, which gives the list the later fill must
    // reproduce in the same order.
    for (int32_t i = 0; GetControlItemText(CTL_PRESET_GROUP_FILTER, i, text, sizeof text); ++i)
        items.push_back(text);
    ASSERT_GT(items.size(), 3u);

    ASSERT_EQ(ApplySkin(3), 1);
    // Emptied before the second fill, so items doubled or missing after the skin show up in the
    // count check below.
    SetControlText(CTL_PRESET_GROUP_FILTER, "");
    FillCategoryCombo(CTL_PRESET_GROUP_FILTER);
    PlaceAnchoredControls(client[0], client[1]);

    EXPECT_EQ(GetControlItemCount(CTL_PRESET_GROUP_FILTER), int32_t(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        ASSERT_TRUE(GetControlItemText(CTL_PRESET_GROUP_FILTER, int32_t(i), text, sizeof text));
        EXPECT_EQ(text, items[i]) << "item " << i;
    }
    std::string first;
    // The first line of the control's whole text is what the skinned combo shows for value 0, so
    // it must equal the first item.
    TextLine(ControlWholeText(CTL_PRESET_GROUP_FILTER).c_str(), 0, &first);
    EXPECT_EQ(first, items[0]) << "the skin paints the first line for the value 0";

    RECT area;
    GetClientRect(window, &area);
    for (int32_t n : combos) {
        SCOPED_TRACE(n);
        const ControlRecord& record = *UsedControlRecord(n);
        EXPECT_EQ(record.y, topBefore[n]) << "the top stays where it was";
        RECT rect;
        ASSERT_TRUE(GetWindowRect(record.window, &rect));
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_LE(rect.bottom, area.bottom) << "inside the dialog";
        // Each skinned combo takes the skin's combo height while its top stays where the layout
        // put it before the skin.
        EXPECT_EQ(rect.bottom - rect.top, gSkinStyle.comboHeight);
    }
    Repaint();
    ShootOwnWindow(window, "skin_combos_after_items");
}

// The skin's font as a selected tab draws it.
HFONT BoldOf(HFONT font) {
    LOGFONTA description = {};
    GetObjectA(font, sizeof description, &description);
    description.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&description);
}

TEST_F(SkinnedDialog, EveryCaptionOfATabStripOrMenuBarHasItsOwnRoomInEverySkinAndLanguage) {
    const std::vector<int32_t> strips = ControlsOf({CONTROL_TAB, CONTROL_TOOLBAR});
    ASSERT_GE(strips.size(), 4u) << "the menu bar and the main, side and preview tabs";
    // Goes through the named skins in order from choice 2, each applied over the one before;
    // choice 1 is left out because it replaces only the sliders.
    for (int32_t choice = 2; choice < kSkinChoiceCount; ++choice) {
        ASSERT_EQ(ApplySkin(choice), 1);
        HFONT bold = BoldOf(FontSlot(30));
        // Both languages are loaded in turn under each skin, since captions of different lengths
        // need different item widths.
        for (int32_t language : {0, 1}) {
            LoadLanguage(language, ARRAY_TEXTS, ARRAY_SHORT_TEXTS, ARRAY_LANGUAGE_RAW,
                         CTL_PREVIEW_TAB, kLanguageLastTextId, kLanguageLastShortTextId);
            PumpMessages(1);
            for (int32_t n : strips) {
                SCOPED_TRACE("skin item " + std::to_string(choice) + ", language " +
                             std::to_string(language) + ", control " + std::to_string(n));
                const ControlRecord& record = *UsedControlRecord(n);
                const bool tab = record.controlClass == CONTROL_TAB;
                // A tab's captions are drawn on its strip window, a toolbar's on its own window;
                // strips that are missing or hidden are skipped.
                HWND strip = tab ? record.editWindow : record.window;
                if (!strip || !IsWindowVisible(strip)) continue;
                std::vector<std::string> captions;
                std::string line;
                for (int32_t i = 0; TextLine(ControlWholeText(n).c_str(), i, &line); ++i)
                    captions.push_back(ExpandText(line.c_str()));
                const std::vector<int32_t> widths = SkinStripItemWidths(n);
                ASSERT_EQ(widths.size(), captions.size());
                RECT stripRect;
                GetWindowRect(strip, &stripRect);
                int32_t left = 0;
                for (size_t i = 0; i < captions.size(); ++i) {
                    const int32_t caption =
                        MeasureSkinText(captions[i].c_str(), tab ? bold : FontSlot(30), 0);
                    // Each item must be at least 2 pixels wider than its caption, measured in bold
                    // for tabs, as a selected tab draws it.
                    EXPECT_GE(widths[i], caption + 2) << '"' << captions[i] << '"';
                    // The mouse over the middle of the item finds that item.
                    SetCursorPos(stripRect.left + left + widths[i] / 2, stripRect.top + 6);
                    EXPECT_EQ(tab ? GetTabAtMouse(n) : GetToolbarButtonAtMouse(n), int32_t(i))
                        << '"' << captions[i] << '"';
                    left += widths[i];
                }
                EXPECT_LE(left, stripRect.right - stripRect.left) << "the items stay in the strip";
            }
            // Pictures are saved only for three skins, in both languages, to keep the run short.
            if (choice == 3 || choice == 7 || choice == 12) {
                Repaint();
                ShootOwnWindow(window, "skin_strips_" + std::to_string(choice) +
                                           (language ? "_german" : "_english"));
            }
        }
        DeleteObject(bold);
    }
}

TEST_F(SkinnedDialog, ARaisedFrameLiesInsideItsRectangleWithItsEdgeLinesWhereTheSkinPutsThem) {
    // The frame's rectangle ends one pixel before the button's right and bottom edges, as every
    // rectangle does; the edge lines lie outside it (the outline) or inside it (a flat bottom).
    struct Case {
        int32_t choice;
        const char* name;
    };
    // Two skins, one drawing an outline around the frame and one with a flat bottom edge, so both
    // branches of the edge checks run.
    for (const Case& c : {Case{6, "elements_light"}, Case{13, "aero_light"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ApplySkin(c.choice), 1);
        const SkinStyle& s = gSkinStyle;
        HWND ok = UsedControlRecord(CTL_OK)->window;
        // Away from the focus and the mouse: the face keeps its own colours.
        SetFocus(window);
        SetCursorPos(0, 0);
        Repaint();
        const ScreenPicture picture = ShootOwnWindow(window, std::string("skin_frame_") + c.name);
        ASSERT_FALSE(picture.pixels.empty());
        RECT rect;
        GetWindowRect(ok, &rect);
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        // at reads the picture relative to OK's top-left corner; shows allows a difference of up
        // to 2 against the expected colour.
        const auto at = [&](int x, int y) { return picture.At(rect.left + x, rect.top + y); };
        const auto shows = [](COLORREF seen, int32_t expected) {
            return ColourNear(seen, COLORREF(expected), 2);
        };
        // The outline is derived from the colour around the button and the flat edge from the
        // sheet colour, each moved by the skin's outline offset; the highlight is the face colour
        // moved by the highlight offset.
        const int32_t back = s.panelColor;  // OK lies on no sheet
        const int32_t outline = AddColorOffset(back, s.outlineOffset);
        const int32_t inner = AddColorOffset(s.sheetColor, s.outlineOffset);
        const int32_t light = AddColorOffset(s.faceColor, s.highlightOffset);
        const int x = w / 2, y = h / 2;
        EXPECT_TRUE(shows(at(x, 1), light)) << "highlight " << std::hex << at(x, 1);
        if (s.sideEdges) {
            EXPECT_TRUE(shows(at(1, y), light)) << std::hex << at(1, y);
        }
        // The shadow lies on the first column and row and on the second-to-last ones, w - 2 and h
        // - 2, because the frame's rectangle ends one pixel before the button's edges.
        EXPECT_TRUE(shows(at(0, y), s.shadowColor)) << std::hex << at(0, y);
        EXPECT_TRUE(shows(at(x, 0), s.shadowColor)) << std::hex << at(x, 0);
        EXPECT_TRUE(shows(at(w - 2, y), s.shadowColor))
            << "right edge " << std::hex << at(w - 2, y);
        EXPECT_TRUE(shows(at(x, h - 2), s.shadowColor)) << "bottom " << std::hex << at(x, h - 2);
        // With a flat bottom the line just inside the shadow takes the inner colour and the last
        // row and column show the background; otherwise the last row and column carry the outline.
        if (s.flatBottomEdge) {
            EXPECT_TRUE(shows(at(x, h - 3), inner)) << "flat bottom " << std::hex << at(x, h - 3);
            EXPECT_TRUE(shows(at(w - 3, y), inner)) << "flat right " << std::hex << at(w - 3, y);
            EXPECT_TRUE(shows(at(x, h - 1), back)) << std::hex << at(x, h - 1);
            EXPECT_TRUE(shows(at(w - 1, y), back)) << std::hex << at(w - 1, y);
        } else {
            EXPECT_TRUE(shows(at(x, h - 1), outline)) << "outline " << std::hex << at(x, h - 1);
            EXPECT_TRUE(shows(at(w - 1, y), outline)) << "outline " << std::hex << at(w - 1, y);
        }
    }
}
