// The effect dialog in a real window: it stands with OK and Cancel, the keyboard confirms and
// cancels, OK on untouched controls renders what the control table's values render, and the
// sheets opened after the start stand where they are laid out while shown.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dialog/control_record.h"
#include "effect/builtin_presets.h"
#include "effect/control_ids.h"
#include "effect/control_table.h"
#include "effect/effect_pages.h"
#include "effect/preset_groups.h"
#include "effect/preset_lists.h"
#include "tests/common/control_texts.h"
#include "tests/common/real_input.h"
#include "tests/common/screen_capture.h"
#include "tests/common/test_files.h"
#include "tests/effect_dialog/effect_dialog_bed.h"
#include "tests/effect_dialog/shown_texts.h"

namespace {
bool IsZoomButton(HWND window) {
    const int id = GetDlgCtrlID(window);
    return id == ITEM_ZOOM_IN || id == ITEM_ZOOM_OUT || id == CTL_ZOOM_IN + kControlWindowIdBase ||
           id == CTL_ZOOM_OUT + kControlWindowIdBase;
}

// The settings the dialog gives its controls when it builds them.
void TableValues(int32_t (&values)[kSettingsControlCount]) {
    for (int32_t n = 0; n < kSettingsControlCount; ++n) values[n] = ControlTableStartValue(n);
}

// A remembered dialog state of the given size that chose German.
void RememberGermanDialog(int32_t width, int32_t height) {
    CreateDirectoryA(MakerFolderPath().c_str(), nullptr);
    CreateDirectoryA(DataFilePath("").c_str(), nullptr);
    std::string text = "Greyloom2.0\n" + std::to_string(width) + "\n" + std::to_string(height) +
                       "\n0\n0\n0\nNone\n0\n0\n0\n0\n0\n0\n";
    for (int32_t n = 310; n < 400; ++n)
        text += std::to_string(n == CTL_LANGUAGE ? 1 : ControlTableStartValue(n)) + "\n";
    text += "22\n";
    for (int i = 0; i < 22; ++i) text += "0\n";
    ASSERT_TRUE(WriteFileText(DataFilePath("Greyloomdialog.ini"), text));
}

// Every pixel grey: the effect's black-and-white rendering, not a single channel.
bool IsGrey(const HostImage& image) {
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.at(x, y, 0) != image.at(x, y, 1) || image.at(x, y, 1) != image.at(x, y, 2))
                return false;
    return true;
}
}  // namespace

TEST(EffectDialog, StandsWithOkAndCancelAndTheFocusOffTheZoomButtons) {
    auto session = OpenEffectPlugin();
    const int16_t result = RunEffectDialog(*session, [](Driver& driver) {
        for (int32_t n : {CTL_OK, CTL_CANCEL}) {
            HWND button = driver.ControlWindow(n);
            driver.Check(button && IsWindowVisible(button), "button " + std::to_string(n));
        }
        HWND focus = FocusedWindow(driver.dialog);
        driver.Check(focus != nullptr, "a control has the focus");
        driver.Check(!IsZoomButton(focus), "the focus is not on a zoom button");
        // Without a dialog-state file (a first start) the dialog opens maximised.
        driver.Check(IsZoomed(driver.dialog), "the first dialog opens maximised");
        ShowDialogAs(driver, SW_RESTORE);
        ShootDialog(driver, "effect_dialog_en_default");
        ShowDialogAs(driver, SW_MAXIMIZE);
        driver.Check(IsZoomed(driver.dialog), "the dialog maximised");
        ShootDialog(driver, "effect_dialog_en_maximised");
        ShowDialogAs(driver, SW_RESTORE);
        PressKey(driver.dialog, VK_ESCAPE);
    });
    EXPECT_EQ(result, HOST_USER_CANCELLED);
    EXPECT_TRUE(SameImage(session->output, session->source)) << "Escape leaves the image";
}

