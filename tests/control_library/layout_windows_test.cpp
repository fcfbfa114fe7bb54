// Tab sheets and the layout in real windows: a sheet reset touches only the current sheet's
// controls that have a default; no control lies on its own sheet; a minimised dialog keeps its
// layout; a tiny dialog keeps the preview at 10 x 10 dialog units.

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/control_library/library_test_bed.h"

namespace {
// A render or a click waited for on a loaded machine.
constexpr int kBusyDialogMs = 20000;

// A key as the dialog's thread reads it: the state of the input that thread has taken from its
// queue so far (negative while held).
SHORT DialogKeyState(int key) {
    SHORT state = 0;
    OnDialogThread([&] { state = GetKeyState(key); });
    return state;
}

// Whether the dialog's thread has read a whole click on window: the window took the focus on
// the press and the button is up again. The timer work that asks runs only with the dialog's
// queue empty, so the click's reactions are over by then.
bool ClickedInto(HWND window) {
    bool done = false;
    OnDialogThread([&] { done = GetFocus() == window && GetKeyState(VK_LBUTTON) >= 0; });
    return done;
}
}  // namespace

TEST(ControlLibraryLayout, SheetResetTouchesOnlyTheCurrentSheetOnce) {
    auto session = OpenLibraryPlugin();
    static int32_t ownTab = -1;
    static const COLORREF kUserColour = RGB(200, 30, 30), kDefaultColour = RGB(30, 30, 200);
    TestScript script;
    script.build = [](const ScriptedPluginApi& api) {
        api.createControl(60, CONTROL_TAB, "One\nTwo", 5, 5, 150, 80, 0, 0, 0, -1);
        for (int n : {61, 62, 63}) {
            api.createControl(n, CONTROL_SLIDER, "S", 40, 20 + (n - 61) * 12, 60, 8, 0, 0, 0, -1);
            api.setControlValue(n, 50);
        }
        api.setControlDefault(61, 10);  // on the current sheet
        api.setControlDefault(63, 30);  // on the other sheet
        api.setControlTab(61, 60, 0);
        api.setControlTab(62, 60, 0);  // no default: stays
        api.setControlTab(63, 60, 1);
        // A colour swatch as the effect makes them: its brush paints it.
        api.createControl(64, CONTROL_COLORBUTTON, "", 40, 58, 20, 14, BS_OWNERDRAW, 0, 0, -1);
        api.setControlRange(64, 0, 0xFFFFFF);
        api.setControlValue(64, int32_t(kUserColour));
        Lib().setControlColor(64, int32_t(kUserColour));
        api.setControlDefault(64, int32_t(kDefaultColour));
        api.setControlTab(64, 60, 0);
        ownTab = api.setControlTab(60, 60, 0);
    };
    RunWithDriver(*session, script, [](Driver& driver) {
        driver.Check(ownTab == 0, "a tab is refused as its own sheet's owner");
        HWND swatch = driver.ControlWindow(64);
        driver.Check(
            WaitUntilPainted(driver.dialog) && ColourNear(PixelOf(swatch, 4, 4), kUserColour, 8),
            "the swatch shows the user's colour");
        // The reset a Shift-click on the tab asks for, run on the dialog's thread.
        driver.Send(WM_NULL);
        static bool started = false;
        static std::atomic<bool> reset{false};
        started = false;
        reset = false;
        gBed.script.react = [](const ScriptedPluginApi&, const EventRecord& event) {
            if (event.event == EVENT_TIMER && !started) {
                started = true;
                Lib().resetTabSheetToDefaults(60);
                reset = true;
            }
            return 0;
        };
        gBed.api->setDialogTimer(0, 10, 1);
        WaitFor([] { return reset.load(); });
        gBed.api->setDialogTimer(0, 10, 0);
        driver.Check(gBed.api->record(61)->value == 10, "the current sheet's control is reset");
        driver.Check(gBed.api->record(62)->value == 50, "a control without default stays");
        driver.Check(gBed.api->record(63)->value == 50, "the other sheet stays");
        driver.Check(gBed.api->record(64)->value == int32_t(kDefaultColour),
                     "the swatch's value is reset: " + std::to_string(gBed.api->record(64)->value));
        driver.Check(
            WaitUntilPainted(driver.dialog) && ColourNear(PixelOf(swatch, 4, 4), kDefaultColour, 8),
            "the swatch shows its default colour");
        KeepWindowPicture(driver.dialog, "control_library_sheet_reset_swatch");
        driver.End(IDOK);
    });
}

// The re-layout action reports the new size as the dialog's own end of sizing does: the
// message and the argument of the sized event are the end-of-sizing message.
TEST(ControlLibraryLayout, RelayoutActionReportsTheSizeAndTheEndOfSizing) {
    constexpr int32_t kRelayoutAction = 7, kExitSizeMove = 562;
    auto session = OpenLibraryPlugin();
    TestScript script;
    script.build = [](const ScriptedPluginApi& api) { api.registerFrameControls(); };
    RunWithDriver(*session, script, [](Driver& driver) {
        const size_t sizedBefore = EventsOf(EVENT_DIALOG_SIZED, 0).size();
        const size_t sizeBefore = EventsOf(EVENT_DIALOG_SIZE, 0).size();
        OnDialogThread([] { Lib().runControlAction(kRelayoutAction); });
        const std::vector<EventRecord> sized = EventsOf(EVENT_DIALOG_SIZED, 0);
        const std::vector<EventRecord> size = EventsOf(EVENT_DIALOG_SIZE, 0);
        if (driver.Check(sized.size() == sizedBefore + 1 && size.size() == sizeBefore + 1,
                         "one size and one sized event")) {
            driver.Check(size.back().message == 5, "the size event's message");
            driver.Check(sized.back().message == kExitSizeMove, "the sized event's message");
            driver.Check(sized.back().argument == kExitSizeMove,
                         "the sized event's argument: " + std::to_string(sized.back().argument));
        }
        driver.End(IDOK);
    });
}

