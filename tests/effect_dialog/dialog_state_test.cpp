// The dialog's start state as pure rules: the start size within the work area, the values of
// a dialog-state file held to what the controls can show, the hosts that give titles, and the
// log file a document's logged settings are looked for in.

#include <gtest/gtest.h>

#include "effect/control_ids.h"
#include "effect/dialog_state.h"
#include "effect/startup_settings.h"
#include "host/host_api.h"

namespace {
// Fills the rules in field order: the remembered size, the restored size, then the three size
// pairs, the last being maxWidth and maxHeight. The restored sides default to 0, which the cases
// below treat as a dialog that was not maximised.
DialogSizeRules Rules(int32_t width, int32_t height, int32_t restoredWidth = 0,
                      int32_t restoredHeight = 0) {
    // Small below 365 x 245 units, held to 529 x 332 .. 585 x 420 (work area and cap).
    return {width, height, restoredWidth, restoredHeight, 365, 245, 529, 332, 585, 420};
}

// The slot is the control number minus kDialogStateFirstControl. The reference it returns lets a
// test write and then read the same slot.
int32_t& Value(DialogStateContents& contents, int32_t n) {
    return contents.values[n - kDialogStateFirstControl];
}
}  // namespace

// 300 x 200 and 400 x 300 both rise to the 529 x 332 minimum, and negative sizes do too. 99999
// falls to the 585 x 420 cap. A maximised dialog starts at its restored size, which the cap also
// holds.
TEST(DialogStartSize, IsHeldBetweenTheSmallSizeAndTheWorkArea) {
    struct Case {
        const char* name;
        DialogSizeRules rules;
        DialogStartSize expected;
    };
    const Case cases[] = {
        {"as remembered", Rules(560, 400), {560, 400, false}},
        {"below the small size", Rules(300, 200), {529, 332, false}},
        {"between small and minimum", Rules(400, 300), {529, 332, false}},
        {"past the work area", Rules(99999, 99999), {585, 420, false}},
        {"negative", Rules(-5, -1), {529, 332, false}},
        {"maximised: the restored size", Rules(560, 400, 540, 350), {540, 350, true}},
        {"maximised far past the screen", Rules(560, 400, 99999, 99999), {585, 420, true}},
        {"one restored side only is no maximised dialog",
         Rules(560, 400, 540, 0),
         {560, 400, false}},
    };
    // SCOPED_TRACE puts the case name on any failing EXPECT, so one loop can report each case
    // apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogStartSize size = DialogStartSizeFrom(c.rules);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
        EXPECT_EQ(size.maximised, c.expected.maximised);
    }
    // A screen smaller than the minimum still gives a dialog no larger than the screen.
    DialogSizeRules tiny = Rules(560, 400);
    // The cap here sits below the 529 x 332 minimum, and the cap wins.
    tiny.maxWidth = 400;
    tiny.maxHeight = 300;
    const DialogStartSize size = DialogStartSizeFrom(tiny);
    EXPECT_EQ(size.width, 400);
    EXPECT_EQ(size.height, 300);
}

TEST(DialogStartSize, TakesTheStoredPixelsWhereTheRulesKeptTheStoredSize) {
    // Units of 6 x 13 pixels per 4 x 8: a stored 1000 pixels are 666 units, and 666 units
    // come back as 999 pixels.
    const auto unitsX = [](int32_t px) { return px * 4 / 6; };
    const auto unitsY = [](int32_t py) { return py * 8 / 13; };
    const auto pixelsX = [](int32_t ux) { return (ux * 6 + 2) / 4; };
    const auto pixelsY = [](int32_t uy) { return (uy * 13 + 4) / 8; };
    // 1000 x 672 pixels convert to 666 x 413 units, which match the size, so the stored pixels
    // come back instead of the 999 x 671 a round trip gives. With only the width changed, 585
    // units become (3510+2)/4 = 878 while the height keeps 672. With no stored pixels, 430 units
    // become (5590+4)/8 = 699.
    const struct {
        const char* name;
        DialogStartSize size;
        DialogStartPixels stored, expected;
    } cases[] = {
        {"kept as stored", {666, 413, true}, {1000, 672}, {1000, 672}},
        {"held to the work area", {585, 413, true}, {1000, 672}, {878, 672}},
        {"no file", {666, 430, true}, {0, 0}, {999, 699}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogStartPixels pixels =
            DialogStartPixelsFrom(c.size, c.stored, unitsX, unitsY, pixelsX, pixelsY);
        EXPECT_EQ(pixels.width, c.expected.width);
        EXPECT_EQ(pixels.height, c.expected.height);
    }
}

// Each value is held to 0 .. the control's last item: 42 and 9 sheets fall to 5 and 4, -1 and -4
// rise to 0, and an in-range 3 or 289 stays.
TEST(DialogStateValues, AreHeldToTheSheetsAndItemsOfTheirControls) {
    struct Case {
        int32_t control, stored, held;
    };
    const Case cases[] = {
        {CTL_MAIN_TAB, 42, 5},       {CTL_MAIN_TAB, -1, 0},       {CTL_MAIN_TAB, 3, 3},
        {CTL_SIDE_TAB, 9, 4},        {CTL_ON_START_UP, 7, 3},     {CTL_LANGUAGE, 2, 1},
        {CTL_SKIN, 99, 14},          {CTL_SKIN, -4, 0},           {CTL_MAIN_PAGES, 12, 2},
        {CTL_INSTANT_PREVIEW, 5, 1}, {CTL_PRESET_MENU, 289, 289},
    };
    for (const Case& c : cases) {
        DialogStateContents contents;
        Value(contents, c.control) = c.stored;
        DialogStateClampValues(&contents);
        EXPECT_EQ(Value(contents, c.control), c.held)
            << "control " << c.control << " from " << c.stored;
    }
}

// Four host signatures give a title even without one offered. "8BIM" gives one only when hasTitle
// is set. Unknown or zero signatures give none, even with a title.
TEST(HostDocumentTitle, ComesFromTheHostsThatGiveIt) {
    struct Case {
        uint32_t signature;
        bool hasTitle;
        int32_t expected;
    };
    const Case cases[] = {
        {FourCC("PSPI"), false, 1}, {FourCC("DAD6"), false, 1},
        {FourCC("UP20"), false, 1}, {0x0055098Cu, false, 1},
        {FourCC("8BIM"), true, 1},  {FourCC("8BIM"), false, 0},
        {FourCC("XXXX"), true, 0},  {0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostGivesDocumentTitle(c.signature, c.hasTitle), c.expected)
            << std::hex << c.signature << " title " << c.hasTitle;
}

// The folder gets exactly one backslash whether or not it ends in one. Only the title's part after
// its last backslash is used, with each ?, : and * turned into an underscore and ".glp" added.
TEST(LoggedSettings, AreLookedForUnderTheTitlesLastPart) {
    struct Case {
        const char* folder;
        const char* title;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\logs\\", "photo.tif", "C:\\logs\\photo.tif.glp"},
        {"C:\\logs", "D:\\shots\\cup.jpg", "C:\\logs\\cup.jpg.glp"},
        {"C:\\logs\\", "what?:*.png", "C:\\logs\\what___.png.glp"},
        {"C:\\logs\\", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoggedSettingsPath(c.folder, c.title), c.expected) << c.title;
    // A null title gives an empty path, as an empty title does.
    EXPECT_EQ(LoggedSettingsPath("C:\\logs\\", nullptr), "");
}
