// The skins without windows: the style table against values read off the skins' looks, colour
// offsets and tints at their limits, strip and slider geometry, and the skin file's text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/skin_file.h"
#include "dialog/skin_style.h"

namespace {

// Four distinct colours, so each test can tell which system colour lands in which style field:
// Sliders Only puts the first in the panel, the second in the sheet, the third in face and thumb
// and the fourth in the shadow.
SkinSystemColours System(bool visualStyles = false) {
    return {0x123456, 0x654321, 0xABCDEF, 0x0A0B0C, visualStyles};
}

// Starts from a copy of the given style, so a test can load one skin over another and see what the
// second load resets and what it keeps.
SkinStyle Loaded(int32_t skin, const SkinStyle& before = SkinStyle{}) {
    SkinStyle style = before;
    LoadSkinStyleInto(style, skin, System());
    return style;
}

}  // namespace

TEST(SkinStyleTable, SpotValuesOfTheSkins) {
    struct Spot {
        int32_t skin;
        // A pointer to an int32_t member, so one loop can check a different field of each skin.
        int32_t SkinStyle::*field;
        int32_t expected;
    };
    const Spot spots[] = {
        {1, &SkinStyle::panelColor, 0x292929},
        {1, &SkinStyle::gradientTop2, 0x4E4E4E},
        {2, &SkinStyle::altGradientTop, 0x3D3D3D},
        {3, &SkinStyle::focusTintRed, -30},
        {4, &SkinStyle::comboArrow, 0},
        {5, &SkinStyle::shadowColor, 0x9B9A9A},
        {6, &SkinStyle::faceColor, 0x6D6D6D},
        {9, &SkinStyle::tabTextColor, 0x292929},
        {10, &SkinStyle::editBoxColor, 0xFFEFE3},
        {11, &SkinStyle::flatBottomEdge, 1},
        {12, &SkinStyle::outlineOffset, -0x0C0C0C},
        {12, &SkinStyle::highlightOffset, -0x030303},
        {13, &SkinStyle::outlineOffset, -0x101010},
        {13, &SkinStyle::comboDivider, 1},
        {13, &SkinStyle::dark, 1},
        {11, &SkinStyle::fontSize, 12},
    };
    for (const Spot& spot : spots) {
        // Skins repeat in the table, so a failure names the skin and gtest's own message names the
        // expected value.
        SCOPED_TRACE(spot.skin);
        EXPECT_EQ(Loaded(spot.skin).*spot.field, spot.expected);
    }
    EXPECT_STREQ(Loaded(2).faceName, "Arial");
    EXPECT_STREQ(Loaded(11).faceName, "MS Sans Serif");
    EXPECT_STREQ(Loaded(13).faceName, "Tahoma");
}

TEST(SkinStyleTable, EveryLoadStartsFromTheDefaultsAndKeepsWhatTheSkinLeavesOut) {
    // Skin 4 sets no gradient: the gradient of skin 1 before it must not survive.
    SkinStyle after = Loaded(4, Loaded(1));
    EXPECT_EQ(after.gradientTop, -1);
    EXPECT_EQ(after.gradientClasses, 15);
    // "keep": skin 4 leaves gradientBottom as skin 1 had it.
    EXPECT_EQ(after.gradientBottom, 0x565656);
    EXPECT_EQ(after.comboHeight, 21);
    EXPECT_EQ(after.tabStripHeight, 20);
    EXPECT_EQ(after.toolbarButtonWidth, 39);
    EXPECT_EQ(after.thumbWidth, 12);
    EXPECT_EQ(after.checkSize, 13);
    // A number past the table leaves only the defaults.
    SkinStyle past = Loaded(14, Loaded(11));
    EXPECT_EQ(past.flatBottomEdge, 0);
    EXPECT_EQ(past.panelColor, 0x202020);
    EXPECT_EQ(Loaded(-1, Loaded(11)).editBoxColor, 0xFFFFFF);
}