TEST(EffectDialog, GermanDialogAtItsRememberedSizeAndMaximised) {
    RememberGermanDialog(1000, 700);
    auto session = OpenEffectPlugin(120, 80, false);
    const int16_t result = RunEffectDialog(*session, [](Driver& driver) {
        driver.Check(!IsZoomed(driver.dialog), "a remembered size opens as that size");
        char text[64] = "";
        GetWindowTextA(driver.ControlWindow(CTL_CANCEL), text, sizeof text);
        driver.Check(std::string(text) != "Cancel", "the buttons speak German");
        ShootDialog(driver, "effect_dialog_de_default");
        ShowDialogAs(driver, SW_MAXIMIZE);
        ShootDialog(driver, "effect_dialog_de_maximised");
        ShowDialogAs(driver, SW_RESTORE);
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(result, HOST_USER_CANCELLED);
}

TEST(EffectDialog, EnterOnUntouchedControlsRendersTheTableValues) {
    auto reference = OpenEffectPlugin();
    int32_t values[kSettingsControlCount];
    TableValues(values);
    ASSERT_EQ(RunWithoutDialog(*reference, values), 0);
    ASSERT_TRUE(IsGrey(reference->output));

    // A first start has no settings files: Enter writes both, as the OK button does.
    auto session = OpenEffectPlugin();
    const int16_t result =
        RunEffectDialog(*session, [](Driver& driver) { PressKey(driver.dialog, VK_RETURN); });
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(IsGrey(session->output));
    EXPECT_TRUE(SameImage(session->output, reference->output));
    for (const char* name : {"Greyloom.ini", "Greyloomdialog.ini"})
        EXPECT_NE(GetFileAttributesA(DataFilePath(name).c_str()), INVALID_FILE_ATTRIBUTES)
            << name << " written by Enter";
}

namespace {
using WindowPlaces = std::map<int, RECT>;

// The visible windows of the dialog's controls (their value boxes and labels among them) by
// window id, in client coordinates.
WindowPlaces VisibleControlPlaces(HWND dialog) {
    WindowPlaces places;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || GetDlgCtrlID(child) < kControlWindowIdBase) continue;
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        places[GetDlgCtrlID(child)] = rect;
    }
    return places;
}

// The first window whose place differs between the two, or "" when none does.
std::string FirstMoved(const WindowPlaces& expected, const WindowPlaces& actual) {
    for (const auto& [id, rect] : expected) {
        const auto found = actual.find(id);
        if (found == actual.end()) return "window " + std::to_string(id) + " is not shown";
        const RECT& other = found->second;
        if (!EqualRect(&rect, &other))
            return "window " + std::to_string(id) + " at " + std::to_string(other.left) + "," +
                   std::to_string(other.top) + " " + std::to_string(other.right - other.left) +
                   "x" + std::to_string(other.bottom - other.top) + ", laid out at " +
                   std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                   std::to_string(rect.right - rect.left) + "x" +
                   std::to_string(rect.bottom - rect.top);
    }
    return actual.size() == expected.size() ? "" : "other windows are shown";
}

// The tab's own notice of a changed sheet, as a click on the item sends it: the items of a
// scrolled tab strip lie partly outside the strip, where no click reaches them.
void OpenMainSheet(Driver& driver, int sheet) {
    HWND tab = driver.ControlWindow(CTL_MAIN_TAB);
    driver.SendTo(tab, TCM_SETCURSEL, WPARAM(sheet), 0);
    NMHDR header = {tab, UINT_PTR(GetDlgCtrlID(tab)), UINT(TCN_SELCHANGE)};
    driver.Send(WM_NOTIFY, WPARAM(header.idFrom), LPARAM(&header));
    driver.Check(WaitForDialogIdle(driver), "the dialog settles on sheet " + std::to_string(sheet));
    driver.Check(SendMessageA(tab, TCM_GETCURSEL, 0, 0) == sheet,
                 "sheet " + std::to_string(sheet) + " is open");
}

// The other size and back with the sheet shown: every window of the sheet is laid out as it
// is shown.
void ResizeThereAndBack(Driver& driver) {
    const bool zoomed = IsZoomed(driver.dialog) != FALSE;
    ShowDialogAs(driver, zoomed ? SW_RESTORE : SW_MAXIMIZE);
    ShowDialogAs(driver, zoomed ? SW_MAXIMIZE : SW_RESTORE);
    driver.Check(WaitForDialogIdle(driver), "the dialog settles after the resizes");
}
}  // namespace

