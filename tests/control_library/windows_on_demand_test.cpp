// Controls on sheets not seen when the dialog opens get their windows when the sheet is first
// shown: they show then exactly what the effect gave them before, sit in the tab and z-order
// of their creation (radio groups included), and take the same places as controls made at once.

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "tests/control_library/library_test_bed.h"

namespace {
constexpr int32_t kTab = 60;
constexpr int32_t kSlider = 61, kCombo = 62, kCheck = 63, kText = 64, kButton = 65,
                  kInsertedCombo = 66;
// The control numbers appear in window ids as offsets: the control's own window is 2000 + n (as
// `Item(n + 2000)` and `ControlsInZOrder` use it), its value box is 5000 + n and its label is 6000
// + n.
constexpr int kLabelIdBase = 6000, kEditIdBase = 5000;

// The tab's sheet chosen by a real click on its item, as a user opens it.
void OpenSheetByClick(Driver& driver, int32_t tab, int sheet) {
    // The click is real mouse input, so the dialog must be in front first, or the click could land
    // on another window.
    SetForegroundWindow(driver.dialog);
    WaitFor([&] { return GetForegroundWindow() == driver.dialog; });
    HWND window = driver.ControlWindow(tab);
    RECT item = {};
    // `TCM_GETITEMRECT` gives the item's rectangle in the tab's client coordinates. Its centre is
    // then mapped to screen coordinates for `ClickAt`; for example, an item spanning 10..70 by
    // 2..20 is clicked at 40,11.
    SendMessageA(window, TCM_GETITEMRECT, WPARAM(sheet), LPARAM(&item));
    POINT point = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(window, &point);
    ClickAt(point);
    // Waiting on the library's record of the tab, rather than the tab window, proves that the
    // library itself took the new sheet.
    driver.Check(WaitFor([&] { return gBed.api->record(tab)->value == sheet; }, 20000),
                 "the click opened sheet " + std::to_string(sheet));
    // The click's reactions ran once the dialog's thread takes work from its timer again.
    OnDialogThread([] {});
}

// The control numbers of the dialog's children in z-order (companions count as their control).
std::vector<int32_t> ControlsInZOrder(HWND dialog) {
    std::vector<int32_t> order;
    // `GW_CHILD` then `GW_HWNDNEXT` walks the children from the top of the z-order down.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        int32_t n = -1;
        // Each 400-wide id range maps a window back to its control number. Windows outside all
        // three ranges keep -1 and are dropped.
        if (id >= kLabelIdBase && id < kLabelIdBase + 400)
            n = id - kLabelIdBase;
        else if (id >= kEditIdBase && id < kEditIdBase + 400)
            n = id - kEditIdBase;
        else if (id >= 2000 && id < 2400)
            n = id - 2000;
        // A control's label, value box and window fold into one entry only when they sit next to
        // each other. For example, the windows 6061, 5061, 2061, 2062 give [61, 62].
        if (n >= 0 && (order.empty() || order.back() != n)) order.push_back(n);
    }
    return order;
}

// Each index is overwritten on every match, so the last place of each number counts. The result is
// false when either number is missing or when both share a place.
bool ComesBefore(const std::vector<int32_t>& order, int32_t first, int32_t second) {
    int32_t seenFirst = -1, seenSecond = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == first) seenFirst = int32_t(i);
        if (order[i] == second) seenSecond = int32_t(i);
    }
    return seenFirst >= 0 && seenSecond > seenFirst;
}

RECT ClientRectOf(HWND dialog, HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    // `GetWindowRect` gives screen coordinates. With a null source, `MapWindowPoints` turns the
    // rectangle's two corners into the dialog's client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
}  // namespace

