// Every named skin in the shipped dialog through the test host, in English and German, at the
// size the dialog opens with and maximised: the controls of the bottom row stand in the dialog
// whatever the skin remembered from the last dialog, every text stands whole in its window in
// the font the skin draws it with, clear of its neighbours, and every look is kept as a picture
// for review. A first start that takes the dark skin offered is looked at the same way, and so are
// the Advanced Mode sheets with the most slider labels in a skin of each face. Runs in a scratch
// prefix of its own.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dialog/control_record.h"
#include "dialog/font_slots.h"
#include "dialog/skin_style.h"
#include "effect/control_ids.h"
#include "tests/common/control_texts.h"
#include "tests/common/test_files.h"
#include "tests/effect_dialog/effect_dialog_bed.h"
#include "tests/effect_dialog/shown_texts.h"
#include "tests/skins/skinned_dialog_driver.h"

namespace {

constexpr int32_t kSkinItems = 15;    // "None", "Sliders Only" and the thirteen named skins
constexpr int32_t kDarkSkinItem = 3;  // "Photoshop Dark"
// The bottom row's controls stand level with OK: their middles this far apart at most.
constexpr int kRowSlackPx = 8;
const char* const kLanguageNames[] = {"english", "german"};

// The remembered dialog of a returning user, in the given language.
void RememberDialogIn(int32_t language) {
    RememberQuickDialog();
    std::vector<std::string> lines = FileLines(DataFilePath("Greyloomdialog.ini"));
    ASSERT_GT(lines.size(), DialogStateLine(CTL_LANGUAGE));
    lines[DialogStateLine(CTL_LANGUAGE)] = std::to_string(language);
    WriteFileLines(DataFilePath("Greyloomdialog.ini"), lines);
}

RECT ClientRectOf(HWND dialog, HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The split-view and zoom combo boxes stand inside the dialog, on the row of OK.
void CheckBottomRow(Driver& driver, const std::string& where) {
    RECT client;
    GetClientRect(driver.dialog, &client);
    const RECT ok = ClientRectOf(driver.dialog, driver.ControlWindow(CTL_OK));
    for (int32_t n : {CTL_SPLIT_VIEW, CTL_ZOOM}) {
        const RECT rect = ClientRectOf(driver.dialog, driver.ControlWindow(n));
        const int middle = (rect.top + rect.bottom) / 2, okMiddle = (ok.top + ok.bottom) / 2;
        driver.Check(rect.top >= 0 && rect.bottom <= client.bottom &&
                         std::abs(middle - okMiddle) <= kRowSlackPx,
                     where + ": control " + std::to_string(n) + " at y " +
                         std::to_string(rect.top) + ".." + std::to_string(rect.bottom) +
                         " on the row of OK at " + std::to_string(ok.top) + ".." +
                         std::to_string(ok.bottom) + " in a client " +
                         std::to_string(client.bottom) + " high");
    }
}

// The skin of a skin list item as it draws its captions: its font made as the skin makes it.
SkinTextLook SkinLookOf(int32_t item) {
    SkinStyle style = {};
    LoadSkinStyleInto(style, item - 1, SkinSystemColours{});
    constexpr int32_t kMeasuringSlot = 30;  // the skin font's own slot, in this program
    CreateFontSlot(kMeasuringSlot, style.fontSize, 0, 0, style.faceName);
    return {FontSlot(kMeasuringSlot), style.checkSize};
}

// Every text of the skinned dialog stands whole in its window, measured in the skin's font
// where the skin draws it, a page selector's items whole in their columns in the font the list
// draws them with, and no control covers a text or overlaps another.
void CheckTexts(Driver& driver, const SkinTextLook& skin, const std::string& where) {
    const ShownWindows windows = ShownControlWindows(driver.dialog);
    std::string faults;
    for (const std::string& text : CutTexts(windows, &skin)) faults += "\n  " + text + " is cut";
    for (const std::string& item : CutListItems(windows)) faults += "\n  " + item;
    for (const std::string& text : CoveredTexts(windows)) faults += "\n  " + text;
    for (const std::string& pair : OverlappingWindows(windows)) faults += "\n  " + pair;
    driver.Check(faults.empty(), where + ":" + faults);
}

}  // namespace

TEST(SkinTour, EverySkinRememberedOpensWithTheBottomRowInPlaceAndItsTextsWholeAtEitherSize) {
    for (int32_t language : {0, 1}) {
        for (int32_t item = 2; item < kSkinItems; ++item) {
            char name[64];
            std::snprintf(name, sizeof name, "skin_tour_%s_%02d", kLanguageNames[language],
                          int(item));
            SCOPED_TRACE(name);
            ASSERT_NO_FATAL_FAILURE(RememberDialogIn(language));
            WriteSkinChoice("Skin1.1\n" + std::to_string(item) + "\n0\n");
            const SkinTextLook skin = SkinLookOf(item);
            auto session = OpenEffectPlugin(120, 80, false);
            RunEffectDialog(*session, [&](Driver& driver) {
                driver.Check(OwnerDrawnButton(driver.ControlWindow(CTL_OK)), "the skin is on");
                CheckBottomRow(driver, "at the start size");
                CheckTexts(driver, skin, "at the start size");
                ShootDialog(driver, std::string(name) + "_start");
                ShowDialogAs(driver, SW_MAXIMIZE);
                CheckBottomRow(driver, "maximised");
                CheckTexts(driver, skin, "maximised");
                ShootDialog(driver, std::string(name) + "_maximised");
                LeaveWithEscape(driver);
            });
        }
    }
}

namespace {
// The Advanced Mode sheets with the most slider labels, and skins of either face to draw them.
constexpr int kSliderSheets[] = {1, 3, 4};  // FX1, Main (with its curve readout), FX2
const char* const kSliderSheetNames[] = {"", "fx1", "", "main", "fx2"};
constexpr int32_t kSliderSkins[] = {kDarkSkinItem, 6};  // Arial, Tahoma

// A returning user in the given language who last left the plain dialog in Advanced Mode on the
// given sheet: the dialog opens there again.
void RememberAdvancedSheetIn(int32_t language, int sheet) {
    RememberDialogIn(language);
    WriteSkinChoice("Skin1.1\n0\n0\n");
    auto session = OpenEffectPlugin(120, 80, false);
    RunEffectDialog(*session, [&](Driver& driver) {
        EnterAdvancedModeAtRest(driver);
        HWND tab = driver.ControlWindow(CTL_MAIN_TAB);
        driver.SendTo(tab, TCM_SETCURSEL, WPARAM(sheet), 0);
        NMHDR header = {tab, UINT_PTR(GetDlgCtrlID(tab)), UINT(TCN_SELCHANGE)};
        driver.Send(WM_NOTIFY, WPARAM(header.idFrom), LPARAM(&header));
        driver.Check(WaitForDialogIdle(driver), "the dialog settles on the sheet");
        ClickOkUntilClosed(driver);
    });
}
}  // namespace

// The sheets of Advanced Mode with many slider labels, in a skin of each face, in English and
// German: every label fits the room the layout left it in the skin's face.
TEST(SkinTour, TheSliderSheetsOfAdvancedModeKeepTheirLabelsInTheirRoomInEitherFace) {
    for (int32_t language : {0, 1}) {
        for (int sheet : kSliderSheets) {
            ASSERT_NO_FATAL_FAILURE(RememberAdvancedSheetIn(language, sheet));
            for (int32_t item : kSliderSkins) {
                char name[64];
                std::snprintf(name, sizeof name, "skin_tour_%s_%02d_advanced_%s",
                              kLanguageNames[language], int(item), kSliderSheetNames[sheet]);
                SCOPED_TRACE(name);
                WriteSkinChoice("Skin1.1\n" + std::to_string(item) + "\n0\n");
                const SkinTextLook skin = SkinLookOf(item);
                auto session = OpenEffectPlugin(120, 80, false);
                RunEffectDialog(*session, [&](Driver& driver) {
                    driver.Check(OwnerDrawnButton(driver.ControlWindow(CTL_OK)), "the skin is on");
                    CheckTexts(driver, skin, "at the start size");
                    ShootDialog(driver, name);
                    LeaveWithEscape(driver);
                });
            }
        }
    }
}

TEST(SkinTour, AFirstStartTakingTheDarkSkinOpensMaximisedWithItsBottomRowInPlaceAndItsTextsWhole) {
    for (int32_t language : {0, 1}) {
        SCOPED_TRACE(kLanguageNames[language]);
        // A first start: no settings, so the welcome question comes; the German one has only
        // a dialog state that names its language and was closed maximised.
        ASSERT_NO_FATAL_FAILURE(RememberDialogIn(language));
        std::vector<std::string> lines = FileLines(DataFilePath("Greyloomdialog.ini"));
        lines[kStateRestoredWidthLine] = "1000";
        lines[kStateRestoredHeightLine] = "672";
        WriteFileLines(DataFilePath("Greyloomdialog.ini"), lines);
        DeleteFileA(DataFilePath("Greyloom.ini").c_str());
        if (language == 0) DeleteFileA(DataFilePath("Greyloomdialog.ini").c_str());
        DeleteFileA(SkinFile().c_str());
        auto session = OpenEffectPlugin(120, 80, false);
        session->options.defaultAnswer = IDYES;  // the welcome question's own default
        RunEffectDialog(*session, [&](Driver& driver) {
            driver.Check(WaitFor([&] { return OwnerDrawnButton(driver.ControlWindow(CTL_OK)); },
                                 kDialogSettleMs),
                         "the dark skin is taken");
            driver.Check(IsZoomed(driver.dialog) != FALSE, "a first start opens maximised");
            CheckBottomRow(driver, "maximised");
            CheckTexts(driver, SkinLookOf(kDarkSkinItem), "maximised");
            ShootDialog(driver, std::string("skin_tour_first_start_dark_") +
                                    kLanguageNames[language] + "_maximised");
            LeaveWithEscape(driver);
        });
        EXPECT_EQ(FileText(SkinFile()).rfind("Skin1.1\n" + std::to_string(kDarkSkinItem) + "\n", 0),
                  0u);
    }
}
