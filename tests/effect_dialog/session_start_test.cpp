// The dialog's start in a real window under the test host, with the user's data folder of a
// scratch Wine prefix: a first start, the remembered settings sets and dialog state, damaged,
// held and read-only files and what the user is told of them, the start-up choice, and a run
// without the dialog; and what the hooks around each of the dialog's renderings show.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "effect/control_ids.h"
#include "effect/control_table.h"
#include "tests/effect_dialog/effect_dialog_bed.h"
#include "tests/common/scratch_folder.h"
#include "tests/common/screen_capture.h"
#include "tests/common/test_files.h"

namespace {
constexpr int32_t kSetLines = 465;  // one set with seven two-point curves
constexpr int32_t kCurveTop = 159;

// Every test starts without the user's folder: a first start.
void ForgetUserFolder() {
    RemoveTree(MakerFolderPath());
    ASSERT_FALSE(PathExists(MakerFolderPath()));
}

void MakeUserFolder() {
    CreateDirectoryA(MakerFolderPath().c_str(), nullptr);
    CreateDirectoryA(DataFilePath("").c_str(), nullptr);
}

// One set of "Greyloom.ini" as the format gives it: controls 0..309, seven identity curves,
// the selective table (tolerance column 50), the built-in hue ranges and six centres.
std::string SetLines(const int32_t (&values)[kSettingsControlCount]) {
    static const int32_t kRanges[9][7] = {{225, 235, 10, 15, 100, -50, -50},
                                          {5, 10, 30, 35, 66, 33, -100},
                                          {25, 30, 45, 50, 50, 50, -100},
                                          {40, 45, 117, 127, -50, 100, -50},
                                          {107, 117, 137, 147, -100, 50, 50},
                                          {127, 137, 185, 195, -50, -50, 100},
                                          {175, 185, 235, 245, 50, -100, 50},
                                          {251, 7, 29, 40, 100, -50, -50},
                                          {0, 0, 0, 0, 0, 0, 0}};
    std::string text;
    for (int32_t value : values) text += std::to_string(value) + "\n";
    for (int curve = 0; curve < 7; ++curve)
        text += "2\n0\n0\n" + std::to_string(kCurveTop) + "\n" + std::to_string(kCurveTop) + "\n";
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 5; ++column) text += column == 4 ? "50\n" : "0\n";
    for (const auto& row : kRanges)
        for (int32_t value : row) text += std::to_string(value) + "\n";
    for (int i = 0; i < 12; ++i) text += "0\n";
    return text;
}

struct Settings {
    int32_t values[kSettingsControlCount];
    Settings() {
        for (int32_t n = 0; n < kSettingsControlCount; ++n) values[n] = ControlTableStartValue(n);
    }
};

std::string SettingsFile(int32_t sheet, const Settings (&sets)[3]) {
    std::string text = "Greyloom2.0\n3\n" + std::to_string(sheet) + "\n";
    for (const Settings& set : sets) text += SetLines(set.values);
    return text;
}

// "Greyloomdialog.ini": client size, restored size, tool, no own defaults, the interface
// values (the table's, with the changes given) and 22 open groups.
std::string DialogStateFile(int32_t width, int32_t height, int32_t restoredWidth,
                            int32_t restoredHeight, int32_t tool,
                            const std::vector<std::pair<int32_t, int32_t>>& changes,
                            const std::string& ownDefaults = "None") {
    std::string text = "Greyloom2.0\n" + std::to_string(width) + "\n" + std::to_string(height) +
                       "\n" + std::to_string(restoredWidth) + "\n" +
                       std::to_string(restoredHeight) + "\n" + std::to_string(tool) + "\n" +
                       ownDefaults + "\n0\n0\n0\n0\n0\n0\n";
    for (int32_t n = 310; n < 400; ++n) {
        int32_t value = ControlTableStartValue(n);
        for (const auto& change : changes)
            if (change.first == n) value = change.second;
        text += std::to_string(value) + "\n";
    }
    text += "22\n";
    for (int i = 0; i < 22; ++i) text += "0\n";
    return text;
}

int32_t Recorded(const HostSession& session, int32_t n) {
    char key[5];
    snprintf(key, sizeof key, "0%03d", int(n));
    for (const DescriptorItem& item : session.recorded)
        if (item.key == FourCC(reinterpret_cast<const char(&)[5]>(*key))) return item.integer;
    ADD_FAILURE() << "control " << n << " was not recorded";
    return -1;
}

// What the driver saw of the dialog while it stood.
struct Seen {
    bool maximised = false;
    int32_t mode = -1, previewSheet = -1, mainSheet = -1;
    SIZE client = {};
    RECT window = {};
};

Seen LookAt(Driver& driver) {
    Seen seen;
    seen.maximised = IsZoomed(driver.dialog) != 0;
    seen.mode = int32_t(driver.SendTo(driver.ControlWindow(CTL_MODE), CB_GETCURSEL));
    seen.previewSheet =
        int32_t(driver.SendTo(driver.ControlWindow(CTL_PREVIEW_TAB), TCM_GETCURSEL));
    seen.mainSheet = int32_t(driver.SendTo(driver.ControlWindow(CTL_MAIN_TAB), TCM_GETCURSEL));
    RECT client;
    GetClientRect(driver.dialog, &client);
    seen.client = {client.right, client.bottom};
    GetWindowRect(driver.dialog, &seen.window);
    return seen;
}