TEST(ControlWindowsOnDemand, AControlOnAnUnseenSheetShowsWhatTheEffectGaveIt) {
    auto session = OpenLibraryPlugin();
    // Neither lambda captures anything, so the build step hands what it saw to the driver step
    // through these statics. The -2 starting answers differ from both 0 and `CB_ERR`, so an insert
    // that never ran is caught.
    static int32_t countBefore = -1, pixelLeft = -1, pixelWidth = -1, insertAnswer = -2,
                   refusedAnswer = -2;
    static char itemBefore[16] = "";
    TestScript script;
    script.build = [](const ScriptedPluginApi& api) {
        const LibraryApi& lib = Lib();
        // The newline splits the tab's text into two items, giving sheet 0 ("Seen") and sheet 1
        // ("Later").
        api.createControl(kTab, CONTROL_TAB, "Seen\nLater", 5, 5, 220, 110, 0, 0, 0, -1);
        api.createControl(kSlider, CONTROL_SLIDER, "Amount", 50, 25, 80, 8, 0, 0, 0, -1);
        api.setControlRange(kSlider, 0, 200);
        api.setControlValue(kSlider, 150);
        api.createControl(kCombo, CONTROL_COMBOBOX, "Alpha\nBeta", 50, 40, 80, 60, 0, 0, 0, -1);
        api.createControl(kCheck, CONTROL_CHECKBOX, "Check", 50, 55, 80, 10, 0, 0, 0, -1);
        api.setControlValue(kCheck, 1);
        api.setControlState(kCheck, CTLSTATE_VISIBLE);  // shown but disabled
        api.createControl(kText, CONTROL_TEXT, "Old", 50, 70, 80, 10, 0, 0, 0, -1);
        api.createControl(kButton, CONTROL_PUSHBUTTON, "Press", 50, 85, 50, 14, 0, 0, 0, -1);
        api.setControlToolTip(kButton, "Presses", 0);
        api.createControl(kInsertedCombo, CONTROL_COMBOBOX, "One\nTwo", 140, 40, 60, 60, 0, 0, 0,
                          -1);
        // Every control goes on sheet 1, the sheet that is not chosen when the dialog opens.
        for (int32_t n : {kSlider, kCombo, kCheck, kText, kButton, kInsertedCombo})
            api.setControlTab(n, kTab, 1);
        // The value is set before the inserts, so the test sees whether it keeps its index once an
        // item lands above it.
        api.setControlValue(kInsertedCombo, 1);
        // After this insert the combo holds three items. Index 4 in the next call is then past the
        // allowed 0..3, and that insert must fail as the real window would fail it.
        insertAnswer = lib.insertControlItem(kInsertedCombo, 0, "Zero");
        refusedAnswer = lib.insertControlItem(kInsertedCombo, 4, "Past the end");
        // Filled after they were put on the unseen sheet, as the session start and the
        // languages do.
        lib.setControlColor(kText, RGB(200, 220, 240));
        // Text and items change only after the controls were moved to the unseen sheet. The window
        // made later must show these latest values.
        api.setControlText(kText, "New text");
        api.setControlText(kCombo, "Alpha\nBeta\nGamma");
        api.setControlValue(kCombo, 2);
        // Both reads happen before any window exists, so the library must answer them from its own
        // records: three items after the new text, with "Beta" at index 1.
        countBefore = lib.getControlItemCount(kCombo);
        lib.getControlItemText(kCombo, 1, itemBefore, sizeof itemBefore);
        // Below, coordinate 0 is compared with the window's left edge and coordinate 2 with its
        // width.
        pixelLeft = lib.getControlPixelCoord(kSlider, 0);
        pixelWidth = lib.getControlPixelCoord(kSlider, 2);
        // Sheet 0 is chosen last, so every control on sheet 1 stays without a window when the
        // dialog opens.
        api.setControlValue(kTab, 0);
    };
    RunWithDriver(*session, script, [](Driver& driver) {
        driver.Check(countBefore == 3 && std::string(itemBefore) == "Beta",
                     "the items of a combo box not made yet are counted and read");
        driver.Check(pixelLeft == gBed.api->dialogUnitsToPixelsX(50) &&
                         pixelWidth == gBed.api->dialogUnitsToPixelsX(80),
                     "a control not made yet reports the place it will take");
        for (int32_t n : {kSlider, kCombo, kCheck, kText, kButton, kInsertedCombo})
            driver.Check(driver.Item(n + 2000) == nullptr,
                         "no window yet on the unseen sheet: " + std::to_string(n));

        OpenSheetByClick(driver, kTab, 1);
        HWND slider = driver.ControlWindow(kSlider);
        int low = -1, high = -1;
        // The slider's window is read as a scroll bar control, through `SB_CTL`.
        GetScrollRange(slider, SB_CTL, &low, &high);
        driver.Check(low == 0 && high == 200, "the slider's range");
        driver.Check(GetScrollPos(slider, SB_CTL) == 150, "the slider's thumb");
        driver.Check(WindowText(driver.Item(kSlider + kEditIdBase)) == "150", "the value box");
        driver.Check(WindowText(driver.Item(kSlider + kLabelIdBase)) == "Amount", "the label");
        HWND combo = driver.ControlWindow(kCombo);
        char item[16] = "";
        // Index 2 is the "Gamma" item that was added after the control was placed; it fits the
        // 16-byte buffer.
        driver.SendTo(combo, CB_GETLBTEXT, 2, LPARAM(item));
        driver.Check(driver.SendTo(combo, CB_GETCOUNT) == 3 && std::string(item) == "Gamma",
                     "the combo box's items");
        driver.Check(driver.SendTo(combo, CB_GETCURSEL) == 2, "the combo box's choice");
        HWND inserted = driver.ControlWindow(kInsertedCombo);
        driver.SendTo(inserted, CB_GETLBTEXT, 0, LPARAM(item));
        driver.Check(insertAnswer == 0 && refusedAnswer == CB_ERR,
                     "inserts are answered as the window answers them");
        // As a window made at once: the selection moves down with the item inserted above
        // it, the value keeps its index.
        driver.Check(driver.SendTo(inserted, CB_GETCOUNT) == 3 && std::string(item) == "Zero" &&
                         driver.SendTo(inserted, CB_GETCURSEL) == 2 &&
                         gBed.api->record(kInsertedCombo)->value == 1 && IsWindowVisible(inserted),
                     "an item inserted before the sheet was seen is kept");
        HWND check = driver.ControlWindow(kCheck);
        driver.Check(driver.SendTo(check, BM_GETCHECK) == BST_CHECKED, "the check mark");
        driver.Check(IsWindowVisible(check) && !IsWindowEnabled(check), "shown and disabled");
        driver.Check(WindowText(driver.ControlWindow(kText)) == "New text", "the later text");
        for (int32_t n : {kSlider, kCombo, kText, kButton})
            driver.Check(IsWindowVisible(driver.ControlWindow(n)) &&
                             IsWindowEnabled(driver.ControlWindow(n)),
                         "shown and enabled: " + std::to_string(n));
        // The place reported before the window existed must match where the window actually
        // appears.
        const RECT place = ClientRectOf(driver.dialog, slider);
        driver.Check(place.left == pixelLeft && place.right - place.left == pixelWidth,
                     "the slider took the place it reported");

        // The tooltip reached the window made later.
        char tip[64] = "";
        TOOLINFOA tool = {};
        // The tool is looked up by owner and `uId`. Here `uId` is the button's window handle, so
        // the tip is found only if it was attached to the window made later.
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.hwnd = driver.dialog;
        tool.uId = reinterpret_cast<UINT_PTR>(driver.ControlWindow(kButton));
        tool.lpszText = tip;
        // `TTM_GETTEXTA` copies the tool's text into `lpszText`, limited to the buffer size passed
        // as `wParam`.
        driver.SendTo(gBed.api->dialogState->toolTip, TTM_GETTEXTA, sizeof tip, LPARAM(&tool));
        driver.Check(std::string(tip) == "Presses", "the tooltip: " + std::string(tip));
        // The pixel one step inside the text window's corner is sampled, to read the background
        // rather than the glyphs.
        const COLORREF colour = PixelOf(driver.ControlWindow(kText), 1, 1);
        driver.Check(colour == RGB(200, 220, 240), "the text's background colour");
        KeepWindowPicture(driver.dialog, "windows_on_demand_sheet");
        driver.End(IDOK);
    });
}