TEST(ControlLibraryLayout, MinimisedKeepsTheLayoutAndTinyKeepsTheTenByTenPreview) {
    auto session = OpenLibraryPlugin();
    TestScript script;
    script.build = [](const ScriptedPluginApi& api) {
        api.registerFrameControls();
        api.createControl(71, CONTROL_PUSHBUTTON, "Wide", 20, 220, 100, 14, 0, 0, 0, -1);
        api.setControlAnchor(71, ANCHOR_LEFT | ANCHOR_RIGHT);
    };
    RunWithDriver(*session, script, [](Driver& driver) {
        RedrawWindow(driver.dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const int32_t width = gBed.api->record(71)->width;
        driver.Send(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
        driver.Check(gBed.api->record(71)->width == width, "minimised: the layout stays");
        driver.Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(20, 20));
        const ControlRecord& preview = *gBed.api->record(395);
        driver.Check(preview.width >= 10 && preview.height >= 10,
                     "the preview keeps 10 x 10: " + std::to_string(preview.width) + " x " +
                         std::to_string(preview.height));
        driver.End(IDOK);
    });
}

TEST(ControlLibraryLayout, ShiftClickOnTheCurrentTabResetsItsSheetWithOneEventAndOneRendering) {
    auto session = OpenLibraryPlugin();
    TestScript script;
    script.build = [](const ScriptedPluginApi& api) {
        api.createControl(60, CONTROL_TAB, "One\nTwo", 5, 5, 150, 80, 0, 0, 0, -1);
        for (int n : {61, 62, 63}) {
            api.createControl(n, CONTROL_SLIDER, "S", 40, 20 + (n - 61) * 12, 60, 8, 0, 0, 0, -1);
            api.setControlValue(n, 50);
            api.setControlDefault(n, 10 * (n - 60));
        }
        api.setControlTab(61, 60, 0);
        api.setControlTab(62, 60, 0);
        api.setControlTab(63, 60, 1);
    };
    RunWithDriver(*session, script, [](Driver& driver) {
        driver.Check(WaitFor([] { return Renders() >= 1; }, kBusyDialogMs), "the first rendering");
        // The count rises as the rendering starts: the dialog's timer work runs once it is over.
        OnDialogThread([] {});
        HWND tab = driver.ControlWindow(60);
        RECT item;
        SendMessageA(tab, TCM_GETITEMRECT, 0, LPARAM(&item));
        POINT click = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(tab, &click);
        SetForegroundWindow(driver.dialog);
        // A plain click on the current tab resets nothing. It comes first: it also activates
        // the dialog, and an activation by a click takes the dialog's key state afresh from the
        // system's, which under Wine does not hold injected keys (a Shift already read would
        // be read as released). The tab takes the focus as the button goes down; with the
        // focus elsewhere first and the button read up again, the dialog has answered it all.
        OnDialogThread([&] { SetFocus(driver.ControlWindow(61)); });
        ClickAt(click);
        driver.Check(WaitFor([&] { return ClickedInto(tab); }, kBusyDialogMs),
                     "the dialog answers the plain click");
        driver.Check(gBed.api->record(61)->value == 50, "a click without Shift keeps the value");
        driver.Check(EventsOf(EVENT_SHEET_RESET, 60).empty(), "no sheet reset without Shift");

        const int32_t rendersBefore = Renders();
        // Keys may reach the dialog's queue ahead of a click sent before them: Shift is held
        // until the dialog has read it and has answered the click.
        PressKeyDown(VK_SHIFT);
        driver.Check(WaitFor([] { return DialogKeyState(VK_SHIFT) < 0; }, kBusyDialogMs),
                     "the dialog reads Shift held");
        ClickAt(click);
        driver.Check(
            WaitFor([] { return !EventsOf(EVENT_SHEET_RESET, 60).empty(); }, kBusyDialogMs),
            "the sheet reset is reported");
        PressKeyUp(VK_SHIFT);
        WaitFor([&] { return Renders() > rendersBefore; }, kBusyDialogMs);
        driver.Check(EventsOf(EVENT_SHEET_RESET, 60).size() == 1, "one sheet-reset event");
        driver.Check(Renders() == rendersBefore + 1,
                     "one rendering: " + std::to_string(Renders() - rendersBefore));
        driver.Check(gBed.api->record(61)->value == 10 && gBed.api->record(62)->value == 20,
                     "the current sheet's controls take their defaults");
        driver.Check(gBed.api->record(63)->value == 50, "the other sheet stays");
        driver.Check(WaitFor([] { return DialogKeyState(VK_SHIFT) >= 0; }, kBusyDialogMs),
                     "the dialog reads Shift released");
        driver.End(IDOK);
    });
}