// Opens the dialog, looks at it and closes it with OK (IDOK) or Cancel (IDCANCEL).
Seen OpenAndClose(HostSession& session, int command, int16_t* result = nullptr) {
    Seen seen;
    const int16_t ended = RunEffectDialog(session, [&](Driver& driver) {
        seen = LookAt(driver);
        driver.End(command);
    });
    if (result) *result = ended;
    return seen;
}

// The boxes the dialog showed whose text holds every one of the parts.
std::vector<MessageBoxRecord> BoxesSaying(const HostSession& session,
                                          const std::vector<std::string>& parts) {
    std::vector<MessageBoxRecord> found;
    for (const MessageBoxRecord& box : session.log.messageBoxes) {
        bool all = true;
        for (const std::string& part : parts) all = all && box.text.find(part) != std::string::npos;
        if (all) found.push_back(box);
    }
    return found;
}

// Each message box of the session is kept as a picture, "<name>_<n>.png", before it is
// answered: what the user reads.
void KeepBoxPictures(HostSession& session, const std::string& name) {
    session.options.messageBoxSeen = [name, count = 0](HWND box) mutable {
        ShowWindow(box, SW_SHOWNORMAL);
        UpdateWindow(box);
        KeepWindowPicture(box, name + "_" + std::to_string(count++));
    };
}

std::string AllBoxes(const HostSession& session) {
    std::string texts;
    for (const MessageBoxRecord& box : session.log.messageBoxes) texts += "\n  [" + box.text + "]";
    return texts;
}

// The presets as a plain list: the dialog takes input at once, with no thumbnails to render.
constexpr int32_t kPlainPresetList = 0x124;

// Settings and dialog state of a returning user in the given mode, with the interface values
// given; the dialog opens at a size of its own.
void RememberMode(int32_t mode, std::vector<std::pair<int32_t, int32_t>> changes = {}) {
    ForgetUserFolder();
    MakeUserFolder();
    Settings sets[3];
    for (Settings& set : sets) set.values[CTL_MODE] = mode;
    WriteFileText(DataFilePath("Greyloom.ini"), SettingsFile(0, sets));
    changes.insert(changes.begin(), {CTL_PRESET_MENU, kPlainPresetList});
    WriteFileText(DataFilePath("Greyloomdialog.ini"), DialogStateFile(1000, 700, 0, 0, 0, changes));
}

// A slider moved one page by the user, as its scroll message reaches the dialog.
void PageSliderRight(Driver& driver, int32_t n) {
    driver.Send(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), LPARAM(driver.ControlWindow(n)));
}

// The item of a combo box whose text begins with `name`; empty when there is none.
std::string ComboItemStarting(Driver& driver, HWND combo, const std::string& name) {
    const int count = int(driver.SendTo(combo, CB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        driver.SendTo(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        if (std::string(text).rfind(name, 0) == 0) return text;
    }
    return {};
}

// Paints of a window of the dialog's thread, counted by a subclass the driver puts in.
std::atomic<int> gCountedPaints{0};
WNDPROC gCountedProc = nullptr;
LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++gCountedPaints;
    return CallWindowProcA(gCountedProc, window, message, wParam, lParam);
}

// The pixels of row y of the picture of list-view item `item`; empty without a picture.
std::vector<COLORREF> ListItemPictureRow(HWND list, int item, int y) {
    const ScreenPicture picture = ListItemPicture(list, item);
    if (y >= picture.height) return {};
    return std::vector<COLORREF>(picture.pixels.begin() + ptrdiff_t(y) * picture.width,
                                 picture.pixels.begin() + ptrdiff_t(y + 1) * picture.width);
}

RECT WorkArea() {
    RECT work = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}
}  // namespace

TEST(SessionStart, FirstStartWritesThreeEqualSetsAndOpensMaximisedInEasyMode) {
    ForgetUserFolder();
    auto session = OpenEffectPlugin(120, 80, false);
    int16_t result = 0;
    const Seen seen = OpenAndClose(*session, IDCANCEL, &result);
    EXPECT_EQ(result, HOST_USER_CANCELLED);
    EXPECT_TRUE(seen.maximised) << "no dialog-state file: the dialog opens maximised";
    EXPECT_EQ(seen.mode, 0) << "a first start is in Easy Mode";

    const std::vector<std::string> lines = FileLines(DataFilePath("Greyloom.ini"));
    ASSERT_EQ(lines.size(), size_t(3 + 3 * kSetLines));
    EXPECT_EQ(lines[0], "Greyloom2.0");
    EXPECT_EQ(lines[1], "3");
    EXPECT_EQ(lines[2], "0");
    for (int32_t set = 1; set < 3; ++set)
        for (int32_t i = 0; i < kSetLines; ++i)
            ASSERT_EQ(lines[3 + set * kSetLines + i], lines[3 + i])
                << "set " << set << " line " << i;
    EXPECT_EQ(lines[3 + CTL_MODE], "0");
    EXPECT_EQ(lines[3 + CTL_TONE_INTENSITY], "0");
    // Every curve written with its two points: the identity.
    EXPECT_EQ(lines[3 + 310], "2");
    EXPECT_EQ(lines[3 + 313], std::to_string(kCurveTop));
}