// The pen's press-and-hold would turn a held stroke on the preview or a panel into a right
// click: it is off on the preview and on every control window, made at once or later.
TEST(ControlWindowsOnDemand, PenGesturesAreOffOnThePreviewAndEveryControlWindow) {
    auto session = OpenLibraryPlugin();
    TestScript script;
    script.build = [](const ScriptedPluginApi& api) {
        api.registerFrameControls();
        api.createControl(kTab, CONTROL_TAB, "Seen\nLater", 5, 5, 220, 110, 0, 0, 0, -1);
        api.createControl(kSlider, CONTROL_SLIDER, "Amount", 50, 25, 80, 8, 0, 0, 0, -1);
        // The owner-drawn colour button on sheet 1 is the panel that gets its window only when
        // that sheet opens.
        api.createControl(kButton, CONTROL_COLORBUTTON, "", 50, 45, 40, 40, BS_OWNERDRAW, 0, 0, -1);
        api.setControlTab(kSlider, kTab, 0);
        api.setControlTab(kButton, kTab, 1);
        api.setControlValue(kTab, 0);
    };
    RunWithDriver(*session, script, [](Driver& driver) {
        // A null window fails this check, so a control that has no window yet cannot pass as
        // pen-off.
        const auto penOff = [](HWND window) {
            return window &&
                   GetPropA(window, "MicrosoftTabletPenServiceProperty") == HANDLE(intptr_t(17));
        };
        driver.Check(penOff(driver.Item(101)), "the preview");
        driver.Check(penOff(driver.ControlWindow(kTab)), "the tab made at once");
        driver.Check(penOff(driver.ControlWindow(kSlider)), "the slider made at once");
        // Before the sheet is opened the panel has no window, so the later check really covers a
        // window made on demand.
        driver.Check(driver.Item(kButton + 2000) == nullptr, "the panel waits for its sheet");
        OpenSheetByClick(driver, kTab, 1);
        driver.Check(penOff(driver.ControlWindow(kButton)), "the panel made later");
        driver.End(IDOK);
    });
}