// The controls of sheets the user has not opened yet are moved only when their sheet is
// shown (after the start's layout, after a mode's, after resizes meanwhile): each sheet must
// then stand exactly as it stands when it is laid out while shown.
TEST(EffectDialog, SheetsOpenedLaterStandWhereTheyAreLaidOutWhileShown) {
    RememberQuickDialog();
    auto session = OpenEffectPlugin(120, 80, false);
    const int16_t result = RunEffectDialog(*session, [](Driver& driver) {
        EnterAdvancedMode(driver);
        driver.Check(WaitForDialogIdle(driver), "Advanced Mode settles");
        HWND tab = driver.ControlWindow(CTL_MAIN_TAB);
        const int sheets = int(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
        driver.Check(sheets >= 2, "the main tab has sheets");
        // A resize before any sheet is opened: the hidden controls' moves wait.
        ResizeThereAndBack(driver);
        std::vector<WindowPlaces> firstShown(size_t(std::max(sheets, 0)));
        for (int sheet = sheets - 1; sheet >= 0; --sheet) {
            OpenMainSheet(driver, sheet);
            firstShown[size_t(sheet)] = VisibleControlPlaces(driver.dialog);
            // The picture once the sheet's own paints (the curve's among them) are done.
            RedrawWindow(driver.dialog, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            WaitForDialogIdle(driver);
            ShootDialog(driver, "effect_dialog_sheet_" + std::to_string(sheet) + "_first_shown");
        }
        for (int sheet = 0; sheet < sheets; ++sheet) {
            OpenMainSheet(driver, sheet);
            ResizeThereAndBack(driver);
            const std::string moved =
                FirstMoved(VisibleControlPlaces(driver.dialog), firstShown[size_t(sheet)]);
            driver.Check(moved.empty(), "sheet " + std::to_string(sheet) + ": " + moved);
        }
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(result, HOST_USER_CANCELLED);
}

namespace {
// A place of the right-hand column: the choices that open it, in order (a tab's sheet or a
// page selector's page).
struct ColumnPlace {
    const char* name;
    std::vector<std::pair<int32_t, int>> choices;
};
const ColumnPlace kColumnPlaces[] = {
    {"presets", {{CTL_MAIN_TAB, 0}}},
    {"fx1_convert", {{CTL_MAIN_TAB, 1}, {CTL_FX1_PAGES, 0}}},
    {"fx1_depth", {{CTL_MAIN_TAB, 1}, {CTL_FX1_PAGES, 1}}},
    {"fx1_retro", {{CTL_MAIN_TAB, 1}, {CTL_FX1_PAGES, 2}}},
    {"fx1_ndgrad", {{CTL_MAIN_TAB, 1}, {CTL_FX1_PAGES, 3}}},
    {"select_brightness", {{CTL_MAIN_TAB, 2}, {CTL_SELECT_PAGES, 0}}},
    {"select_contrast", {{CTL_MAIN_TAB, 2}, {CTL_SELECT_PAGES, 1}}},
    {"select_colorkey", {{CTL_MAIN_TAB, 2}, {CTL_SELECT_PAGES, 2}}},
    {"main_tone", {{CTL_MAIN_TAB, 3}, {CTL_MAIN_PAGES, 0}}},
    {"main_color", {{CTL_MAIN_TAB, 3}, {CTL_MAIN_PAGES, 1}, {CTL_COLOR_PAGES, 0}}},
    {"main_bicolor", {{CTL_MAIN_TAB, 3}, {CTL_MAIN_PAGES, 1}, {CTL_COLOR_PAGES, 1}}},
    {"main_red", {{CTL_MAIN_TAB, 3}, {CTL_MAIN_PAGES, 2}, {CTL_RGB_PAGES, 0}}},
    {"main_green", {{CTL_MAIN_TAB, 3}, {CTL_MAIN_PAGES, 2}, {CTL_RGB_PAGES, 1}}},
    {"main_blue", {{CTL_MAIN_TAB, 3}, {CTL_MAIN_PAGES, 2}, {CTL_RGB_PAGES, 2}}},
    {"fx2_diffusion", {{CTL_MAIN_TAB, 4}, {CTL_FX2_PAGES, 0}}},
    {"fx2_halo", {{CTL_MAIN_TAB, 4}, {CTL_FX2_PAGES, 1}}},
    {"fx2_detail", {{CTL_MAIN_TAB, 4}, {CTL_FX2_PAGES, 2}}},
    {"fx2_frame", {{CTL_MAIN_TAB, 4}, {CTL_FX2_PAGES, 3}}},
    {"mask_brush", {{CTL_MAIN_TAB, 5}, {CTL_MASK_PAGES, 0}}},
    {"mask_mask", {{CTL_MAIN_TAB, 5}, {CTL_MASK_PAGES, 1}}},
    {"mask_fade", {{CTL_MAIN_TAB, 5}, {CTL_MASK_PAGES, 2}}},
    {"side_help", {{CTL_SIDE_TAB, 0}}},
    {"side_navigator", {{CTL_SIDE_TAB, 1}}},
    {"side_histo", {{CTL_SIDE_TAB, 2}}},
    {"side_info", {{CTL_SIDE_TAB, 3}}},
    {"side_prefs", {{CTL_SIDE_TAB, 4}}},
};

// Places kept as pictures for review: a page selector's longest items, the group with the
// longest labels, the stacked lists of pages, the combo boxes with the longest items and the
// Rand buttons beside their groups' labels.
const char* const kPicturedPlaces[] = {
    "select_brightness", "fx1_convert", "main_red",  "presets",    "fx1_retro",
    "fx2_diffusion",     "fx2_detail",  "mask_mask", "side_histo", "side_prefs"};

// A choice as the user's click on a tab item or a selector's item reports it.
void Choose(Driver& driver, int32_t control, int item) {
    HWND window = driver.ControlWindow(control);
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    const bool tab = _stricmp(className, WC_TABCONTROLA) == 0;
    const bool list = _stricmp(className, "ListBox") == 0;
    const UINT current = tab ? TCM_GETCURSEL : list ? LB_GETCURSEL : CB_GETCURSEL;
    if (SendMessageA(window, current, 0, 0) == item) return;
    if (tab) {
        driver.SendTo(window, TCM_SETCURSEL, WPARAM(item), 0);
        NMHDR header = {window, UINT_PTR(GetDlgCtrlID(window)), UINT(TCN_SELCHANGE)};
        driver.Send(WM_NOTIFY, WPARAM(header.idFrom), LPARAM(&header));
    } else if (list) {
        RECT rect = {};
        SendMessageA(window, LB_GETITEMRECT, WPARAM(item), LPARAM(&rect));
        POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(window, &point);
        SetForegroundWindow(driver.dialog);
        ClickAt(point);
    } else {
        // Posted: a new mode's or language's layout and render may keep the dialog busy for
        // longer than a sent message waits on a loaded machine.
        PostComboChoice(driver, control, item);
    }
    driver.Check(WaitForDialogIdle(driver), "the dialog settles after a choice");
}

// The room for an item's text in a combo box's list as it opens (its client area, the scroll
// bar left out, less the gaps before and after the text), the list opened for the measure and
// closed again; a list that does not stand wholly on the screen's work area is a fault.
int DroppedListRoom(HWND combo, const COMBOBOXINFO& info, std::vector<std::string>& faults) {
    constexpr int kListMargin = 4;  // the list's gaps before and after an item's text
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT client = {}, place = {};
    GetClientRect(info.hwndList, &client);
    GetWindowRect(info.hwndList, &place);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(combo, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT both;
    UnionRect(&both, &place, &monitor.rcWork);
    if (!EqualRect(&both, &monitor.rcWork))
        faults.push_back("the list of combo " + std::to_string(GetDlgCtrlID(combo)) + " at " +
                         std::to_string(place.left) + ".." + std::to_string(place.right) +
                         " leaves the screen's " + std::to_string(monitor.rcWork.left) + ".." +
                         std::to_string(monitor.rcWork.right));
    return client.right - kListMargin;
}

// The room of a combo box's opened list and its faults, as DroppedListRoom measures them, kept
// for as long as what lays the list out stays the same: the combo's place on the screen, the
// list's width and the items. Opening a list costs more than the rest of a place's checks, and
// most combos (the mode, the bottom bar's) stand unchanged from place to place.
int DroppedListRoomOnce(HWND combo, const COMBOBOXINFO& info, const std::string& items,
                        std::vector<std::string>& faults) {
    struct Measured {
        RECT screen;
        LRESULT droppedWidth;
        std::string items;
        int room;
        std::vector<std::string> faults;
    };
    static std::map<HWND, Measured> measured;
    RECT screen = {};
    GetWindowRect(combo, &screen);
    const LRESULT droppedWidth = SendMessageA(combo, CB_GETDROPPEDWIDTH, 0, 0);
    auto found = measured.find(combo);
    if (found == measured.end() || !EqualRect(&found->second.screen, &screen) ||
        found->second.droppedWidth != droppedWidth || found->second.items != items) {
        Measured fresh = {screen, droppedWidth, items, 0, {}};
        fresh.room = DroppedListRoom(combo, info, fresh.faults);
        found = measured.insert_or_assign(combo, std::move(fresh)).first;
    }
    faults.insert(faults.end(), found->second.faults.begin(), found->second.faults.end());
    return found->second.room;
}

// The items of a combo box, read by message (too long ones, none here, left out) and kept while
// the language, the count of items and the chosen item's text stay the same: the items change
// with the language or when the combo is filled anew, and reading long lists at every place
// costs two messages to the dialog's thread for each item.
const std::vector<std::string>& ComboItems(HWND combo, const std::string& chosen, int language) {
    struct Read {
        int language, count;
        std::string chosen;
        std::vector<std::string> items;
    };
    static std::map<HWND, Read> kept;
    const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    auto found = kept.find(combo);
    if (found != kept.end() && found->second.language == language && found->second.count == count &&
        found->second.chosen == chosen)
        return found->second.items;
    Read fresh = {language, count, chosen, {}};
    for (int item = 0; item < count; ++item) {
        char text[256] = "";
        if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(item), 0) >= LRESULT(sizeof text)) continue;
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(item), LPARAM(text));
        fresh.items.push_back(text);
    }
    return kept.insert_or_assign(combo, std::move(fresh)).first->second.items;
}

// The items of a visible combo box that its face cuts when chosen and its list cuts when it
// opens: the closed box draws the chosen item's text in its item area, one pixel in from the
// area's inset frame, clipped there; an item wider than that must show whole in the opened
// list, which may be wider than the face. A line of dashes between groups of items is drawn
// cut on purpose.
std::vector<std::string> CutComboItems(const ShownWindows& windows, int language) {
    constexpr int kFaceMargin = 3;  // the inset frame on both sides and the gap before the text
    std::vector<std::string> cut;
    for (const ShownWindow& shown : windows) {
        if (!IsClass(shown, "ComboBox")) continue;
        HWND child = shown.window;
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        if (!GetComboBoxInfo(child, &info)) {
            cut.push_back("combo " + std::to_string(shown.id) + " tells no item area");
            continue;
        }
        const int faceRoom = info.rcItem.right - info.rcItem.left - kFaceMargin;
        const std::vector<std::string>& items = ComboItems(child, shown.text, language);
        std::string allItems;
        for (const std::string& item : items) allItems += item + "\n";
        int listRoom = -1;  // measured once an item is wider than the face
        for (const std::string& item : items) {
            if (item.find_first_not_of('-') == std::string::npos) continue;
            const SIZE needed = DrawnTextSize(shown.font, item, DT_SINGLELINE, 0);
            if (needed.cx <= faceRoom) continue;
            if (listRoom < 0) listRoom = DroppedListRoomOnce(child, info, allItems, cut);
            if (needed.cx > std::max(faceRoom, listRoom))
                cut.push_back("item \"" + item + "\" of combo " + std::to_string(shown.id) +
                              " needs " + std::to_string(needed.cx) + ", has " +
                              std::to_string(std::max(faceRoom, listRoom)));
        }
    }
    return cut;
}

// A slider's value as its value box writes it: whole numbers without a divisor, else one,
// two or three decimals as the divisor has one, two or more places.
std::string ValueBoxText(int32_t value, int32_t divisor) {
    char text[32];
    if (divisor == 1)
        snprintf(text, sizeof text, "%d", int(value));
    else
        snprintf(text, sizeof text,
                 divisor <= 10    ? "%.1f"
                 : divisor <= 100 ? "%.2f"
                                  : "%.3f",
                 double(value) / divisor);
    return text;
}

// The visible value boxes too narrow for a value of their slider: the one shown and the ends
// of its range (the widest texts), within the box's client area less its margins.
std::vector<std::string> CutValueBoxes(const ShownWindows& windows) {
    std::vector<std::string> cut;
    for (const ShownWindow& shown : windows) {
        if (shown.id < kEditWindowIdBase || shown.id >= kLabelWindowIdBase) continue;
        const ControlTableRow* row = ControlTableRowOf(shown.id - kEditWindowIdBase);
        std::vector<std::string> texts = {shown.text};
        if (row && (row->flags & ROW_RANGED))
            for (int32_t value : {row->minValue, row->maxValue})
                texts.push_back(ValueBoxText(value, row->divisor));
        RECT client = {};
        GetClientRect(shown.window, &client);
        const LRESULT margins = SendMessageA(shown.window, EM_GETMARGINS, 0, 0);
        const int room = client.right - LOWORD(margins) - HIWORD(margins);
        for (const std::string& text : texts) {
            const SIZE needed = DrawnTextSize(shown.font, text, DT_SINGLELINE, 0);
            if (needed.cx > room)
                cut.push_back("value \"" + text + "\" of slider " +
                              std::to_string(shown.id - kEditWindowIdBase) + " needs " +
                              std::to_string(needed.cx) + ", its box has " + std::to_string(room));
        }
    }
    return cut;
}

// Tab items whose text another control's window covers (a button laid over the strip's end):
// the text of each item (its rectangle less the strip's padding beside the text), as far as it
// shows left of the tab's own scroll arrows, must be free.
std::vector<std::string> CoveredTabItems(Driver& driver, const ShownWindows& windows) {
    constexpr int kItemPaddingPx = 6;  // the tab control's gap on either side of an item's text
    std::vector<std::string> covered;
    for (int32_t n : {CTL_PREVIEW_TAB, CTL_MAIN_TAB, CTL_SIDE_TAB}) {
        HWND tab = driver.ControlWindow(n);
        if (!tab || !IsWindowVisible(tab)) continue;
        const RECT strip = TabStripShowingItems(tab);
        const int count = int(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
        for (int item = 0; item < count; ++item) {
            RECT rect = {};
            SendMessageA(tab, TCM_GETITEMRECT, WPARAM(item), LPARAM(&rect));
            InflateRect(&rect, -kItemPaddingPx, 0);
            if (!IntersectRect(&rect, &rect, &strip)) continue;
            MapWindowPoints(tab, driver.dialog, reinterpret_cast<POINT*>(&rect), 2);
            for (const ShownWindow& other : windows) {
                RECT overlap;
                if (other.window == tab || !IntersectRect(&overlap, &rect, &other.place)) continue;
                covered.push_back("item \"" + TabItemText(tab, item) + "\" of tab " +
                                  std::to_string(n) + " lies under window " +
                                  std::to_string(other.id) + " by " +
                                  std::to_string(overlap.right - overlap.left) + " pixels");
            }
        }
    }
    return covered;
}

// Tab strips that scroll: their last item ends beyond the strip.
std::string ScrolledTabs(Driver& driver) {
    std::string scrolled;
    for (int32_t n : {CTL_PREVIEW_TAB, CTL_SIDE_TAB}) {
        HWND tab = driver.ControlWindow(n);
        const int count = int(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
        RECT last = {}, client = {};
        SendMessageA(tab, TCM_GETITEMRECT, WPARAM(count - 1), LPARAM(&last));
        GetClientRect(tab, &client);
        if (last.right > client.right)
            scrolled += " tab " + std::to_string(n) + " needs " + std::to_string(last.right) +
                        " has " + std::to_string(client.right);
    }
    return scrolled;
}
}  // namespace

namespace {
// The place's texts checked (a cut one keeps a picture of the dialog).
void CheckTexts(Driver& driver, const std::string& name) {
    std::string faults = ScrolledTabs(driver);
    const ShownWindows windows = ShownControlWindows(driver.dialog);
    for (const std::string& text : CutTexts(windows)) faults += "\n  " + text + " is cut";
    for (const std::string& item : CutListItems(windows)) faults += "\n  " + item;
    const int language = int(SendMessageA(driver.ControlWindow(CTL_LANGUAGE), CB_GETCURSEL, 0, 0));
    for (const std::string& item : CutComboItems(windows, language)) faults += "\n  " + item;
    for (const std::string& item : CoveredTabItems(driver, windows)) faults += "\n  " + item;
    for (const std::string& value : CutValueBoxes(windows)) faults += "\n  " + value;
    for (const std::string& text : CoveredTexts(windows)) faults += "\n  " + text;
    for (const std::string& pair : OverlappingWindows(windows)) faults += "\n  " + pair;
    driver.Check(faults.empty(), name + ": " + faults);
}
}  // namespace

namespace {
// A picture of a combo box's opened list, for review; the list is closed again.
void ShootOpenedList(Driver& driver, int32_t n, const std::string& name) {
    HWND combo = driver.ControlWindow(n);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (!driver.Check(GetComboBoxInfo(combo, &info) != FALSE, "combo " + std::to_string(n))) return;
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    WaitUntilPainted(info.hwndList);
    WaitForSteadyPicture(info.hwndList);
    TakeScreenshot(name);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}
}  // namespace

namespace {
constexpr int kEasyMode = 0, kQuickEditMode = 1, kPhotographyMode = 2, kAdvancedMode = 3,
              kAdvancedPlusMode = 4;
constexpr int kAdvancedPlusPolarizerItem = 1;  // the effect list's item of the Polarizer page

// The places of the modes that lay the column out their own way, checked: Easy Mode's preset
// sheet, Quick Edit Mode's selective colours on each of their pages and every page of Advanced+
// Mode's effect list, whose controls are lifted under the list. A picture of each mode for
// review, in one language each (German where the texts are longest): each costs a second.
void CheckOwnLayoutModes(Driver& driver, const std::string& prefix, int language) {
    Choose(driver, CTL_MODE, kEasyMode);
    CheckTexts(driver, prefix + "easy");
    if (language == 0) ShootDialog(driver, "easy_en");
    Choose(driver, CTL_MODE, kQuickEditMode);
    const int selectPages =
        int(SendMessageA(driver.ControlWindow(CTL_SELECT_PAGES), LB_GETCOUNT, 0, 0));
    for (int page = 0; page < selectPages; ++page) {
        Choose(driver, CTL_SELECT_PAGES, page);
        CheckTexts(driver, prefix + "quick_edit_" + std::to_string(page));
    }
    if (language == 0) ShootDialog(driver, "quick_edit_colorkey_en");
    Choose(driver, CTL_SELECT_PAGES, 0);
    Choose(driver, CTL_MODE, kAdvancedPlusMode);
    Choose(driver, CTL_MAIN_TAB, 1);
    HWND list = driver.ControlWindow(CTL_EFFECT_LIST);
    const int items = int(SendMessageA(list, CB_GETCOUNT, 0, 0));
    driver.Check(items > 0, "the effect list has items");
    for (int item = 0; item < items; ++item) {
        char text[64] = "";
        if (SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(item), 0) >= LRESULT(sizeof text)) continue;
        SendMessageA(list, CB_GETLBTEXT, WPARAM(item), LPARAM(text));
        if (std::string(text).find_first_not_of('-') == std::string::npos) continue;
        Choose(driver, CTL_EFFECT_LIST, item);
        CheckTexts(driver, prefix + "advanced_plus_" + std::to_string(item) + " (" + text + ")");
        if (language == 1 && item == kAdvancedPlusPolarizerItem)
            ShootDialog(driver, "advanced_plus_polarizer_de");
    }
    Choose(driver, CTL_EFFECT_LIST, 0);
    Choose(driver, CTL_MAIN_TAB, 0);
}
}  // namespace

// Every place of the right-hand column in both languages, in Advanced Mode, Photography Mode's
// column of preset combos and the other modes' own layouts: each text stands whole in its
// window, a page selector's items in their columns, each combo box's items in its face or its
// opened list (measured with the dialog's font in the real window), no control crosses a
// group's frame or overlaps another, and the preview and side tabs show all their items, with
// no other control over an item's text.
// The column keeps its layout when the dialog is maximised (it is anchored right): there one
// place stands for all, with the widened preview and bottom bars.
TEST(EffectDialog, EveryTextFitsItsWindowOnEverySheetInBothLanguages) {
    RememberQuickDialog();
    auto session = OpenEffectPlugin(120, 80, false);
    const int16_t result = RunEffectDialog(*session, [](Driver& driver) {
        EnterAdvancedMode(driver);
        for (int language : {0, 1}) {
            if (language) Choose(driver, CTL_LANGUAGE, language);
            const std::string prefix = language ? "de_" : "en_";
            for (const ColumnPlace& place : kColumnPlaces) {
                for (const auto& [control, item] : place.choices) Choose(driver, control, item);
                CheckTexts(driver, prefix + "default_" + place.name);
                for (const char* pictured : kPicturedPlaces)
                    if (strcmp(place.name, pictured) == 0)
                        ShootDialog(driver, std::string(place.name) + (language ? "_de" : "_en") +
                                                "_default");
            }
            ShowDialogAs(driver, SW_MAXIMIZE);
            CheckTexts(driver, prefix + "maximised_side_prefs");
            ShootDialog(driver, prefix + "maximised_side_prefs");
            // The Main sheet's value boxes, the widest of the column, at the maximised size.
            Choose(driver, CTL_MAIN_TAB, 3);
            Choose(driver, CTL_MAIN_PAGES, 0);
            CheckTexts(driver, prefix + "maximised_main_tone");
            ShowDialogAs(driver, SW_RESTORE);
            // Photography Mode's column of built-in preset combos, whose long preset names
            // only the opened lists have room for.
            Choose(driver, CTL_MODE, kPhotographyMode);
            CheckTexts(driver, prefix + "photography");
            ShootDialog(driver, std::string("photography_") + (language ? "de" : "en"));
            // Maximised, the combos stand at the screen's right edge: their lists stay on it.
            ShowDialogAs(driver, SW_MAXIMIZE);
            CheckTexts(driver, prefix + "maximised_photography");
            ShootOpenedList(driver, CTL_BUILTIN_COLOR_FILM, prefix + "maximised_film_list");
            ShowDialogAs(driver, SW_RESTORE);
            CheckOwnLayoutModes(driver, prefix, language);
            Choose(driver, CTL_MODE, kAdvancedMode);
        }
        Choose(driver, CTL_LANGUAGE, 0);
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(result, HOST_USER_CANCELLED);
}

// Advanced Mode's six sheets scroll the main tab's strip: a click on each item that shows,
// wholly or in part, opens its sheet, and the strip scrolled to its other end still takes them.
TEST(EffectDialog, ClicksOnAScrolledMainTabStripOpenTheirSheets) {
    RememberQuickDialog();
    auto session = OpenEffectPlugin(120, 80, false);
    const int16_t result = RunEffectDialog(*session, [](Driver& driver) {
        EnterAdvancedMode(driver);
        HWND tab = driver.ControlWindow(CTL_MAIN_TAB);
        HWND arrows = FindWindowExA(tab, nullptr, UPDOWN_CLASSA, nullptr);
        driver.Check(arrows && IsWindowVisible(arrows), "the strip scrolls");
        const RECT strip = TabStripShowingItems(tab);
        constexpr int kSmallestTarget = 4;  // pixels of an item left to aim at
        for (int scroll : {SB_LINELEFT, SB_LINERIGHT}) {
            for (int step = 0; step < 6; ++step)
                driver.SendTo(tab, WM_HSCROLL, MAKEWPARAM(scroll, 0), 0);
            const int count = int(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
            for (int item = count - 1; item >= 0; --item) {
                RECT rect = {};
                SendMessageA(tab, TCM_GETITEMRECT, WPARAM(item), LPARAM(&rect));
                if (std::min(rect.right, strip.right) - std::max(rect.left, strip.left) <
                    kSmallestTarget)
                    continue;
                SetForegroundWindow(driver.dialog);
                ClickAt(TabItemPoint(tab, item));
                WaitForDialogIdle(driver);
                driver.Check(TabCtrl_GetCurSel(tab) == item,
                             "a click on item " + std::to_string(item) + " opens its sheet");
            }
        }
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(result, HOST_USER_CANCELLED);
}

// The controls of a sheet lie below their tab control in the window order: a paint of the tab
// alone (a hovered or newly chosen item) leaves them standing over its body.
TEST(EffectDialog, APaintOfATabLeavesItsSheetsControlsStanding) {
    RememberQuickDialog();
    auto session = OpenEffectPlugin(120, 80, false);
    const int16_t result = RunEffectDialog(*session, [](Driver& driver) {
        EnterAdvancedMode(driver);
        Choose(driver, CTL_MAIN_TAB, 1);
        Choose(driver, CTL_FX1_PAGES, 0);
        Choose(driver, CTL_SIDE_TAB, 4);
        ShootDialog(driver, "tab_paint_before");
        WaitForDialogIdle(driver);
        const ScreenPicture before = WindowPictureOf(driver.dialog);
        for (int32_t n : {CTL_MAIN_TAB, CTL_SIDE_TAB})
            RedrawWindow(driver.ControlWindow(n), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        WaitForDialogIdle(driver);
        const ScreenPicture after = WindowPictureOf(driver.dialog);
        KeepScreenshot(after, "tab_paint_after");
        size_t changed = 0;
        for (size_t i = 0; i < before.pixels.size() && i < after.pixels.size(); ++i)
            changed += before.pixels[i] != after.pixels[i];
        driver.Check(!before.pixels.empty() && before.pixels.size() == after.pixels.size(),
                     "the dialog's pictures were read");
        driver.Check(changed == 0, std::to_string(changed) + " pixels changed by the tabs' paint");
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(result, HOST_USER_CANCELLED);
}

namespace {
RECT ScreenRectOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

// A category whose first preset and the preset in the given row of its list change one effect
// page, shown in the panel with at least the given number of controls; from the built-in
// tables.
struct CategoryPanel {
    int32_t category, page;
};
int32_t OnlyPageOf(int32_t preset) {
    BuiltinBlock blocks[kBuiltinBlockMax];
    return BuiltinPresetBlocks(preset, blocks) == 1 ? blocks[0].group : -1;
}
CategoryPanel CategoryWithAPanelOf(int32_t minimumControls, int32_t row) {
    int32_t starts[CATEGORY_COUNT + 1];
    PresetCategoryStarts(kBuiltinPresetNamesEnglish, kBuiltinPresetCount, starts);
    for (int32_t category = 3; category < CATEGORY_COUNT; ++category) {
        const int32_t page = OnlyPageOf(starts[category] + 1);
        if (page >= 0 && page != 25 && OnlyPageOf(starts[category] + row) == page &&
            PanelControlCount(page) >= minimumControls)
            return {category, page};
    }
    return {-1, -1};
}
}  // namespace

// Easy Mode as a user meets it: a category of presets chosen and one of its presets clicked,
// the controls of their effect stand under the preset list on the Presets sheet, the list
// shortened above them.
TEST(EffectDialog, EasyModeShowsTheChosenEffectsControlsUnderThePresetList) {
    constexpr int kChosenRow = 4;
    const CategoryPanel chosen = CategoryWithAPanelOf(3, kChosenRow);
    ASSERT_GE(chosen.category, 0);
    RememberQuickDialog();
    auto session = OpenEffectPlugin(120, 80, false);
    const int16_t result = RunEffectDialog(*session, [&, chosen](Driver& driver) {
        EnterAdvancedModeAtRest(driver);
        Choose(driver, CTL_MODE, kEasyMode);
        Choose(driver, CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(chosen.category));
        // One of the category's presets chosen by a click: presets of one effect keep the
        // panel of that effect.
        HWND presets = driver.ControlWindow(CTL_PRESET_LIST);
        RECT row = {LVIR_LABEL, 0, 0, 0};
        driver.SendTo(presets, LVM_GETITEMRECT, kChosenRow, LPARAM(&row));
        POINT click = {row.left + 8, (row.top + row.bottom) / 2};
        ClientToScreen(presets, &click);
        SetForegroundWindow(driver.dialog);
        ClickSettled(driver, click);
        driver.Check(
            SendMessageA(presets, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED) == kChosenRow,
            "the preset is chosen");
        const RECT list = ScreenRectOf(driver.ControlWindow(CTL_PRESET_LIST));
        const RECT tab = ScreenRectOf(driver.ControlWindow(CTL_MAIN_TAB));
        for (int32_t i = 0; i < PanelControlCount(chosen.page); ++i) {
            const int32_t n = kPresetGroups[chosen.page].controls[i];
            HWND window = driver.ControlWindow(n);
            const RECT place = ScreenRectOf(window);
            const std::string what = "control " + std::to_string(n) + " of the effect panel";
            driver.Check(IsWindowVisible(window) != FALSE, what + " is shown");
            driver.Check(place.top >= list.bottom, what + " stands under the list");
            driver.Check(
                place.bottom <= tab.bottom && place.left >= tab.left && place.right <= tab.right,
                what + " stands on the Presets sheet");
        }
        CheckTexts(driver, "easy_panel");
        ShootDialog(driver, "easy_mode_effect_panel_en");
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(result, HOST_USER_CANCELLED);
}

// Photography Mode's "More..." texts are blue from the start, not only once the mouse has
// been over them.
TEST(EffectDialog, PhotographyModesMoreTextsAreBlueBeforeTheMouseComes) {
    RememberQuickDialog();
    auto session = OpenEffectPlugin(120, 80, false);
    const int16_t result = RunEffectDialog(*session, [](Driver& driver) {
        EnterAdvancedModeAtRest(driver);
        MoveCursorTo({1, 1});
        Choose(driver, CTL_MODE, kPhotographyMode);
        for (int32_t n = CTL_MORE_COLOR_FILM; n <= CTL_MORE_FRAME; ++n) {
            HWND text = driver.ControlWindow(n);
            WaitUntilPainted(text);
            const RECT rect = ScreenRectOf(text);
            const ScreenPicture picture = ScreenPictureOf(rect);
            int blue = 0, other = 0;
            for (COLORREF c : picture.pixels) {
                if (GetBValue(c) > 160 && GetRValue(c) < 100 && GetGValue(c) < 100) ++blue;
                if (GetRValue(c) > 160 && GetBValue(c) < 100) ++other;
            }
            driver.Check(blue > 10 && other == 0,
                         "\"More...\" " + std::to_string(n) + " is written in blue");
        }
        driver.End(IDCANCEL);
    });
    EXPECT_EQ(result, HOST_USER_CANCELLED);
}