TEST(SessionStart, RememberedSetOpensTheDialogAndOkRendersIt) {
    ForgetUserFolder();
    MakeUserFolder();
    Settings sets[3];
    sets[1].values[CTL_MODE] = 3;
    sets[1].values[CTL_TONE_INTENSITY] = 37;
    sets[1].values[CTL_FRAME_SEED] = 4242;
    const std::string file = SettingsFile(1, sets);
    WriteFileText(DataFilePath("Greyloom.ini"), file);
    WriteFileText(DataFilePath("Greyloomdialog.ini"),
                  DialogStateFile(1000, 700, 0, 0, 0, {{CTL_MAIN_TAB, 2}}));

    auto session = OpenEffectPlugin(120, 80, false);
    int16_t result = -1;
    const Seen seen = OpenAndClose(*session, IDOK, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(seen.previewSheet, 1) << "the file's current set";
    EXPECT_EQ(seen.mode, 3) << "the set's mode, not a first start's";
    EXPECT_EQ(seen.mainSheet, 2) << "the remembered sheet of the main tab";
    EXPECT_FALSE(seen.maximised);
    // The remembered client size, to the pixel.
    EXPECT_EQ(seen.client.cx, 1000);
    EXPECT_EQ(seen.client.cy, 700);
    EXPECT_EQ(Recorded(*session, CTL_TONE_INTENSITY), 37);
    EXPECT_EQ(Recorded(*session, CTL_FRAME_SEED), 4242);
}

TEST(SessionStart, DamagedFilesAreKeptAsideAndTheDialogStartsAsAFirstStart) {
    struct Case {
        const char* name;
        std::string settings, dialogState;
    };
    Settings sets[3];
    const std::string good = SettingsFile(0, sets);
    const Case cases[] = {
        {"binary garbage", std::string("\x01\xff\x00zz\n", 6), std::string("\xfe\xfe", 2)},
        {"truncated", good.substr(0, good.size() / 2), "Greyloom2.0\n800\n"},
        {"wrong tag", "Greyloom1.0" + good.substr(11), "Other\n800\n600\n0\n0\n"},
        {"a point count of 17", good.substr(0, good.find("2\n0\n0\n159")) + "17\n",
         "Greyloom2.0\n-5\n-5\n0\n0\n1\nNone\n0\n0\n0\n0\n0\n0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetUserFolder();
        MakeUserFolder();
        const std::string settings = DataFilePath("Greyloom.ini");
        const std::string dialogState = DataFilePath("Greyloomdialog.ini");
        WriteFileText(settings, c.settings);
        WriteFileText(dialogState, c.dialogState);
        // A backup of an earlier damage, which the new one must not replace.
        WriteFileText(settings + ".bak", "an earlier backup\n");
        auto session = OpenEffectPlugin(120, 80, false);
        if (&c == &cases[0]) KeepBoxPictures(*session, "settings_damaged_notice");
        const Seen seen = OpenAndClose(*session, IDCANCEL);
        EXPECT_EQ(seen.mode, 0) << "the first-start path";
        EXPECT_TRUE(seen.maximised) << "a damaged dialog state is no dialog state";
        EXPECT_EQ(FileText(settings + ".bak"), "an earlier backup\n");
        EXPECT_EQ(FileText(settings + ".bak1"), c.settings) << "the damaged file kept";
        EXPECT_EQ(FileText(dialogState + ".bak"), c.dialogState);
        const std::vector<std::string> lines = FileLines(settings);
        EXPECT_EQ(lines.size(), size_t(3 + 3 * kSetLines)) << "a fresh file written";
        // The user is told of each file, once, and is not greeted as a new user.
        EXPECT_EQ(session->log.messageBoxes.size(), 2u) << AllBoxes(*session);
        EXPECT_EQ(BoxesSaying(*session, {settings + "\n", settings + ".bak1"}).size(), 1u)
            << AllBoxes(*session);
        EXPECT_EQ(BoxesSaying(*session, {dialogState + "\n", dialogState + ".bak"}).size(), 1u)
            << AllBoxes(*session);
        for (const MessageBoxRecord& box : session->log.messageBoxes)
            EXPECT_EQ(box.icon, UINT(MB_ICONASTERISK)) << "an information box: " << box.text;
    }
    // The next start finds the fresh files and has nothing to tell.
    auto session = OpenEffectPlugin(120, 80, false);
    OpenAndClose(*session, IDCANCEL);
    EXPECT_TRUE(session->log.messageBoxes.empty()) << AllBoxes(*session);
}

// Only the dialog state damaged: the user is told of that file and where its copy was kept,
// and the dialog opens as one without a remembered state (maximised, the interface at its
// start), with the settings sets the user had, whose file stays as it was.
TEST(SessionStart, ADamagedDialogStateAloneIsKeptAsideAndTheSettingsStay) {
    ForgetUserFolder();
    MakeUserFolder();
    Settings sets[3];
    for (int32_t set = 0; set < 3; ++set) sets[set].values[CTL_PREVIEW_TAB] = set;  // as written
    sets[2].values[CTL_MODE] = 3;
    sets[2].values[CTL_TONE_INTENSITY] = 37;
    const std::string settings = DataFilePath("Greyloom.ini");
    const std::string dialogState = DataFilePath("Greyloomdialog.ini");
    const std::string good = SettingsFile(2, sets);
    WriteFileText(settings, good);
    std::string damaged = DialogStateFile(1000, 700, 0, 0, 0, {{CTL_MAIN_TAB, 2}});
    damaged.replace(damaged.find("\n700\n"), 5, "\n+3\n");
    WriteFileText(dialogState, damaged);
    auto session = OpenEffectPlugin(120, 80, false);
    KeepBoxPictures(*session, "dialog_state_damaged_notice");
    int16_t result = -1;
    const Seen seen = OpenAndClose(*session, IDOK, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(session->log.messageBoxes.size(), 1u) << AllBoxes(*session);
    EXPECT_EQ(BoxesSaying(*session, {dialogState + "\n", dialogState + ".bak"}).size(), 1u)
        << AllBoxes(*session);
    EXPECT_EQ(session->log.messageBoxes[0].icon, UINT(MB_ICONASTERISK));
    EXPECT_EQ(FileText(dialogState + ".bak"), damaged);
    EXPECT_TRUE(seen.maximised) << "no remembered dialog size";
    EXPECT_EQ(seen.mainSheet, 0) << "the interface at its start, not the damaged file's";
    EXPECT_EQ(seen.previewSheet, 2) << "the settings file's current set";
    EXPECT_EQ(seen.mode, 3) << "the set's mode: no first start";
    EXPECT_EQ(Recorded(*session, CTL_TONE_INTENSITY), 37);
    EXPECT_FALSE(PathExists(settings + ".bak"));
    // OK stores the set shown, which is the user's own: the file holds what it held.
    EXPECT_EQ(FileText(settings), good);
    EXPECT_NE(FileText(dialogState), damaged) << "a fresh dialog state written";
}

// The notice speaks the dialog's language.
TEST(SessionStart, TheDamageNoticeSpeaksTheDialogsLanguage) {
    ForgetUserFolder();
    MakeUserFolder();
    const std::string settings = DataFilePath("Greyloom.ini");
    WriteFileText(settings, "Greyloom2.0\n3\n0\n+3\n");
    WriteFileText(DataFilePath("Greyloomdialog.ini"),
                  DialogStateFile(1000, 700, 0, 0, 0, {{CTL_LANGUAGE, 1}}));
    auto session = OpenEffectPlugin(120, 80, false);
    KeepBoxPictures(*session, "settings_damaged_notice_de");
    OpenAndClose(*session, IDCANCEL);
    EXPECT_EQ(BoxesSaying(*session, {"besch\xC3\xA4"
                                     "digt",
                                     settings + "\n", settings + ".bak"})
                  .size(),
              1u)
        << AllBoxes(*session);
    EXPECT_EQ(session->log.messageBoxes.size(), 1u) << AllBoxes(*session);
}

// A damaged file that cannot be moved aside (another program holds it without letting it be
// moved) is left as it is and is never written over: the user is told at the start, and a
// save that cannot be made is said when the dialog closes.
TEST(SessionStart, ADamagedFileThatCannotBeMovedAsideIsLeftAsItIs) {
    ForgetUserFolder();
    MakeUserFolder();
    Settings sets[3];
    sets[0].values[CTL_TONE_INTENSITY] = 37;
    std::string damaged = SettingsFile(0, sets);
    // Line 50 "12a": one bad line among the user's.
    size_t start = 0;
    for (int line = 1; line < 50; ++line) start = damaged.find('\n', start) + 1;
    damaged.replace(start, damaged.find('\n', start) - start, "12a");
    const std::string settings = DataFilePath("Greyloom.ini");
    WriteFileText(settings, damaged);
    HANDLE held = CreateFileA(settings.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    for (int command : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(command == IDOK ? "OK" : "Cancel");
        auto session = OpenEffectPlugin(120, 80, false);
        KeepBoxPictures(*session, command == IDOK ? "settings_held_ok" : "settings_held_notice");
        OpenAndClose(*session, command);
        EXPECT_EQ(FileText(settings), damaged);
        EXPECT_FALSE(PathExists(settings + ".bak"));
        EXPECT_EQ(BoxesSaying(*session, {settings + "\n", "nor moved aside"}).size(), 1u)
            << AllBoxes(*session);
        const size_t saveFailures =
            BoxesSaying(*session, {"could not be saved to", settings}).size();
        EXPECT_EQ(saveFailures, command == IDOK ? 1u : 0u) << AllBoxes(*session);
    }
    CloseHandle(held);
}

TEST(SessionStart, ReadOnlySettingsFileIsReadAndLeftAsItWas) {
    ForgetUserFolder();
    MakeUserFolder();
    Settings sets[3];
    sets[0].values[CTL_MODE] = 4;
    const std::string file = SettingsFile(0, sets);
    WriteFileText(DataFilePath("Greyloom.ini"), file);
    SetFileAttributesA(DataFilePath("Greyloom.ini").c_str(), FILE_ATTRIBUTE_READONLY);
    auto session = OpenEffectPlugin(120, 80, false);
    const Seen seen = OpenAndClose(*session, IDCANCEL);
    EXPECT_EQ(seen.mode, 4);
    EXPECT_EQ(FileText(DataFilePath("Greyloom.ini")), file);
    EXPECT_TRUE(session->log.messageBoxes.empty()) << "nothing to tell: nothing was written";
    SetFileAttributesA(DataFilePath("Greyloom.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SessionStart, DialogStateValuesAndSizesAreHeldToWhatTheDialogCanShow) {
    ForgetUserFolder();
    MakeUserFolder();
    Settings sets[3];
    WriteFileText(DataFilePath("Greyloom.ini"), SettingsFile(0, sets));
    // A maximised dialog's restored size far past the screen; a main-tab sheet past the last
    // and a tool past the brush.
    WriteFileText(
        DataFilePath("Greyloomdialog.ini"),
        DialogStateFile(99999, 99999, 99999, 99999, 9, {{CTL_MAIN_TAB, 42}, {CTL_SIDE_TAB, -3}}));
    auto session = OpenEffectPlugin(120, 80, false);
    int16_t result = -1;
    Seen restored;
    const int16_t ended = RunEffectDialog(*session, [&](Driver& driver) {
        const Seen seen = LookAt(driver);
        driver.Check(seen.maximised, "a restored size in the file: the dialog opens maximised");
        driver.Check(seen.mainSheet == 5, "the main tab on its last sheet");
        ShowDialogAs(driver, SW_RESTORE);
        restored = LookAt(driver);
        driver.End(IDCANCEL);
    });
    result = ended;
    EXPECT_EQ(result, HOST_USER_CANCELLED);
    const RECT work = WorkArea();
    EXPECT_LE(restored.window.right - restored.window.left, work.right - work.left);
    EXPECT_LE(restored.window.bottom - restored.window.top, work.bottom - work.top);
    EXPECT_GT(restored.client.cx, 600);
}

TEST(SessionStart, ADialogClosedMaximisedKeepsTheRestoredSizeItHad) {
    ForgetUserFolder();
    MakeUserFolder();
    Settings sets[3];
    WriteFileText(DataFilePath("Greyloom.ini"), SettingsFile(0, sets));
    WriteFileText(DataFilePath("Greyloomdialog.ini"), DialogStateFile(1200, 800, 1000, 672, 0, {}));
    // Each opening is maximised and closed so; the last one is restored and maximised again.
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        auto session = OpenEffectPlugin(120, 80, false);
        bool maximised = false;
        Seen restored;
        RunEffectDialog(*session, [&](Driver& driver) {
            maximised = IsZoomed(driver.dialog) != 0;
            if (opening == 3) {
                ShowDialogAs(driver, SW_RESTORE);
                restored = LookAt(driver);
                driver.Check(WaitForDialogIdle(driver), "the restored dialog comes to rest");
                ShootDialog(driver, "session_start_restored_after_maximised");
                ShowDialogAs(driver, SW_MAXIMIZE);
            }
            driver.End(IDCANCEL);
        });
        EXPECT_TRUE(maximised);
        const std::vector<std::string> lines = FileLines(DataFilePath("Greyloomdialog.ini"));
        ASSERT_GT(lines.size(), kStateRestoredHeightLine);
        EXPECT_EQ(lines[kStateRestoredWidthLine], "1000");
        EXPECT_EQ(lines[kStateRestoredHeightLine], "672");
        if (opening == 3) {
            EXPECT_EQ(restored.client.cx, 1000) << "restored to the size it had";
            EXPECT_EQ(restored.client.cy, 672);
        }
    }
}

TEST(SessionStart, DefaultSettingsOnStartUpResetTheRememberedSet) {
    ForgetUserFolder();
    MakeUserFolder();
    Settings sets[3];
    sets[0].values[CTL_MODE] = 3;
    sets[0].values[CTL_TONE_INTENSITY] = 37;
    WriteFileText(DataFilePath("Greyloom.ini"), SettingsFile(0, sets));
    WriteFileText(DataFilePath("Greyloomdialog.ini"),
                  DialogStateFile(1000, 700, 0, 0, 0, {{CTL_ON_START_UP, 0}}));
    auto session = OpenEffectPlugin(120, 80, false);
    int16_t result = -1;
    OpenAndClose(*session, IDOK, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(Recorded(*session, CTL_TONE_INTENSITY), ControlTableStartValue(CTL_TONE_INTENSITY));
}

// An "Own Defaults" preset that no longer loads is said once, with the way out, and is then
// forgotten with the choice: the next start is clean.
TEST(SessionStart, AnOwnDefaultsPresetThatFailsIsSaidOnceAndForgotten) {
    const std::string presets = DataFilePath("Presets\\");
    const struct {
        const char* what;
        const char* file;
        const char* bytes;  // null: no file
    } cases[] = {
        {"damaged", "Dark.glp", "Greyloom2.0\n1\ngFX2Grain\nseven\n"},
        {"missing", "Gone.glp", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetUserFolder();
        MakeUserFolder();
        CreateDirectoryA(presets.c_str(), nullptr);
        const std::string preset = presets + c.file;
        if (c.bytes) WriteFileText(preset, c.bytes);
        Settings sets[3];
        WriteFileText(DataFilePath("Greyloom.ini"), SettingsFile(0, sets));
        WriteFileText(DataFilePath("Greyloomdialog.ini"),
                      DialogStateFile(1000, 700, 0, 0, 0, {{CTL_ON_START_UP, 2}}, preset));
        auto session = OpenEffectPlugin(120, 80, false);
        KeepBoxPictures(*session, std::string("own_defaults_") + c.what);
        OpenAndClose(*session, IDCANCEL);
        ASSERT_EQ(session->log.messageBoxes.size(), 1u) << AllBoxes(*session);
        EXPECT_EQ(BoxesSaying(*session, {"can't be opened", preset, "Own Defaults"}).size(), 1u)
            << AllBoxes(*session);
        const std::vector<std::string> state = FileLines(DataFilePath("Greyloomdialog.ini"));
        ASSERT_GT(state.size(), DialogStateLine(CTL_ON_START_UP));
        EXPECT_EQ(state[6], "None") << "the preset is forgotten";
        EXPECT_EQ(state[DialogStateLine(CTL_ON_START_UP)], "0") << "and the choice";

        auto next = OpenEffectPlugin(120, 80, false);
        OpenAndClose(*next, IDCANCEL);
        EXPECT_TRUE(next->log.messageBoxes.empty()) << AllBoxes(*next);
    }
}

// "Logged Settings" on start-up with the image's log damaged: the user hears at the start
// that the settings logged for the image could not be read, and why, never that there are
// none; the dialog starts from its remembered set and the log stays as it was.
TEST(SessionStart, ADamagedLogOfTheImageIsSaidAtTheStart) {
    ForgetUserFolder();
    MakeUserFolder();
    Settings sets[3];
    sets[0].values[CTL_MODE] = 3;
    WriteFileText(DataFilePath("Greyloom.ini"), SettingsFile(0, sets));
    WriteFileText(DataFilePath("Greyloomdialog.ini"),
                  DialogStateFile(1000, 700, 0, 0, 0, {{CTL_ON_START_UP, 3}}));
    CreateDirectoryA(DataFilePath("logfiles").c_str(), nullptr);
    const std::string log = DataFilePath("logfiles\\Untitled-1.glp");
    const std::string damaged = "Greyloom2.0\n1\ngFX2Grain\n7\n90\n";
    WriteFileText(log, damaged);
    auto session = OpenEffectPlugin(120, 80, false);
    KeepBoxPictures(*session, "logged_settings_damaged");
    const Seen seen = OpenAndClose(*session, IDCANCEL);
    EXPECT_EQ(seen.mode, 3);
    ASSERT_EQ(session->log.messageBoxes.size(), 1u) << AllBoxes(*session);
    EXPECT_EQ(BoxesSaying(*session, {"logged settings", log + "\n", "damaged"}).size(), 1u)
        << AllBoxes(*session);
    EXPECT_EQ(FileText(log), damaged);
}

// The skin choice is saved with the same care as the settings and said the same way when it
// cannot be: the old "skin.ini" stays.
TEST(SessionStart, ASkinFileThatCannotBeWrittenIsSaid) {
    const std::string skin = MakerFolderPath() + "\\skin.ini";
    const struct {
        const char* what;
        bool folder;  // a folder stands in its place; else a read-only file
    } cases[] = {{"read-only", false}, {"a folder in its place", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetUserFolder();
        MakeUserFolder();
        Settings sets[3];
        WriteFileText(DataFilePath("Greyloom.ini"), SettingsFile(0, sets));
        WriteFileText(DataFilePath("Greyloomdialog.ini"), DialogStateFile(1000, 700, 0, 0, 0, {}));
        if (c.folder) {
            CreateDirectoryA(skin.c_str(), nullptr);
        } else {
            WriteFileText(skin, "Skin1.1\n0\n15790320\n");
            SetFileAttributesA(skin.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        auto session = OpenEffectPlugin(120, 80, false);
        if (!c.folder) KeepBoxPictures(*session, "skin_save_failed");
        OpenAndClose(*session, IDCANCEL);
        EXPECT_EQ(BoxesSaying(*session, {"could not be saved to", skin}).size(), 1u)
            << AllBoxes(*session);
        if (c.folder) {
            EXPECT_TRUE(GetFileAttributesA(skin.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
        } else {
            EXPECT_EQ(FileText(skin), "Skin1.1\n0\n15790320\n");
            SetFileAttributesA(skin.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
    // The maker's folder cannot be made (a file stands in its place): no file can be saved,
    // and each one is said.
    ForgetUserFolder();
    WriteFileText(MakerFolderPath(), "not a folder\n");
    auto session = OpenEffectPlugin(120, 80, false);
    OpenAndClose(*session, IDCANCEL);
    for (const std::string& file :
         {DataFilePath("Greyloom.ini"), DataFilePath("Greyloomdialog.ini"), skin})
        EXPECT_EQ(BoxesSaying(*session, {"could not be saved to", file}).size(), 1u)
            << file << AllBoxes(*session);
    EXPECT_EQ(FileText(MakerFolderPath()), "not a folder\n");
    DeleteFileA(MakerFolderPath().c_str());
}

// A folder where a settings file is expected holds nothing of the user's settings, and is no
// file to write: the dialog starts as a first start and each save that cannot be made is said
// when it closes. The folders stay.
TEST(SessionStart, AFolderInPlaceOfTheSettingsFilesIsLeftAndTheSavesAreSaid) {
    ForgetUserFolder();
    MakeUserFolder();
    const std::string files[] = {DataFilePath("Greyloom.ini"), DataFilePath("Greyloomdialog.ini")};
    for (const std::string& file : files) CreateDirectoryA(file.c_str(), nullptr);
    auto session = OpenEffectPlugin(120, 80, false);
    const Seen seen = OpenAndClose(*session, IDCANCEL);
    EXPECT_EQ(seen.mode, 0) << "the first-start path";
    for (const std::string& file : files) {
        EXPECT_EQ(BoxesSaying(*session, {"could not be saved to", file + "\n"}).size(), 1u)
            << file << AllBoxes(*session);
        EXPECT_TRUE(GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_DIRECTORY) << file;
        EXPECT_FALSE(PathExists(file + ".bak")) << file;
    }
    for (const std::string& file : files) RemoveDirectoryA(file.c_str());
}

TEST(SessionStart, RunWithoutTheDialogRendersTheRememberedSettings) {
    Settings changed;
    changed.values[CTL_TONE_EXPOSURE] = 90;
    changed.values[CTL_TONE_INTENSITY] = -60;
    // The same settings replayed as a recording give the reference.
    auto reference = OpenEffectPlugin(120, 80, false);
    ASSERT_EQ(RunWithoutDialog(*reference, changed.values), 0);
    auto plain = OpenEffectPlugin(120, 80, false);
    ASSERT_EQ(RunWithoutDialog(*plain, Settings().values), 0);
    ASSERT_NE(reference->output.samples, plain->output.samples) << "the change shows";

    // A host's repeat command: the dialog ran once, then the filter runs again without it
    // and without a recording.
    ForgetUserFolder();
    auto session = OpenEffectPlugin(120, 80, false);
    ASSERT_EQ(OpenAndClose(*session, IDOK).mode, 0);
    const Settings sets[3] = {changed, Settings(), Settings()};
    const std::string file = SettingsFile(0, sets);
    WriteFileText(DataFilePath("Greyloom.ini"), file);
    session->options.playInfo = PLAY_DIALOG_NONE;
    session->replayDescriptor = false;
    ASSERT_EQ(HostRunFilter(*session, false), 0);
    EXPECT_EQ(session->output.samples, reference->output.samples);
    EXPECT_EQ(FileText(DataFilePath("Greyloom.ini")), file)
        << "a run without the dialog writes nothing";
}

TEST(SessionStart, RecordedRunWithoutTheDialogWritesNothing) {
    ForgetUserFolder();
    auto session = OpenEffectPlugin(120, 80, false);
    ASSERT_EQ(RunWithoutDialog(*session, Settings().values), 0);
    EXPECT_FALSE(PathExists(DataFilePath("Greyloom.ini")));
}

// A run without the dialog still lays out the tools of the remembered mode; the cursor on the
// screen and the host's queued messages stay the host's all the same.
TEST(SessionStart, RunWithoutTheDialogLeavesTheHostsCursorAndMessagesAlone) {
    constexpr UINT kHostMessage = WM_APP + 7;
    auto session = OpenEffectPlugin(120, 80, false);
    HCURSOR hostCursor = LoadCursorA(nullptr, IDC_CROSS);
    for (int32_t mode = 0; mode < 5; ++mode) {
        Settings settings;
        settings.values[CTL_MODE] = mode;
        SetCursor(hostCursor);
        ASSERT_TRUE(PostMessageA(session->mainWindow, kHostMessage, WPARAM(mode), 0));
        ASSERT_EQ(RunWithoutDialog(*session, settings.values), 0) << mode;
        EXPECT_EQ(GetCursor(), hostCursor) << mode;
        MSG message;
        EXPECT_TRUE(
            PeekMessageA(&message, session->mainWindow, kHostMessage, kHostMessage, PM_REMOVE))
            << "the plug-in dispatched the host's message, mode " << mode;
    }
}

// The navigator's picture is made after a rendering while its sheet shows: a dialog that
// opens on that sheet shows the image there, not an empty panel.
TEST(SessionStart, ADialogOpenedOnTheNavigatorSheetShowsTheImageThere) {
    constexpr int32_t kNavigatorSheet = 1;
    RememberMode(3, {{CTL_SIDE_TAB, kNavigatorSheet}});
    auto session = OpenEffectPlugin(120, 80, false);
    RunEffectDialog(*session, [](Driver& driver) {
        driver.Check(WaitForDialogIdle(driver), "the dialog comes to rest");
        HWND navigator = driver.ControlWindow(CTL_NAVIGATOR);
        driver.Check(IsWindowVisible(navigator), "the navigator's sheet shows");
        const ScreenPicture picture = WindowPictureOf(navigator);
        std::set<COLORREF> colours(picture.pixels.begin(), picture.pixels.end());
        // The colourful image has a colour for almost every pixel; an empty panel has one.
        driver.Check(colours.size() > 100, "the navigator shows the image: " +
                                               std::to_string(colours.size()) + " colours");
        ShootDialog(driver, "session_start_navigator_sheet");
        driver.End(IDCANCEL);
    });
}

// In Advanced+ Mode the effect list marks the effects in use: a slider moved switches its
// effect on, and the rendering that follows marks it.
TEST(SessionStart, AdvancedPlusEffectListMarksAnEffectSwitchedOnAfterItsRendering) {
    constexpr int32_t kAdjustSheet = 1;  // Advanced+ Mode's sheet of the effect pages
    RememberMode(4, {{CTL_MAIN_TAB, kAdjustSheet}});
    auto session = OpenEffectPlugin(120, 80, false);
    RunEffectDialog(*session, [](Driver& driver) {
        driver.Check(WaitForDialogIdle(driver), "the dialog comes to rest");
        HWND list = driver.ControlWindow(CTL_EFFECT_LIST);
        driver.Check(IsWindowVisible(list), "the effect list shows in Advanced+ Mode");
        driver.Check(ComboItemStarting(driver, list, "Grain") == "Grain", "no grain at first");
        PageSliderRight(driver, CTL_GRAIN_INTENSITY);
        driver.Check(WaitForDialogIdle(driver), "the rendering is done");
        const std::string grain = ComboItemStarting(driver, list, "Grain");
        driver.Check(grain == "Grain *", "the grain is marked in use: " + grain);
        driver.End(IDCANCEL);
    });
}

// The preview's set tabs stand over the frame of the picture: each rendering paints them
// again (the standard look; a named skin paints its own).
TEST(SessionStart, EachRenderingPaintsThePreviewsSetTabsAgain) {
    RememberMode(3);
    auto session = OpenEffectPlugin(120, 80, false);
    RunEffectDialog(*session, [](Driver& driver) {
        driver.Check(WaitForDialogIdle(driver), "the dialog comes to rest");
        HWND tabs = driver.ControlWindow(CTL_PREVIEW_TAB);
        gCountedPaints = 0;
        gCountedProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountPaints)));
        driver.Check(WaitForDialogIdle(driver), "at rest");
        const int atRest = gCountedPaints;
        PageSliderRight(driver, CTL_GRAIN_INTENSITY);
        driver.Check(WaitForDialogIdle(driver), "the rendering is done");
        const int afterRendering = gCountedPaints;
        SetWindowLongPtrA(tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gCountedProc));
        driver.Check(afterRendering > atRest,
                     "the rendering painted the tabs: " + std::to_string(afterRendering - atRest));
        driver.End(IDCANCEL);
    });
}

// The test-image preference, kept with the preset list's options in the dialog-state file:
// the thumbnails show the presets on synthetic pictures, and the file keeps the preference.
TEST(SessionStart, TestImagePreferenceShowsThePresetsOnSyntheticPictures) {
    constexpr int32_t kMediumThumbnailsWithTestImages = 0x121 | 0x200;
    RememberMode(3, {{CTL_PRESET_MENU, kMediumThumbnailsWithTestImages}});
    auto session = OpenEffectPlugin(120, 80, false);
    RunEffectDialog(*session, [](Driver& driver) {
        driver.Check(WaitForDialogIdle(driver), "the thumbnails are rendered");
        // The first item, the heading of the user's presets, shows the colour bars: eight
        // bars across the picture, which lies one pixel into a frame four pixels wider.
        const std::vector<COLORREF> bars = {RGB(255, 255, 255), RGB(255, 255, 0), RGB(0, 255, 255),
                                            RGB(0, 255, 0),     RGB(255, 0, 255), RGB(255, 0, 0),
                                            RGB(0, 0, 255),     RGB(0, 0, 0)};
        const std::vector<COLORREF> row =
            ListItemPictureRow(driver.ControlWindow(CTL_PRESET_LIST), 0, 20);
        const int picture = int(row.size()) - 4;
        if (driver.Check(picture > 16, "the first item has a picture"))
            for (int k = 0; k < 8; ++k) {
                const COLORREF seen = row[size_t(1 + (2 * k + 1) * picture / 16)];
                driver.Check(ColourNear(seen, bars[size_t(k)], 4), "bar " + std::to_string(k));
            }
        ShootDialog(driver, "session_start_test_images");
        ClickOkUntilClosed(driver);
    });
    const std::vector<std::string> lines = FileLines(DataFilePath("Greyloomdialog.ini"));
    ASSERT_GT(lines.size(), DialogStateLine(CTL_PRESET_MENU));
    EXPECT_EQ(lines[DialogStateLine(CTL_PRESET_MENU)],
              std::to_string(kMediumThumbnailsWithTestImages))
        << "the preference is kept";
}