TEST(ControlWindowsOnDemand, TabOrderAndRadioGroupsFollowTheCreationOrder) {
    auto session = OpenLibraryPlugin();
    TestScript script;
    script.build = [](const ScriptedPluginApi& api) {
        api.createControl(70, CONTROL_TAB, "Seen\nLater", 5, 5, 220, 120, 0, 0, 0, -1);
        // In creation order: radio buttons (made at once) among controls made later.
        api.createControl(71, CONTROL_RADIOBUTTON, "One", 20, 25, 60, 10, WS_GROUP, 0, 0, -1);
        api.createControl(72, CONTROL_CHECKBOX, "Between", 20, 37, 60, 10, 0, 0, 0, -1);
        api.createControl(73, CONTROL_RADIOBUTTON, "Two", 20, 49, 60, 10, 0, 0, 0, -1);
        api.createControl(74, CONTROL_SLIDER, "Slide", 60, 61, 60, 8, 0, 0, 0, -1);
        api.createControl(75, CONTROL_RADIOBUTTON, "Three", 20, 73, 60, 10, 0, 0, 0, -1);
        api.createControl(76, CONTROL_PUSHBUTTON, "Next group", 20, 85, 60, 14, WS_GROUP, 0, 0, -1);
        api.createControl(77, CONTROL_RADIOBUTTON, "Other", 20, 102, 60, 10, 0, 0, 0, -1);
        for (int32_t n = 71; n <= 77; ++n) api.setControlTab(n, 70, 1);
        // Both groups start with a choice, so the test can show that choosing 75 clears 71 but
        // leaves 77 alone.
        api.setControlValue(71, 1);
        api.setControlValue(77, 1);
        api.setControlValue(70, 0);
    };
    RunWithDriver(*session, script, [](Driver& driver) {
        OpenSheetByClick(driver, 70, 1);
        const std::vector<int32_t> order = ControlsInZOrder(driver.dialog);
        // Each neighbouring pair from 71/72 up to 76/77 is checked, six pairs in all, so the whole
        // creation order is tested.
        for (int32_t n = 71; n < 77; ++n)
            driver.Check(ComesBefore(order, n, n + 1),
                         "z-order follows creation: " + std::to_string(n));
        // A radio button chosen clears the others of its group, across the controls made
        // later, and none of the next group.
        OnDialogThread([] { gBed.api->setControlValue(75, 1); });
        driver.Check(driver.SendTo(driver.ControlWindow(71), BM_GETCHECK) == BST_UNCHECKED &&
                         gBed.api->record(71)->value == 0,
                     "the first of the group was cleared");
        driver.Check(driver.SendTo(driver.ControlWindow(75), BM_GETCHECK) == BST_CHECKED,
                     "the chosen one is checked");
        driver.Check(driver.SendTo(driver.ControlWindow(77), BM_GETCHECK) == BST_CHECKED,
                     "the next group keeps its choice");
        // The tab key walks in creation order: from the check box past the radio group to the
        // slider's own window.
        HWND next = GetNextDlgTabItem(driver.dialog, driver.ControlWindow(72), FALSE);
        // Either the next radio (2073) or the slider's window (2074) is accepted. The check only
        // requires that the tab key moves forward past the check box in creation order.
        driver.Check(GetDlgCtrlID(next) == 2073 || GetDlgCtrlID(next) == 2074,
                     "the tab key goes on from the check box to the controls after it: " +
                         std::to_string(GetDlgCtrlID(next)));
        driver.End(IDOK);
    });
}