// Choice 0 is the only load here that takes the system colours; the visual-styles flag alone
// switches the outline offset and the rounded corners.
TEST(SkinStyleTable, SlidersOnlyTakesTheSystemsColours) {
    SkinStyle classic = SkinStyle{};
    LoadSkinStyleInto(classic, 0, System(false));
    EXPECT_EQ(classic.panelColor, 0x123456);
    EXPECT_EQ(classic.sheetColor, 0x654321);
    EXPECT_EQ(classic.faceColor, 0xABCDEF);
    EXPECT_EQ(classic.thumbColor, 0xABCDEF);
    EXPECT_EQ(classic.shadowColor, 0x0A0B0C);
    // A hexadecimal offset: a decimal 202020 would tint the outline blue.
    EXPECT_EQ(classic.outlineOffset, -0x202020);
    EXPECT_EQ(classic.roundCorners, 0);
    SkinStyle themed = SkinStyle{};
    LoadSkinStyleInto(themed, 0, System(true));
    EXPECT_EQ(themed.outlineOffset, -0x030303);
    EXPECT_EQ(themed.roundCorners, 1);
    // The offset works per channel: each 0x80 less 0x20 gives 0x60, so no channel borrows from its
    // neighbour.
    EXPECT_EQ(AddColorOffset(0x808080, classic.outlineOffset), 0x606060) << "grey stays grey";
}

// Each channel gets its part of the offset and is clamped to 0..255 on its own; a colour of -1
// comes back as white.
TEST(SkinColours, OffsetsAndTintsClampAtTheirLimits) {
    struct OffsetCase {
        int32_t color, offset, expected;
    };
    const OffsetCase offsets[] = {
        {0x101010, 0x202020, 0x303030}, {0xF0F0F0, 0x404040, 0xFFFFFF},
        {0x101010, -0x202020, 0},       {0x000000, -1, 0},
        {0xFFFFFF, 1, 0xFFFFFF},        {-1, 0, 0xFFFFFF},
    };
    for (const OffsetCase& c : offsets)
        EXPECT_EQ(AddColorOffset(c.color, c.offset), c.expected) << std::hex << c.color;

    SkinStyle style = Loaded(1);  // hover (-10, 10, 30), focus (-20, 20, 60)
    struct TintCase {
        int32_t color, mode, expected;
    };
    // The cases fit one rule: each channel moves by its own value times the tint over 100,
    // truncated toward zero, then clamps, so 255 with hover red -10 moves by 25 and blue 255 with
    // +30 stays at 255.
    const TintCase tints[] = {
        {0x646464, 1, 0x826E5A},  // red 100 - 10 = 90, green 110, blue 130
        {0x646464, 2, 0xA07850},  // red 80, green 120, blue 160
        {0xFFFFFF, 1, 0xFFFFE6},  // red 255 - 25 = 230; green and blue clamp at 255
        {0x0A0A0A, 2, 0x100C08},  // 10 - trunc(2.0) = 8; 10 + 2 = 12; 10 + 6 = 16
        {0x000000, 2, 0x000000}, {0x030303, 1, 0x030303},  // trunc(0.3), trunc(0.9): nothing moves
    };
    for (const TintCase& c : tints)
        EXPECT_EQ(TintColor(style, c.color, c.mode), c.expected) << std::hex << c.color;
    EXPECT_EQ(BlendColors(0xFFFFFF, 0x000000, 1), 0xE5E5E5);  // 9/10 of 255, truncated
}

// For skin 3, up to four tabs take 59 pixels each, five take 48, and six or more take 43; a count
// of zero or less gives no width rather than a division.
TEST(SkinGeometry, TabWidthsByCount) {
    const SkinStyle style = Loaded(3);
    const int32_t expected[][2] = {{1, 59}, {4, 59},  {5, 48}, {6, 43},
                                   {7, 43}, {30, 43}, {0, 0},  {-2, 0}};
    for (const auto& c : expected) EXPECT_EQ(SkinTabWidth(style, c[0]), c[1]) << c[0];
}