TEST(ControlWindowsOnDemand, ALaterSheetTakesTheLayoutOfControlsMadeAtOnce) {
    auto session = OpenLibraryPlugin();
    // The same controls twice: on a sheet not seen at the start (made when opened), and made
    // after the dialog was shown (windows at once), 120 dialog units lower.
    static const auto makeSet = [](const ScriptedPluginApi& api, int32_t base, int32_t top) {
        api.createControl(base, CONTROL_TAB, "Seen\nLater", 5, top, 230, 110, 0, 0, 0, -1);
        api.createControl(base + 1, CONTROL_SLIDER, "Brightness", 60, top + 22, 90, 8, 0, 0, 0, -1);
        api.createControl(base + 2, CONTROL_COMBOBOX, "Soft\nHard", 60, top + 36, 90, 60, 0, 0, 0,
                          -1);
        api.createControl(base + 3, CONTROL_CHECKBOX, "Keep tones", 60, top + 52, 90, 10, 0, 0, 0,
                          -1);
        api.createControl(base + 4, CONTROL_GROUPBOX, "Group", 15, top + 66, 200, 36, 0, 0, 0, -1);
        api.createControl(base + 5, CONTROL_TEXT, "A note", 25, top + 80, 90, 10, 0, 0, 0, -1);
        api.createControl(base + 6, CONTROL_PUSHBUTTON, "Press", 150, top + 78, 50, 14, 0, 0, 0,
                          -1);
        // Both sets put their controls on sheet 1 and show sheet 0. Only the set made during the
        // build waits for the sheet to open before getting windows.
        for (int32_t n = base + 1; n <= base + 6; ++n) api.setControlTab(n, base, 1);
        api.setControlValue(base + 1, 40);
        api.setControlValue(base + 2, 1);
        api.setControlValue(base, 0);
    };
    TestScript script;
    script.build = [](const ScriptedPluginApi& api) { makeSet(api, 100, 5); };
    RunWithDriver(*session, script, [](Driver& driver) {
        // This set is made after the dialog is shown, so its windows must exist at once even
        // though they sit on an unchosen sheet; id 2121 is its slider.
        OnDialogThread([] { makeSet(*gBed.api, 120, 125); });
        driver.Check(driver.Item(2121) != nullptr, "made at once after the show");
        OpenSheetByClick(driver, 100, 1);
        // Showing sheet 1 of the second tab makes both sets visible for the comparison of place,
        // visibility and text.
        OnDialogThread([] { gBed.api->setControlValue(120, 1); });
        // The shift is taken as the difference of the two converted tops, so it matches how each
        // tab's own top was turned into pixels.
        const int dy = gBed.api->dialogUnitsToPixelsY(125) - gBed.api->dialogUnitsToPixelsY(5);
        for (int32_t k = 1; k <= 6; ++k) {
            // For each control this compares its own window, its value box and its label.
            for (int base : {2000, kEditIdBase, kLabelIdBase}) {
                HWND later = driver.Item(base + 100 + k), atOnce = driver.Item(base + 120 + k);
                // A window kind that neither set has, such as a value box on a check box, is
                // skipped.
                if (!later && !atOnce) continue;
                const std::string what = std::to_string(base + k);
                // `Check` returns whether it passed. A missing window skips the comparisons that
                // would otherwise read a null handle.
                if (!driver.Check(later && atOnce, "both have the window " + what)) continue;
                RECT a = ClientRectOf(driver.dialog, later),
                     b = ClientRectOf(driver.dialog, atOnce);
                // An empty label has no size wherever it lies.
                if (IsRectEmpty(&a) || IsRectEmpty(&b)) {
                    driver.Check(IsRectEmpty(&a) && IsRectEmpty(&b), "both empty: " + what);
                    continue;
                }
                // The earlier set is moved down by the shift, so matching windows must then have
                // equal rectangles.
                OffsetRect(&a, 0, dy);
                driver.Check(EqualRect(&a, &b) != 0,
                             "the same place: " + what + " " + std::to_string(a.left) + "," +
                                 std::to_string(a.top) + "," + std::to_string(a.right) + "," +
                                 std::to_string(a.bottom) + " and " + std::to_string(b.left) + "," +
                                 std::to_string(b.top) + "," + std::to_string(b.right) + "," +
                                 std::to_string(b.bottom));
                driver.Check(IsWindowVisible(later) && IsWindowVisible(atOnce), "shown: " + what);
                driver.Check(WindowText(later) == WindowText(atOnce), "the same text: " + what);
            }
        }
        KeepWindowPicture(driver.dialog, "windows_on_demand_layout");
        driver.End(IDOK);
    });
}