TEST(SkinGeometry, StripItemsHoldTheirCaptionsAndTheSkinsWidthsWhereThereIsRoom) {
    struct Case {
        const char* what;
        std::vector<int32_t> captions;
        int32_t table, strip;
        std::vector<int32_t> widths;
    };
    // Captions keep 4 pixels on each side.
    const Case cases[] = {
        {"short captions take the skin's widths", {22, 12, 27, 17}, 39, 195, {39, 39, 39, 39}},
        {"a long caption widens its item alone", {22, 12, 54, 17}, 39, 195, {39, 39, 62, 39}},
        // 261 pixels for six tabs of 43: 40 of room after the captions and their margins,
        // shared by what each of the five short ones lacks (18, 13, 3, 8, 8 of 50), each share
        // truncated.
        {"a full strip shares its room by what each lacks",
         {17, 22, 48, 32, 27, 27},
         43,
         261,
         {39, 40, 56, 42, 41, 41}},
        {"a strip short of room keeps the captions apart by less",
         {66, 66, 66},
         59,
         210,
         {70, 70, 70}},
        {"but never by nothing", {70, 70, 70}, 59, 200, {72, 72, 72}},
        {"no bound without a strip width", {22, 72}, 59, 0, {59, 80}},
        {"no items", {}, 59, 100, {}},
    };
    // In the short-of-room case 210 over three items gives 70 each, two pixels of margin per side
    // instead of four; with 200 the items still get 72, one pixel per side, so the strip's width
    // can be exceeded. With a strip width of 0, the 72 caption just grows to 80.
    for (const Case& c : cases)
        EXPECT_EQ(SkinItemWidths(c.captions, 4, c.table, c.strip), c.widths) << c.what;

    const std::vector<int32_t> widths = {39, 39, 62, 39};
    // Item i covers its left edge up to, not including, the next item's left edge; 179, the sum of
    // all widths, is past the last item, and a negative x is in none.
    const int32_t hits[][2] = {{0, 0},   {38, 0},  {39, 1},  {77, 1},   {78, 2},
                               {139, 2}, {140, 3}, {178, 3}, {179, -1}, {-1, -1}};
    for (const auto& hit : hits) EXPECT_EQ(SkinItemAt(hit[0], widths), hit[1]) << hit[0];
    EXPECT_EQ(SkinItemLeft(widths, 0), 0);
    EXPECT_EQ(SkinItemLeft(widths, 3), 140);
    // An index one past the end gives the strip's full length, 39 + 39 + 62 + 39.
    EXPECT_EQ(SkinItemLeft(widths, 4), 179);
    EXPECT_EQ(SkinItemAt(5, {}), -1);
}

// The centre is half the thumb plus value times travel over the maximum, so 51 of 255 gives 6 +
// 20; a maximum of 0 or a slider narrower than its thumb leaves the thumb at its left end, 6.
TEST(SkinGeometry, SliderThumbAndMouseAgreeAndNeverDivideByZero) {
    // Thumb 12 wide on a 112-pixel slider: 100 pixels of travel.
    EXPECT_EQ(SkinThumbCentre(112, 12, 0, 255), 6);
    EXPECT_EQ(SkinThumbCentre(112, 12, 255, 255), 106);
    EXPECT_EQ(SkinThumbCentre(112, 12, 51, 255), 26);
    EXPECT_EQ(SkinThumbCentre(112, 12, 5, 0), 6);
    EXPECT_EQ(SkinThumbCentre(8, 12, 5, 10), 6);
    // Mouse positions past either end clamp to 0 and to the maximum; with no travel left, a slider
    // as wide as or narrower than its thumb answers -1.
    EXPECT_EQ(SkinSliderPositionAt(0, 112, 12, 255), 0);
    EXPECT_EQ(SkinSliderPositionAt(111, 112, 12, 255), 255);
    EXPECT_EQ(SkinSliderPositionAt(54, 112, 12, 100), 50);  // 54 + 2 - 6 = 50 of 100
    EXPECT_EQ(SkinSliderPositionAt(50, 12, 12, 100), -1) << "no room for the thumb";
    EXPECT_EQ(SkinSliderPositionAt(50, 5, 12, 100), -1);
    // Each pixel of travel maps back to the value whose thumb sits there.
    for (int32_t x = 6; x <= 104; ++x) {
        const int64_t position = SkinSliderPositionAt(x, 112, 12, 100);
        EXPECT_EQ(SkinThumbCentre(112, 12, position, 100), x + 2) << x;
    }
}

TEST(SkinGeometry, ProgressFillsTheValuesShareOfTheWidth) {
    struct Case {
        int32_t width, min, max, value, expected;
    };
    // The fill is width times (value minus min) over (max minus min), clamped to 0..width: a
    // reversed range 100..0 at 25 gives 0.75 of 200, 150, and min equal to max gives 0.
    const Case cases[] = {
        {200, 0, 100, 50, 100},  {200, 0, 100, 100, 200}, {200, 0, 100, 0, 0},
        {200, 0, 100, 150, 200}, {200, 0, 100, -5, 0},    {50, 0, 1000, 500, 25},
        {200, 100, 0, 25, 150},  {200, 5, 5, 5, 0},       {0, 0, 100, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinProgressWidth(c.width, c.min, c.max, c.value), c.expected)
            << c.width << " " << c.min << ".." << c.max << " at " << c.value;
}

// A Skin1.0 file moves old choices 6 and up by one, so old 13 reads as 14 and old 14 is refused; 5
// and below stay. Only the exact tag Skin1.0 counts as old. The colour is read even when the
// choice is refused, and text that is no number sets neither.
TEST(SkinFile, ReadsCurrentAndOldFilesAndRefusesWhatIsNoSkin) {
    struct Case {
        const char* text;
        bool hasChoice;
        int32_t choice;
        bool hasColor;
        int32_t color;
    };
    const Case cases[] = {
        {"Skin1.1\n7\n12345\n", true, 7, true, 12345},
        {"Skin1.0\n6\n0\n", true, 7, true, 0},  // "Elements Dark" after the insertion
        {"Skin1.0\n5\n0\n", true, 5, true, 0},
        {"Skin1.0\n13\n0\n", true, 14, true, 0},
        {"Skin1.0\r\n6\r\n-1\r\n", true, 7, true, -1},
        {"Skin1.0", false, 0, false, 0},
        {"Skin1.0\n14\n0\n", false, 0, true, 0},  // would become 15: no such skin
        {"Skin1.1\n-1\n0\n", false, 0, true, 0},
        {"Skin1.1\n15\n0\n", false, 0, true, 0},
        {"Skin1.1\nlight\nblue\n", false, 0, false, 0},
        {"anything\n3\n99", true, 3, true, 99},  // any other tag reads as the current one
        {"Skin1.0x\n6\n0\n", true, 6, true, 0},
        {"\n6\n0\n", true, 6, true, 0},  // an empty tag line: nothing is cut from the next
        {"", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SkinFileValues values = SkinFileParse(c.text);
        EXPECT_EQ(values.hasChoice, c.hasChoice);
        // The choice and colour are compared only when the parser says it has them, as their
        // values are not fixed otherwise.
        if (c.hasChoice) {
            EXPECT_EQ(values.choice, c.choice);
        }
        EXPECT_EQ(values.hasColor, c.hasColor);
        if (c.hasColor) {
            EXPECT_EQ(values.color, c.color);
        }
    }
}

TEST(SkinFile, WrittenTextReadsBackUnchanged) {
    // The written tag is always Skin1.1, so reading back never applies the old numbering's shift,
    // and -1 survives as a colour.
    for (int32_t choice = 0; choice < kSkinChoiceCount; ++choice) {
        for (int32_t color : {0, 0xF0F0F0, -1}) {
            const std::string text = SkinFileFormat(choice, color);
            EXPECT_EQ(text.rfind("Skin1.1\n", 0), 0u);
            const SkinFileValues values = SkinFileParse(text);
            EXPECT_EQ(values.choice, choice);
            EXPECT_EQ(values.color, color);
        }
    }
    // The path is the given application-data folder, then a folder of the program's own, then
    // skin.ini, joined with backslashes.
    EXPECT_EQ(SkinFilePath("C:\\Users\\me\\AppData"),
              "C:\\Users\\me\\AppData\\Quillmoor\\skin.ini");
}
