// The reactions to the settings controls on the real effect dialog, built in-process: type
// combos, linked sliders, the selective table, the mode layouts, view, seeds, brush arrays,
// colour buttons and page links, checked on the controls' states, places and texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "dialog/brush_tools.h"
#include "dialog/control_appearance.h"
#include "dialog/control_creation.h"
#include "dialog/control_items.h"
#include "dialog/control_layout.h"
#include "dialog/control_texts.h"
#include "dialog/dialog_input.h"
#include "dialog/dialog_services.h"
#include "dialog/dialog_units.h"
#include "dialog/visual_styles.h"
#include "dialog/windows_version.h"
#include "effect/builtin_presets.h"
#include "effect/command_buttons.h"
#include "effect/control_event_handler.h"
#include "effect/control_table.h"
#include "effect/effect_session.h"
#include "effect/preset_file_dialogs.h"
#include "effect/effect_pages.h"
#include "effect/preset_groups.h"
#include "effect/preset_lists.h"
#include "effect/preview_tool_state.h"
#include "effect/settings_reaction_parts.h"
#include "effect/control_ids.h"
#include "effect/settings_reactions.h"
#include "effect/settings_rows.h"
#include "effect/tool_buttons.h"
#include "host/maths_builtins.h"
#include "tests/common/control_texts.h"
#include "tests/common/screen_capture.h"
#include "tests/common/thread_modes.h"
#include "tests/dialog/dialog_test_bed.h"
#include "tests/effect_dialog/built_effect_dialog.h"

namespace {
// Forwards a control's event to the settings reactions with the test's shared context. The
// expectations below read a return of 0 as "the preview is rendered" and 1 as "nothing to render".
// `previous` is the control's value before the event, which the combos use to choose the direction
// of a separator skip.
int32_t React(int32_t control, int32_t event, int32_t previous = 0) {
    return ReactToSettingsControl(&gContext, control, event, previous);
}
// A combo box or check box chosen by the user: the value first, then the click.
int32_t Choose(int32_t control, int32_t value, int32_t previous = 0) {
    // The value has to be in place before the click, because the reaction reads the control's
    // current value and not the event. Returning the reaction's result lets a test check whether
    // the choice asked for a render.
    SetControlValue(control, value);
    return React(control, EVENT_CLICKED, previous);
}
// A slider moved by the user.
void Move(int32_t control, int32_t value) {
    // The reaction's return is dropped here; tests that need to know about rendering call Choose
    // or React themselves.
    SetControlValue(control, value);
    React(control, EVENT_VALUE_CHANGED);
}
// Coordinate 0 of a control is its x; Y below reads coordinate 1, and W and H further down read 2
// and 3.
int32_t X(int32_t n) {
    return GetControlCoord(n, 0);
}
int32_t Y(int32_t n) {
    return GetControlCoord(n, 1);
}
// Reads plane 0 of the selective table. The rows follow the colour mark: orange gives mark and row
// 1, yellow 2, green 3 and gray 8. Column 0 is brightness, 1 contrast and 4 tolerance, as the
// selective tests below use them.
int32_t Cell(int32_t row, int32_t column) {
    return GetArrayElement(ARRAY_SELECTIVE_TABLE, row, column, 0);
}

using Reactions = BuiltEffectDialog;

// --- Type combos ---------------------------------------------------------------------------------

struct Place {
    // `dy` is the expected distance between the two tops after the reaction: 0 puts the control
    // level with its reference, 10 puts it ten units lower.
    int32_t control, reference, dy;  // y(control) == y(reference) + dy
};
struct Label {
    int32_t control;
    const char* text;
};
// One choice of a type combo and what it must leave behind. `value` is the item chosen. `shown`
// and `hidden` are the dependants' visibility, and `places`, `labels` and `heights` are the
// positions, texts and heights (coordinate 3) that must follow. An empty vector checks nothing of
// that kind.
struct ComboLayout {
    int32_t combo, value;
    std::vector<int32_t> shown, hidden;
    std::vector<Place> places;
    std::vector<Label> labels;
    std::vector<std::pair<int32_t, int32_t>> heights;
};

// Each case starts from the opposite visibility, so a reaction that leaves a control as it found
// it fails instead of passing by chance.
TEST_F(Reactions, TypeCombosShowHideMoveAndRelabelTheirDependents) {
    // Every dependant of the mask type combo. Item 0 hides all of them, and the other mask cases
    // show or hide subsets of this list.
    const std::vector<int32_t> maskAll = {58, 16, 2,   11, 12, 13,  14,  237, 4,
                                          18, 15, 238, 5,  10, 7,   239, 159, 6,
                                          8,  9,  85,  86, 87, 366, 367, 368, 369};
    // Worked cases: mask type 3 puts 14 level with 13 (dy 0) and labels 11 "Offset", while type 4
    // puts 14 ten units below 13 and labels 11 "Size". Conversion method 3 expects 201's height to
    // be the one recorded in its alternative position 3, and not a fixed number.
    const ComboLayout cases[] = {
        {CTL_MASK_TYPE, 0, {}, maskAll, {}, {}, {}},
        {CTL_MASK_TYPE,
         2,
         {58, 16, 237, 4, 18, 15, 238, 5, 10, 7, 239, 159, 6, 366, 367, 368},
         {2, 11, 12, 13, 14, 369},
         {},
         {},
         {}},
        {CTL_MASK_TYPE,
         3,
         {58, 16, 2, 11, 12, 14, 369},
         {13, 237, 4, 18, 15, 238, 5, 10, 7, 239, 159, 6, 8, 9, 85, 86, 87, 366, 367, 368},
         {{14, 13, 0}},
         {{11, "Offset"}},
         {}},
        {CTL_MASK_TYPE,
         4,
         {58, 16, 2, 11, 12, 13, 14, 369},
         {237, 159, 366},
         {{14, 13, 10}},
         {{11, "Size"}},
         {}},
        {CTL_MASK_BRIGHT_MODE, 0, {8, 9}, {85, 86, 87}, {}, {}, {}},
        {CTL_MASK_BRIGHT_MODE, 1, {85, 86, 87}, {8, 9}, {}, {}, {}},
        {CTL_DIFFUSION_MASK_SHAPE, 0, {}, {280, 274, 275, 276, 277}, {}, {}, {}},
        {CTL_DIFFUSION_MASK_SHAPE,
         1,
         {280, 274, 275, 277},
         {276},
         {{277, 276, 0}},
         {{274, "Offset"}},
         {}},
        {CTL_DIFFUSION_MASK_SHAPE,
         3,
         {280, 274, 275, 276, 277},
         {},
         {{277, 276, 10}},
         {{274, "Size"}},
         {}},
        {CTL_NDGRAD_SHAPE, 1, {}, {234}, {{188, 234, 0}}, {{186, "Offset"}}, {}},
        {CTL_NDGRAD_SHAPE, 2, {234}, {}, {{188, 234, 10}}, {{186, "Size"}}, {}},
        {CTL_FRAME_EDGE_SHAPE, 0, {}, {284, 264, 271, 272, 273, 281, 282, 278, 279}, {}, {}, {}},
        {CTL_FRAME_EDGE_SHAPE, 3, {284, 264, 271, 272, 273, 281, 282}, {278, 279}, {}, {}, {}},
        {CTL_FRAME_EDGE_SHAPE, 6, {284, 264, 271, 272, 273, 281, 282, 278, 279}, {}, {}, {}, {}},
        {CTL_CONVERSION_METHOD,
         7,
         {50, 51, 52, 53},
         {231},
         {{232, 53, 13}, {233, 53, 23}},
         {{50, "Shadow-Hue"}},
         {{201, 95}}},
        {CTL_CONVERSION_METHOD,
         3,
         {},
         {50, 231, 51, 52, 53},
         {{232, 50, 10}, {233, 50, 20}},
         {},
         {{201, GetControlAltPosition(201, 3)}}},
        {CTL_CONVERSION_METHOD, 6, {50}, {231, 51, 52, 53}, {}, {{50, "Range"}}, {}},
        {CTL_CONVERSION_METHOD, 0, {50, 231}, {51, 52, 53}, {{232, 50, 10}}, {{50, "Hue"}}, {}},
        {CTL_LABFX_TYPE, 1, {34, 207, 54, 78}, {132, 47, 125}, {}, {}, {{296, 68}}},
        {CTL_LABFX_TYPE, 0, {132}, {47, 34, 207, 54, 125, 78}, {}, {{132, "Amount"}}, {{296, 48}}},
        {CTL_LABFX_TYPE, 2, {132, 78}, {47, 34, 207, 54, 125}, {}, {{132, "Amount"}}, {{296, 48}}},
        {CTL_LABFX_TYPE, 4, {132, 125}, {34, 207, 54, 78}, {}, {}, {{296, 48}}},
        {CTL_LABFX_DOUBLE, 1, {47}, {}, {}, {{132, "Amount A"}}, {{296, 58}}},
        {CTL_LABFX_DOUBLE, 0, {}, {47}, {}, {{132, "Amount"}}, {{296, 48}}},
    };
    // All cases run on one dialog in turn, so each case's outcome must not depend on the case
    // before.
    for (const ComboLayout& c : cases) {
        // Names the failing case, because the loop's expectations share their lines.
        SCOPED_TRACE("combo " + std::to_string(c.combo) + " value " + std::to_string(c.value));
        // Start from the opposite: everything the case shows hidden and the reverse.
        for (int32_t n : c.shown) SetControlState(n, 0);
        // A state of 0 leaves a control hidden and -1 leaves it shown, which is how Shown() reads
        // them afterwards.
        for (int32_t n : c.hidden) SetControlState(n, -1);
        // A type change always asks for a render here, even when the value chosen is the one the
        // combo already held.
        EXPECT_EQ(Choose(c.combo, c.value), 0) << "the preview is rendered";
        EXPECT_EQ(GetControlValue(c.combo), c.value);
        for (int32_t n : c.shown) EXPECT_TRUE(Shown(n)) << n << " shown";
        for (int32_t n : c.hidden) EXPECT_FALSE(Shown(n)) << n << " hidden";
        // Positions are checked relative to a reference control, so the case holds whatever the
        // dialog's absolute layout is.
        for (const Place& p : c.places) EXPECT_EQ(Y(p.control), Y(p.reference) + p.dy) << p.control;
        for (const Label& l : c.labels) EXPECT_EQ(Text(l.control), l.text) << l.control;
        // A pair's first member is the control and its second is the expected height (coordinate
        // 3).
        for (const auto& h : c.heights) EXPECT_EQ(GetControlCoord(h.first, 3), h.second) << h.first;
    }
}

// Solarization is item 3. Its group takes the double height of 58 only while CTL_LABFX_DOUBLE is
// 1, and 48 otherwise, the same heights the LabFx double cases in the table above expect.
TEST_F(Reactions, LabFxSolarizationTakesTheDoubleHeightWhileDoubleIsOn) {
    // The double flag is set without a click of its own, so only the type combo's reaction can set
    // the height.
    SetControlValue(CTL_LABFX_DOUBLE, 1);
    Choose(CTL_LABFX_TYPE, 3);
    EXPECT_EQ(GetControlCoord(CTL_LABFX_GROUP, 3), 58);
    SetControlValue(CTL_LABFX_DOUBLE, 0);
    Choose(CTL_LABFX_TYPE, 3);
    EXPECT_EQ(GetControlCoord(CTL_LABFX_GROUP, 3), 48);
}

// Each chosen item is a separator. The reaction moves on to the next real item away from
// `previous`: mask type item 1 reached from 2 becomes 0, and reached from 0 becomes 2. Tonal look
// item 5 from 0 goes down to 6, because any previous value below the separator means downward
// travel.
TEST_F(Reactions, SeparatorItemsAreSkippedInTheDirectionOfTravel) {
    struct Case {
        int32_t combo, chosen, previous, expected;
    } cases[] = {
        {CTL_MASK_TYPE, 1, 2, 0},         {CTL_MASK_TYPE, 1, 0, 2},
        {CTL_TONALLOOK_TYPE, 5, 6, 4},    {CTL_TONALLOOK_TYPE, 5, 4, 6},
        {CTL_TONALLOOK_TYPE, 5, 0, 6},    {CTL_CONVERSION_METHOD, 1, 2, 0},
        {CTL_CONVERSION_METHOD, 5, 6, 4}, {CTL_CONVERSION_METHOD, 5, 3, 6},
        {CTL_SPLIT_VIEW, 1, 2, 0},        {CTL_SPLIT_VIEW, 1, 0, 2},
        {CTL_EFFECT_LIST, 7, 8, 6},       {CTL_EFFECT_LIST, 7, 6, 8},
        {CTL_EFFECT_LIST, 12, 13, 11},
    };
    // The effect list's rows only stand for pages in mode 4. In another mode its cases would test
    // nothing.
    SetControlValue(CTL_MODE, 4);  // the effect list goes to its pages in Advanced+ Mode
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.combo) + ": " + std::to_string(c.chosen) + " from " +
                     std::to_string(c.previous));
        // Passing `previous` is what picks the direction; without it every case would travel as if
        // coming from item 0.
        Choose(c.combo, c.chosen, c.previous);
        EXPECT_EQ(GetControlValue(c.combo), c.expected);
    }
    // The conversion goes on with the item it lands on: Infra-Red's label.
    Choose(CTL_CONVERSION_METHOD, 5, 4);
    // Coming from 4, item 5 is passed downward to 6, and the hue slider takes the label that the
    // type-combo table expects for conversion item 6.
    EXPECT_EQ(Text(CTL_CONVERSION_HUE), "Range");
}

// The prev and next buttons step the list by one and then let the list's own separator skip finish
// the move. From 8, the previous button lands on 7, a separator, and goes on to 6.
TEST_F(Reactions, EffectListStepsPassTheSeparators) {
    SetControlValue(CTL_MODE, 4);
    SetControlValue(CTL_EFFECT_LIST, 8);
    React(CTL_EFFECT_PREV, EVENT_CLICKED);
    EXPECT_EQ(GetControlValue(CTL_EFFECT_LIST), 6) << "the list's own reaction passes item 7";
    React(CTL_EFFECT_NEXT, EVENT_CLICKED);
    EXPECT_EQ(GetControlValue(CTL_EFFECT_LIST), 8);
    SetControlValue(CTL_EFFECT_LIST, 0);
    React(CTL_EFFECT_PREV, EVENT_CLICKED);
    // At either end the step has nowhere to go, and the value stays where it was.
    EXPECT_EQ(GetControlValue(CTL_EFFECT_LIST), 0) << "nothing above the first item";
    // The last item is read from the control, so the test does not depend on how many effects the
    // list holds.
    const int32_t last = GetControlItemCount(CTL_EFFECT_LIST) - 1;
    SetControlValue(CTL_EFFECT_LIST, last);
    React(CTL_EFFECT_NEXT, EVENT_CLICKED);
    EXPECT_EQ(GetControlValue(CTL_EFFECT_LIST), last) << "nothing below the last item";
}

// --- Linked sliders ------------------------------------------------------------------------------

TEST_F(Reactions, LinkOptionsJoinShadowsAndHighlightsIntoOneContrastSlider) {
    // Each row holds a link option, its shadows slider and its highlights slider.
    const int32_t pairs[][3] = {{27, 25, 26},    {49, 46, 48},    {118, 80, 88},
                                {249, 247, 248}, {255, 253, 254}, {261, 259, 260}};
    for (const auto& pair : pairs) {
        const int32_t option = pair[0], s = pair[1], h = pair[2];
        SCOPED_TRACE(option);
        // Taken before linking, because linking moves the sliders and the later positions are
        // measured from this one.
        const int32_t highlightsY = Y(h);
        // Different values make the first link copy shadows into highlights, so the link has
        // something to render.
        SetControlValue(s, 20);
        SetControlValue(h, 30);
        EXPECT_EQ(Choose(option, 1), 0) << "values differed: the preview renders";
        EXPECT_EQ(Text(s), "Contrast");
        EXPECT_EQ(Text(h), "Contrast");
        EXPECT_FALSE(Shown(h));
        EXPECT_EQ(Y(s), highlightsY - 5);
        EXPECT_EQ(GetControlValue(h), 20);
        // With both sliders already at 20, linking again changes nothing and returns 1.
        EXPECT_EQ(Choose(option, 1), 1) << "values equal: nothing to render";

        // Both directions are checked: moving either slider copies its value into the other while
        // the link is on.
        Move(s, 35);
        EXPECT_EQ(GetControlValue(h), 35) << "the hidden partner follows";
        Move(h, 12);
        EXPECT_EQ(GetControlValue(s), 12);

        // The sliders are both at 12 here, so the unlink has no render to ask for and returns 1.
        EXPECT_EQ(Choose(option, 0), 1);
        EXPECT_EQ(Text(s), "Shadows");
        EXPECT_EQ(Text(h), "Highlights");
        EXPECT_TRUE(Shown(h));
        EXPECT_EQ(Y(s), highlightsY - 10);
        // Unlinking keeps the partner's last linked value rather than restoring the value it had
        // before the link.
        EXPECT_EQ(GetControlValue(h), 12);
        Move(s, 40);
        EXPECT_EQ(GetControlValue(h), 12) << "unlinked: the partner stays";
    }
}

// Control 57 acts as the link for 83 and 133. With 57 at 1, moving 83 to 70 copies it to 133. With
// 57 at 0, moving 133 to 10 leaves 83 at 70.
TEST_F(Reactions, SaturationPairFollowsWhileItsLinkValueIsSet) {
    StoreControlValue(57, 1);
    StoreControlValue(83, 70);
    React(83, EVENT_VALUE_CHANGED);
    EXPECT_EQ(GetControlValue(133), 70);
    StoreControlValue(57, 0);
    StoreControlValue(133, 10);
    React(133, EVENT_VALUE_CHANGED);
    EXPECT_EQ(GetControlValue(83), 70);
}

// --- Selective colours ---------------------------------------------------------------------------

TEST_F(Reactions, ToleranceIsStoredMappedAndSavedUnmappedOnABoxSwitch) {
    // Choosing a colour box sets the mark to that box's row. Orange gives row 1, which the
    // tolerance checks below read.
    Choose(CTL_SELECT_COLOR_ORANGE, 0);
    EXPECT_EQ(GetControlValue(CTL_SELECT_COLOR_MARK), 1);
    // The tolerance slider is stored mapped: 100 is kept as 90 in the table, while 50 is kept as
    // 50.
    Move(CTL_SELECT_TOLERANCE, 100);
    EXPECT_EQ(Cell(1, 4), 90);
    Move(CTL_SELECT_TOLERANCE, 50);
    EXPECT_EQ(Cell(1, 4), 50);
    Move(CTL_SELECT_TOLERANCE, 100);
    // A box switch returns 1 and writes the slider's raw 100 into row 1 before the green row is
    // loaded, which overwrites the mapped 90.
    EXPECT_EQ(Choose(CTL_SELECT_COLOR_GREEN, 0), 1);
    EXPECT_EQ(Cell(1, 4), 100) << "a box switch saves the slider as it stands";
    EXPECT_EQ(GetControlValue(CTL_SELECT_COLOR_MARK), 3);
    // The slider now shows row 3's stored tolerance, so a later move writes green's row and not
    // orange's.
    EXPECT_EQ(GetControlValue(CTL_SELECT_TOLERANCE), Cell(3, 4)) << "the new row is loaded";
}

// Row 2 is the yellow box. Box sliders write the table row under the mark and their page twins.
// Page sliders write their own row and update the box sliders only for the marked row.
TEST_F(Reactions, ChosenBoxAndPageSlidersMirrorEachOtherExceptContrastToleranceAndGray) {
    Choose(CTL_SELECT_COLOR_YELLOW, 0);  // row 2
    Move(CTL_SELECT_BRIGHTNESS, 33);
    EXPECT_EQ(Cell(2, 0), 33);
    EXPECT_EQ(GetControlValue(CTL_SELBRIGHT_YELLOW), 33);
    // The colour key follows the same mirror as brightness.
    Move(CTL_SELECT_COLORKEY, 121);
    EXPECT_EQ(GetControlValue(CTL_COLORKEY_YELLOW), 121);
    // Contrast is the exception on the way from the box to the page: the table takes the new
    // value, but the page's contrast slider keeps its old one.
    const int32_t contrastBefore = GetControlValue(CTL_SELCONTRAST_YELLOW);
    Move(CTL_SELECT_CONTRAST, contrastBefore + 7);
    EXPECT_EQ(Cell(2, 1), contrastBefore + 7);
    EXPECT_EQ(GetControlValue(CTL_SELCONTRAST_YELLOW), contrastBefore) << "contrast not back";

    // A page slider of the marked row mirrors into the box slider.
    Move(CTL_SELBRIGHT_YELLOW, -44);
    EXPECT_EQ(Cell(2, 0), -44);
    EXPECT_EQ(GetControlValue(CTL_SELECT_BRIGHTNESS), -44);
    // Red's page slider writes row 0 only, since the mark is on row 2.
    Move(CTL_SELBRIGHT_RED, 5);
    EXPECT_EQ(Cell(0, 0), 5);
    EXPECT_EQ(GetControlValue(CTL_SELECT_BRIGHTNESS), -44) << "another row: no mirror";
    // Page contrast does reach the box slider, so contrast is mirrored in this direction only.
    Move(CTL_SELCONTRAST_YELLOW, 12);
    EXPECT_EQ(GetControlValue(CTL_SELECT_CONTRAST), 12);

    // While thumbnails render, page slider moves still write the table but leave the box sliders
    // alone.
    gSession.thumbnailRendering = 1;
    Move(CTL_SELBRIGHT_YELLOW, 17);
    EXPECT_EQ(Cell(2, 0), 17);
    EXPECT_EQ(GetControlValue(CTL_SELECT_BRIGHTNESS), -44) << "thumbnails leave the box sliders";
    gSession.thumbnailRendering = 0;

    // The hue range and its label show for the colour rows and are hidden while the gray row 8 is
    // marked.
    EXPECT_TRUE(Shown(CTL_HUE_RANGE));
    Choose(CTL_SELECT_COLOR_GRAY, 0);
    EXPECT_EQ(GetControlValue(CTL_SELECT_COLOR_MARK), 8);
    EXPECT_FALSE(Shown(CTL_HUE_RANGE));
    EXPECT_FALSE(Shown(CTL_HUE_RANGE_LABEL));
    // Gray follows page to box (61 reaches the box slider), but a box move to 62 changes only the
    // table and not the gray page slider.
    Move(CTL_SELBRIGHT_GRAY, 61);
    EXPECT_EQ(Cell(8, 0), 61);
    EXPECT_EQ(GetControlValue(CTL_SELECT_BRIGHTNESS), 61);
    Move(CTL_SELECT_BRIGHTNESS, 62);
    EXPECT_EQ(Cell(8, 0), 62);
    EXPECT_EQ(GetControlValue(CTL_SELBRIGHT_GRAY), 61) << "gray is never mirrored back";
    // Returning to red reloads row 0, and the box brightness shows the 5 written earlier from
    // red's page slider.
    Choose(CTL_SELECT_COLOR_RED, 0);
    EXPECT_TRUE(Shown(CTL_HUE_RANGE));
    EXPECT_EQ(GetControlValue(CTL_SELECT_BRIGHTNESS), 5);
}

// The mark's x steps 16 units per row from the red box: row 3 puts it at redX + 48. Gray, row 8,
// takes the gray box's own x instead of that step.
TEST_F(Reactions, ColorBoxMarkStandsOverTheChosenBoxAndAWrongRowIsHeldToTheTable) {
    const int32_t redX = GetControlCoord(CTL_SELECT_COLOR_RED, 0);
    for (int32_t row : {0, 3, 6}) {
        SetControlValue(CTL_SELECT_COLOR_MARK, row);
        // Control 9's user event is what places the mark; setting the value alone does not move
        // it.
        React(9, EVENT_USER);
        EXPECT_EQ(GetControlCoord(CTL_SELECT_COLOR_MARK, 0), redX + 16 * row);
    }
    SetControlValue(CTL_SELECT_COLOR_MARK, 8);
    React(9, EVENT_USER);
    EXPECT_EQ(GetControlCoord(CTL_SELECT_COLOR_MARK, 0), GetControlCoord(CTL_SELECT_COLOR_GRAY, 0));

    // A settings file may carry any row: the slider writes stay inside the table.
    StoreControlValue(CTL_SELECT_COLOR_MARK, 4000);
    // With the mark at 4000, the brightness write lands in row 8, the last row the table has,
    // instead of outside the table.
    Move(CTL_SELECT_BRIGHTNESS, 9);
    EXPECT_EQ(Cell(8, 0), 9);
}

// Method 0 is chosen first so that the hue, saturation and lightness sliders belong to the case
// being checked.
TEST_F(Reactions, ConversionHueSwatchTakesTheColourOfItsSliders) {
    Choose(CTL_CONVERSION_METHOD, 0);
    struct Case {
        int32_t hue, saturation, lightness;
        COLORREF color;
    } cases[] = {
        {0, 128, 0, RGB(255, 0, 0)},       // s 255, l 128: pure red
        {85, 128, 0, RGB(0, 255, 0)},      // a third of the way round: green
        {0, -127, 0, RGB(128, 128, 128)},  // no saturation: the lightness grey
    };
    // A reaction on the lightness slider alone recomputes the swatch from all three sliders. The
    // swatch's value and its drawn colour must agree, within 1 per channel to allow for rounding.
    for (const Case& c : cases) {
        SetControlValue(CTL_CONVERSION_HUE, c.hue);
        SetControlValue(CTL_CONVERSION_SATURATION, c.saturation);
        SetControlValue(CTL_CONVERSION_LIGHTNESS, c.lightness);
        React(CTL_CONVERSION_LIGHTNESS, EVENT_VALUE_CHANGED);
        // The strip's value holds the colour as a COLORREF, and the channels are compared one by
        // one.
        const COLORREF got = COLORREF(GetControlValue(CTL_CONVERSION_HUE_STRIP));
        EXPECT_NEAR(GetRValue(got), GetRValue(c.color), 1) << c.hue;
        EXPECT_NEAR(GetGValue(got), GetGValue(c.color), 1) << c.hue;
        EXPECT_NEAR(GetBValue(got), GetBValue(c.color), 1) << c.hue;
        EXPECT_EQ(COLORREF(GetControlColor(CTL_CONVERSION_HUE_STRIP)), got);
    }
}

// --- View: zoom and split ------------------------------------------------------------------------

TEST_F(Reactions, ZoomShortcutsChooseFitAndHundredPercent) {
    // Both shortcuts return 1 and set the zoom combo itself, to item 11 for 100% and item 26 for
    // fit.
    EXPECT_EQ(Choose(CTL_ZOOM_100, 0), 1);
    EXPECT_EQ(GetControlValue(CTL_ZOOM), 11);
    EXPECT_EQ(Choose(CTL_ZOOM_FIT, 0), 1);
    EXPECT_EQ(GetControlValue(CTL_ZOOM), 26);
}

// The offsets are the centre of the current preview rectangle multiplied by the zoom reduction. x:
// (100 + 300) / 2 = 200, times 4 = 800. y: (40 + 140) / 2 = 90, times 4 = 360.
TEST_F(Reactions, SplitMultiCentresTheSplitLineOnThePreview) {
    gContext.currentLeft = 100;
    gContext.currentRight = 300;
    gContext.currentTop = 40;
    gContext.currentBottom = 140;
    gContext.zoomReduction = 4;
    Choose(CTL_SPLIT_MULTI, 1);
    EXPECT_EQ(gSession.splitOffsetX, 200 * 4);
    EXPECT_EQ(gSession.splitOffsetY, 90 * 4);
    // Turning the option off puts both offsets back to 0.
    Choose(CTL_SPLIT_MULTI, 0);
    EXPECT_EQ(gSession.splitOffsetX, 0);
    EXPECT_EQ(gSession.splitOffsetY, 0);
}

// --- Seeds ---------------------------------------------------------------------------------------

TEST_F(Reactions, RandomButtonsTakeTheirSeedsFromTheClock) {
    // The clock is read before and after the clicks, so each seed can be checked against the
    // second it was taken in.
    const int32_t before = int32_t(time(nullptr));
    Choose(CTL_GRAIN_RANDOMIZE, 0);
    Choose(CTL_AGING_RANDOMIZE, 0);
    const int32_t seedBefore = 4321;
    SetControlValue(CTL_FRAME_SEED, seedBefore);
    Choose(CTL_FRAME_RANDOMIZE, 0);
    const int32_t after = int32_t(time(nullptr));

    EXPECT_GE(gSession.grainSeed, before);
    EXPECT_LE(gSession.grainSeed, after);
    // The aging button's value holds the whole clock reading, not just 0 or 1.
    EXPECT_GE(GetControlValue(CTL_AGING_RANDOMIZE), before)
        << "the whole seed, not a button's 0..1";
    EXPECT_LE(GetControlValue(CTL_AGING_RANDOMIZE), after);
    // The frame seed is the C generator's first draw after seeding with seed + time.
    bool matched = false;
    // Each second in the window is tried, because the clock may have ticked during the clicks.
    // `before` and `after` are usually one value or two adjacent ones.
    for (int32_t t = before; t <= after; ++t) {
        srand(unsigned(seedBefore + t));
        matched = matched || FrameSeedFromRandom(rand()) == GetControlValue(CTL_FRAME_SEED);
    }
    EXPECT_TRUE(matched) << GetControlValue(CTL_FRAME_SEED);
    // The frame seed's edit box shows the same number as its value.
    EXPECT_EQ(Text(CTL_FRAME_SEED), std::to_string(GetControlValue(CTL_FRAME_SEED)));
}

// While gDialogShown is 0, typed text is not read into the value: the seed stays 5. Once it is 1,
// the text "777" becomes the value 777.
TEST_F(Reactions, FrameSeedTypedCountsOnlyOnceTheDialogIsShown) {
    SetControlValue(CTL_FRAME_SEED, 5);
    SetControlText(CTL_FRAME_SEED, "777");
    React(CTL_FRAME_SEED, EVENT_VALUE_CHANGED);
    EXPECT_EQ(GetControlValue(CTL_FRAME_SEED), 5);
    gDialogShown = 1;
    SetControlText(CTL_FRAME_SEED, "777");
    React(CTL_FRAME_SEED, EVENT_VALUE_CHANGED);
    EXPECT_EQ(GetControlValue(CTL_FRAME_SEED), 777);
}

// --- Brush arrays --------------------------------------------------------------------------------

class BrushButtons : public BuiltEffectDialog {
  protected:
    // All brush arrays in these tests are 7 by 5, so pixel (6, 4) is the far corner.
    static constexpr int32_t kW = 7, kH = 5;
    // CreateArray must return 1 for the array to exist; the fill then sets every element to
    // `value`.
    static void MakeArray(int32_t n, int32_t value) {
        ASSERT_EQ(CreateArray(n, kW, kH, 1, 1), 1);
        SetAllArrayElements(n, value);
    }
    // An array counts as present while its base pointer is not null, and released arrays read as
    // missing.
    static bool Exists(int32_t n) { return GetArrayBase(n) != nullptr; }
    static int32_t At(int32_t n, int32_t x, int32_t y) { return GetArrayElement(n, x, y, 0); }
};

// In multiply mode at full opacity, each mask pixel becomes stroke * mask / 255: 51 * 200 / 255 =
// 40 at (2, 3). Where the stroke is 255, the mask keeps 200. Applying returns 0 and releases the
// stroke array.
TEST_F(BrushButtons, ApplyMergesTheLastStrokeIntoTheMaskAndDropsIt) {
    SetControlValue(CTL_BRUSH_OPACITY, 100);
    SetControlValue(CTL_BRUSH_AMOUNT, 0);
    SetControlValue(CTL_MULTI_CPU_OFF, 1);
    gSession.brushMode = 1;  // multiply: the layer darkens the mask
    MakeArray(ARRAY_BRUSH_MASK, 200);
    MakeArray(ARRAY_BRUSH_STROKE, 255);
    PutArrayElement(ARRAY_BRUSH_STROKE, 2, 3, 0, 51);
    EXPECT_EQ(Choose(CTL_BRUSH_APPLY, 0), 0);
    EXPECT_FALSE(Exists(ARRAY_BRUSH_STROKE));
    EXPECT_EQ(At(ARRAY_BRUSH_MASK, 2, 3), 51 * 200 / 255);
    EXPECT_EQ(At(ARRAY_BRUSH_MASK, 0, 0), 200);

    // Half opacity blends the product with the old mask.
    SetControlValue(CTL_BRUSH_OPACITY, 50);
    MakeArray(ARRAY_BRUSH_STROKE, 0);
    Choose(CTL_BRUSH_APPLY, 0);
    EXPECT_EQ(At(ARRAY_BRUSH_MASK, 0, 0), (0 * 50 + 50 * 200) / 100);
}

// With no mask, applying first creates one with the stroke's dimensions. The stroke's 102 comes
// through the multiply unchanged at the far corner, as it would over a mask of 255.
TEST_F(BrushButtons, ApplyMakesAMissingMaskClearFirst) {
    SetControlValue(CTL_BRUSH_OPACITY, 100);
    SetControlValue(CTL_BRUSH_AMOUNT, 0);
    gSession.brushMode = 1;
    MakeArray(ARRAY_BRUSH_STROKE, 102);
    Choose(CTL_BRUSH_APPLY, 0);
    ASSERT_TRUE(Exists(ARRAY_BRUSH_MASK));
    EXPECT_EQ(GetArrayDimension(ARRAY_BRUSH_MASK, 0), kW);
    EXPECT_EQ(At(ARRAY_BRUSH_MASK, 6, 4), 102);
}

// Opacity 0 still releases the stroke, but leaves the mask at 200.
TEST_F(BrushButtons, OpacityZeroOnlyDiscardsAndNoLayerDoesNothing) {
    MakeArray(ARRAY_BRUSH_MASK, 200);
    MakeArray(ARRAY_BRUSH_STROKE, 0);
    SetControlValue(CTL_BRUSH_OPACITY, 0);
    Choose(CTL_BRUSH_APPLY, 0);
    EXPECT_FALSE(Exists(ARRAY_BRUSH_STROKE));
    EXPECT_EQ(At(ARRAY_BRUSH_MASK, 1, 1), 200);

    // With neither array present, applying at full opacity creates nothing.
    ReleaseArray(ARRAY_BRUSH_MASK);
    SetControlValue(CTL_BRUSH_OPACITY, 100);
    Choose(CTL_BRUSH_APPLY, 0);
    EXPECT_FALSE(Exists(ARRAY_BRUSH_MASK)) << "no stroke: no mask is made";
}

// Remove releases only the stroke and returns 0. Clear releases the stroke and the mask and
// returns 1.
TEST_F(BrushButtons, RemoveDropsTheStrokeAndClearDropsBoth) {
    MakeArray(ARRAY_BRUSH_MASK, 200);
    MakeArray(ARRAY_BRUSH_STROKE, 0);
    EXPECT_EQ(Choose(CTL_BRUSH_REMOVE, 0), 0);
    EXPECT_FALSE(Exists(ARRAY_BRUSH_STROKE));
    EXPECT_TRUE(Exists(ARRAY_BRUSH_MASK));
    MakeArray(ARRAY_BRUSH_STROKE, 0);
    EXPECT_EQ(Choose(CTL_BRUSH_CLEAR, 0), 1);
    EXPECT_FALSE(Exists(ARRAY_BRUSH_STROKE));
    EXPECT_FALSE(Exists(ARRAY_BRUSH_MASK));
}

// --- Colour buttons ------------------------------------------------------------------------------

// Answers the colour dialog that the reaction opens on this thread: types a colour into its
// red, green and blue boxes and presses OK, or cancels it.
class ColorDialogAnswer {
  public:
    // The picker is modal on the test thread, so it has to be answered from another thread,
    // started before the reaction opens it. The worker polls the foreground window for a window
    // other than the owner that has a child with the red box's ID. When it finds one, it types the
    // colour when `ok` is set and posts OK or Cancel.
    ColorDialogAnswer(HWND owner, bool ok, COLORREF color)
        : worker_([=] {
              HWND picker = nullptr;
              WaitFor(
                  [&] {
                      HWND found = GetForegroundWindow();
                      // Excluding the owner keeps the dialog itself from being taken for the
                      // picker if it is the foreground window.
                      if (found && found != owner && GetDlgItem(found, kRedBox)) picker = found;
                      return picker != nullptr;
                  },
                  10000);
              // If no picker appears in time, the worker ends without posting anything.
              if (!picker) return;
              if (ok) {
                  SetDlgItemInt(picker, kRedBox, GetRValue(color), FALSE);
                  SetDlgItemInt(picker, kGreenBox, GetGValue(color), FALSE);
                  SetDlgItemInt(picker, kBlueBox, GetBValue(color), FALSE);
              }
              PostMessageA(picker, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
          }) {}
    // Joining in the destructor means each scoped block in the test ends only after the answer has
    // been sent, before the colour is checked.
    ~ColorDialogAnswer() { worker_.join(); }

  private:
    // Child IDs of the picker's red, green and blue boxes. The red one also serves to recognise
    // the picker window.
    static constexpr int kRedBox = 706, kGreenBox = 707, kBlueBox = 708;
    std::thread worker_;
};

TEST_F(Reactions, ColorButtonTakesThePickedColourAndACancelLeavesIt) {
    // The dialog is shown first, because the picker is found as a foreground window other than
    // this one.
    ShowWindow(window, SW_SHOW);
    SetControlValue(CTL_HOST_COLOR_DIALOG, 1);  // no host here: the system's picker
    const int32_t before = GetControlColor(CTL_VIGNETTE_COLOR);
    {
        ColorDialogAnswer answer(window, false, 0);
        // A cancelled picker returns 1 and leaves the button's colour as it was.
        EXPECT_EQ(React(CTL_VIGNETTE_COLOR, EVENT_CLICKED), 1);
    }
    EXPECT_EQ(GetControlColor(CTL_VIGNETTE_COLOR), before);
    {
        ColorDialogAnswer answer(window, true, RGB(12, 200, 99));
        // An accepted colour returns 0 and sets both the button's colour and its value to RGB(12,
        // 200, 99).
        EXPECT_EQ(React(CTL_VIGNETTE_COLOR, EVENT_CLICKED), 0);
    }
    EXPECT_EQ(COLORREF(GetControlColor(CTL_VIGNETTE_COLOR)), RGB(12, 200, 99));
    EXPECT_EQ(COLORREF(GetControlValue(CTL_VIGNETTE_COLOR)), RGB(12, 200, 99));
}

// --- Page links, reset ---------------------------------------------------------------------------

TEST_F(Reactions, MoreTextsOpenTheirPageAndLightUpUnderTheMouse) {
    // The built-in lists are filled when the dialog opens; only the value counts here.
    StoreControlValue(CTL_BUILTIN_COLOR_GRAD, 3);
    // The "more" link opens the page named by the built-in list's value. 3 selects FX1 page 0, and
    // after the 5 below it selects FX1 page 3.
    Choose(CTL_MORE_COLOR_GRAD, 0);
    // In Advanced Mode the page shows as the main tab's sheet and the page selector's item.
    EXPECT_EQ(GetControlValue(CTL_MAIN_TAB), 1);
    EXPECT_EQ(GetControlValue(CTL_FX1_PAGES), 0) << "Polarizer";
    StoreControlValue(CTL_BUILTIN_COLOR_GRAD, 5);
    Choose(CTL_MORE_COLOR_GRAD, 0);
    EXPECT_EQ(GetControlValue(CTL_FX1_PAGES), 3) << "ND-Grad";
    // The frame link goes to main tab 4 and FX2 page 3.
    Choose(CTL_MORE_FRAME, 0);
    EXPECT_EQ(GetControlValue(CTL_MAIN_TAB), 4);
    EXPECT_EQ(GetControlValue(CTL_FX2_PAGES), 3) << "Frame";

    // Only a shown link reacts to the mouse: it turns red on entry and blue on exit. A hidden one
    // (state 0) keeps its blue on entry.
    SetControlState(CTL_MORE_PAPER, -1);
    React(CTL_MORE_PAPER, EVENT_MOUSE_ENTER);
    EXPECT_EQ(COLORREF(GetControlTextColor(CTL_MORE_PAPER)), RGB(255, 0, 0));
    React(CTL_MORE_PAPER, EVENT_MOUSE_LEAVE);
    EXPECT_EQ(COLORREF(GetControlTextColor(CTL_MORE_PAPER)), RGB(0, 0, 255));
    SetControlState(CTL_MORE_PAPER, 0);
    React(CTL_MORE_PAPER, EVENT_MOUSE_ENTER);
    EXPECT_EQ(COLORREF(GetControlTextColor(CTL_MORE_PAPER)), RGB(0, 0, 255)) << "hidden: untouched";
}

// Reset drops the part of the title from " - " on, keeps the rest, and returns 0.
TEST_F(Reactions, ResetPutsThePlainTitleBack) {
    SetWindowTextA(window, "Greyloom 2.0 - Espresso");
    EXPECT_EQ(Choose(CTL_RESET, 0), 0);
    // 64 bytes is enough for the title the test sets, and GetWindowTextA ends the copy with a null
    // inside the buffer.
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Greyloom 2.0");
}

// --- Mode layouts --------------------------------------------------------------------------------

// The controls Quick Edit Mode takes off their sheets and how far each moves there.
const std::vector<std::pair<int32_t, int32_t>>& QuickEditMoves() {
    // Built once on first call. Each pair is a control and how far its top moves in Quick Edit
    // Mode: control 20 moves 105 units up and 161 moves 76 down. Controls 219 to 226 all move 76
    // down.
    static const std::vector<std::pair<int32_t, int32_t>> moves = [] {
        std::vector<std::pair<int32_t, int32_t>> m = {
            {160, -14}, {20, -105}, {25, -105}, {26, -105}, {27, -105}, {22, -105},
            {50, -52},  {232, -52}, {233, -52}, {161, 76},  {353, 76},  {360, 76}};
        for (int32_t n = 219; n <= 226; ++n) m.push_back({n, 76});
        return m;
    }();
    return moves;
}

// One snapshot of every control: top, tab (sheet index 0) and sheet (index 1), indexed by control
// number.
struct Layout {
    std::vector<int32_t> y, tab, sheet;
};
Layout TakeLayout() {
    Layout layout;
    for (int32_t n = 0; n < kControlCount; ++n) {
        // Controls without a record get a top of 0, so they compare equal between snapshots
        // without being queried.
        layout.y.push_back(UsedControlRecord(n) ? Y(n) : 0);
        layout.tab.push_back(GetControlSheet(n, 0));
        layout.sheet.push_back(GetControlSheet(n, 1));
    }
    return layout;
}
// Each mismatch is reported with its control number, so one call lists every control that differs.
void ExpectSameLayout(const Layout& a, const Layout& b) {
    for (int32_t n = 0; n < kControlCount; ++n) {
        EXPECT_EQ(a.y[n], b.y[n]) << "y of " << n;
        EXPECT_EQ(a.tab[n], b.tab[n]) << "tab of " << n;
        EXPECT_EQ(a.sheet[n], b.sheet[n]) << "sheet of " << n;
    }
}
// The main tab's item count, which changes from mode to mode: 6 in mode 3, 2 in mode 4 and 1 in
// mode 0.
int32_t TabCount() {
    return GetControlItemCount(CTL_MAIN_TAB);
}

// The layout before any mode change is the Advanced one that Quick Edit is measured from, and that
// mode 3 must restore exactly.
TEST_F(Reactions, QuickEditModeTakesItsControlsOffTheSheetsAndGivesThemBack) {
    const Layout advanced = TakeLayout();
    // Every used control on the selective pages tab moves 76 down in Quick Edit, like the last
    // entries of QuickEditMoves.
    std::vector<int32_t> onSelectPages;
    for (int32_t n = 0; n < kControlCount; ++n)
        if (UsedControlRecord(n) && GetControlSheet(n, 0) == CTL_SELECT_PAGES)
            onSelectPages.push_back(n);
    // An empty list would make the check below pass without testing anything.
    ASSERT_FALSE(onSelectPages.empty());

    EXPECT_EQ(Choose(CTL_MODE, 1), 0);
    EXPECT_EQ(gLayoutMode, 1);
    for (const auto& move : QuickEditMoves()) {
        SCOPED_TRACE(move.first);
        EXPECT_EQ(Y(move.first), advanced.y[move.first] + move.second);
        // Quick Edit takes these controls off every sheet (tab -1) and shows them directly.
        EXPECT_EQ(GetControlSheet(move.first, 0), -1);
        EXPECT_TRUE(Shown(move.first));
    }
    for (int32_t n : onSelectPages) EXPECT_EQ(Y(n), advanced.y[n] + 76) << n;
    EXPECT_FALSE(Shown(CTL_MAIN_TAB));
    // Quick Edit resets the conversion method to item 0.
    EXPECT_EQ(GetControlValue(CTL_CONVERSION_METHOD), 0)
        << "Quick Edit's hue is the colour filter's";
    // The OK button keeps its top through the switch.
    EXPECT_EQ(TakeLayout().y[CTL_OK], advanced.y[CTL_OK]);

    // Going back to mode 3 must restore every control's top, tab and sheet, and all 6 tabs.
    EXPECT_EQ(Choose(CTL_MODE, 3), 0);
    ExpectSameLayout(TakeLayout(), advanced);
    EXPECT_TRUE(Shown(CTL_MAIN_TAB));
    EXPECT_EQ(TabCount(), 6);
}

TEST_F(Reactions, PhotographyModeAloneShowsTheBuiltInPresetCombos) {
    // Mode 2 is visited between every other mode, so the check covers hiding the combos from each
    // mode and showing them again.
    for (int32_t mode : {2, 3, 2, 1, 2, 4, 2, 0}) {
        SCOPED_TRACE(mode);
        Choose(CTL_MODE, mode);
        // Controls 183 to 188 are skipped in this range, and so is any number without a record.
        for (int32_t n = 170; n <= 200; ++n)
            if ((n <= 182 || n >= 189) && UsedControlRecord(n)) {
                EXPECT_EQ(Shown(n), mode == 2) << n;
            }
    }
}

TEST_F(Reactions, AdvancedPlusModeShowsTheEffectListInsteadOfTheFx1Pages) {
    // Main tab 3 is the Tone page. Mode 4 must select the effect list item that MapListIndex gives
    // for page 11.
    SetControlValue(CTL_MAIN_TAB, 3);  // Main sheet, Tone page
    EXPECT_EQ(Choose(CTL_MODE, 4), 0);
    for (int32_t n : {CTL_EFFECT_LIST, CTL_EFFECT_PREV, CTL_EFFECT_NEXT})
        EXPECT_TRUE(Shown(n)) << n;
    EXPECT_FALSE(Shown(CTL_FX1_PAGES));
    // Mode 4 leaves two tabs and hides the FX1 page selector in favour of the effect list and its
    // step buttons.
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(GetControlValue(CTL_EFFECT_LIST), MapListIndex(11, LIST_FROM_PAGE)) << "Tone page";

    // Back in mode 3, the page selector and all 6 tabs return, and the list controls hide.
    EXPECT_EQ(Choose(CTL_MODE, 3), 0);
    for (int32_t n : {CTL_EFFECT_LIST, CTL_EFFECT_PREV, CTL_EFFECT_NEXT})
        EXPECT_FALSE(Shown(n)) << n;
    EXPECT_TRUE(Shown(CTL_FX1_PAGES));
    EXPECT_EQ(TabCount(), 6);
}

TEST_F(Reactions, EasyModeShowsThePresetTabAloneAndKeepsTheSheetForLater) {
    // Tab 2 is set before Easy Mode so that its return can be checked afterwards.
    SetControlValue(CTL_MAIN_TAB, 2);
    Choose(CTL_MODE, 0);
    // Easy Mode leaves a single tab and selects it, but remembers the earlier tab. Mode 3 brings
    // back tab 2.
    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(GetControlValue(CTL_MAIN_TAB), 0);
    EXPECT_TRUE(Shown(CTL_MAIN_TAB));
    Choose(CTL_MODE, 3);
    EXPECT_EQ(TabCount(), 6);
    EXPECT_EQ(GetControlValue(CTL_MAIN_TAB), 2) << "the sheet before Easy Mode comes back";
}

// While the dialog is hidden, a repeated mode still relays out. Once gDialogShown is set, choosing
// the current mode returns 1 and changes nothing.
TEST_F(Reactions, TheCurrentModeAgainChangesNothingOnceTheDialogIsShown) {
    Choose(CTL_MODE, 1);
    const Layout quick = TakeLayout();
    gDialogShown = 1;
    EXPECT_EQ(Choose(CTL_MODE, 1), 1);
    ExpectSameLayout(TakeLayout(), quick);
}

// The layout mode survives into the next dialog of the same session, but the new controls start in
// the Advanced layout.
TEST_F(Reactions, ADialogBuiltAnewStandsInTheAdvancedLayoutWhateverTheLastOneEndedIn) {
    Choose(CTL_MODE, 1);
    ASSERT_EQ(gLayoutMode, 1);
    // The next dialog of the same session: its controls are made again in Advanced Mode.
    ASSERT_TRUE(BuildInto(MakeDialogWindow(DIALOG_FROM_TEMPLATE)));
    // The fresh dialog's own Advanced layout is the reference, not the first dialog's.
    const Layout advanced = TakeLayout();
    Choose(CTL_MODE, 3);
    ExpectSameLayout(TakeLayout(), advanced);
    Choose(CTL_MODE, 1);
    // A stale Quick Edit mode would make the move happen twice (-210). The fresh build moves
    // control 20 exactly 105 units once.
    EXPECT_EQ(Y(20), advanced.y[20] - 105) << "and Quick Edit moves from there once";
}

// --- Easy Mode's effect panel
// ----------------------------------------------------------------------

int32_t H(int32_t n) {
    // Coordinate 3 is the height, and W reads coordinate 2, the width.
    return GetControlCoord(n, 3);
}
int32_t W(int32_t n) {
    return GetControlCoord(n, 2);
}
// The panel's controls for a page: the first of its group, or the main intensity alone (-1).
std::vector<int32_t> PanelControlsOf(int32_t page) {
    // A page below 0 means no single effect page, and then the panel holds the main intensity
    // slider alone.
    if (page < 0) return {CTL_FADE_INTENSITY};
    const PresetGroup& group = kPresetGroups[page];
    // The panel shows the first PanelControlCount(page) controls of the page's preset group, in
    // the group's order.
    return {group.controls, group.controls + PanelControlCount(page)};
}
// The one effect page of a built-in preset, or -1 for a preset of several.
int32_t PageOfPreset(int32_t preset) {
    // BuiltinPresetBlocks returns how many effect blocks the preset has; only a single block names
    // one page.
    BuiltinBlock blocks[kBuiltinBlockMax];
    return BuiltinPresetBlocks(preset, blocks) == 1 ? blocks[0].group : -1;
}
// The first preset of the categories from `first` on whose effects are one page (has) or
// several (lacks); -1 when there is none.
int32_t FindPreset(int32_t first, bool onePage) {
    // Scans forward from `first`. Presets with no category, and the first preset of each category,
    // are passed over.
    for (int32_t preset = first; preset < kBuiltinPresetCount; ++preset) {
        const int32_t page = PageOfPreset(preset);
        if (CategoryOfPreset(preset) < 0 || preset == gCategoryStart[CategoryOfPreset(preset)])
            continue;
        // A one-page preset also needs a page other than 25 with at least one panel control, so
        // the panel has something to show.
        if (onePage ? (page >= 0 && page != 25 && PanelControlCount(page) > 0) : page < 0)
            return preset;
    }
    return -1;
}
// A preset of the list chosen as by the user: its category shown, then its row.
void ChooseListPreset(int32_t preset) {
    // The list only holds the filtered category, so the filter and the fill must come before the
    // row is set. The row is the preset's offset from its category's start.
    const int32_t category = CategoryOfPreset(preset);
    SetControlValue(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(category));
    FillPresetList(CTL_PRESET_LIST);
    SetControlValue(CTL_PRESET_LIST, preset - gCategoryStart[category]);
    // Stops the test if the list row does not map back to the preset, because the panel checks
    // would otherwise test another preset.
    ASSERT_EQ(SelectedPreset(), preset);
    React(CTL_PRESET_LIST, EVENT_CLICKED);
}

// The panel as the user sees it: the page's first controls on the Presets sheet under the
// list, at their distances from each other, the lowest ending 5 units above the tab's bottom,
// riding with the dialog's bottom right corner; no other settings control stands there.
void ExpectPanelShows(int32_t page) {
    // Checks where the panel stands, how it is anchored, and that no other control shares the
    // Presets sheet.
    SCOPED_TRACE("panel of page " + std::to_string(page));
    const std::vector<int32_t> shown = PanelControlsOf(page);
    int32_t lowest = 0;
    for (int32_t n : shown) {
        EXPECT_EQ(GetControlSheet(n, 0), CTL_MAIN_TAB) << n;
        EXPECT_EQ(GetControlSheet(n, 1), 0) << n;
        // Every panel control's top lies at or below the list's bottom.
        EXPECT_GE(Y(n), Y(CTL_PRESET_LIST) + H(CTL_PRESET_LIST)) << n << " stands under the list";
        // Distances are checked against the controls' alternative position 1, so the panel keeps
        // the spacing laid out for it.
        EXPECT_EQ(Y(n) - Y(shown[0]),
                  GetControlAltPosition(n, 1) - GetControlAltPosition(shown[0], 1))
            << n << " keeps its distance";
        EXPECT_EQ(ControlRecordAt(n)->anchorFlags, ANCHOR_RIGHT | ANCHOR_BOTTOM) << n;
        // A combo box's height is its dropped list's; its face is some 15 units high.
        const bool combo = ControlRecordAt(n)->controlClass == CONTROL_COMBOBOX;
        // The lowest bottom among the panel's controls. Combo boxes count their 15-unit face and
        // not their dropped height.
        lowest = std::max(lowest, Y(n) + (combo ? 15 : H(n)));
    }
    // Example: a tab whose top plus height is 300 must have the panel's lowest bottom at 295.
    EXPECT_EQ(lowest, Y(CTL_MAIN_TAB) + H(CTL_MAIN_TAB) - 5);
    // Only the list and its collapse button may stand on the Presets sheet besides the panel. Any
    // other settings control there fails.
    for (int32_t n = 0; n < kSettingsControlCount; ++n)
        if (UsedControlRecord(n) && GetControlSheet(n, 0) == CTL_MAIN_TAB &&
            GetControlSheet(n, 1) == 0 && n != CTL_PRESET_LIST && n != CTL_PRESET_COLLAPSE_ALL) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), n), shown.end())
                << n << " stands in the panel";
        }
}

TEST_F(Reactions, EasyModeShowsTheChosenPresetsEffectUnderThePresetList) {
    FillCategoryCombo(CTL_PRESET_GROUP_FILTER);
    FillPresetList(CTL_PRESET_LIST);
    // The reference layout is taken after the defaults, so the final comparison after
    // ResetAllControls holds.
    ResetAllControls(0);  // the type combos' dependants where the defaults put them
    const Layout advanced = TakeLayout();
    // The list's full height, which Easy Mode must shrink to make room for the panel.
    const int32_t fullList = H(CTL_PRESET_LIST);
    // One preset with a single effect page and one with several. The search starts at 0, and both
    // must exist.
    const int32_t onePage = FindPreset(0, true), severalPages = FindPreset(0, false);
    ASSERT_GE(onePage, 0);
    ASSERT_GE(severalPages, 0);

    Choose(CTL_MODE, 0);  // nothing chosen yet: the main intensity alone
    ExpectPanelShows(-1);
    EXPECT_LT(H(CTL_PRESET_LIST), fullList) << "the list makes room for the panel";
    ChooseListPreset(onePage);
    ExpectPanelShows(PageOfPreset(onePage));
    ChooseListPreset(severalPages);
    ExpectPanelShows(-1);
    // Another category: the panel of its first preset's effect.
    for (int32_t category = 3; category < CATEGORY_COUNT; ++category) {
        const int32_t page = PageOfPreset(gCategoryStart[category] + 1);
        if (page < 0 || page == 25) continue;
        const int32_t previous = GetControlValue(CTL_PRESET_GROUP_FILTER);
        // Choosing a category through the filter, with the previous item for the separator skip,
        // makes the panel follow that category's preset.
        Choose(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(category), previous);
        ExpectPanelShows(page);
        break;
    }

    // Leaving Easy Mode gives every control back to its own sheet and place (the presets'
    // type combos have moved some: the defaults put them back), and the list its whole height.
    Choose(CTL_MODE, 3);
    // The type combos moved some dependants while presets were applied, so the defaults are put
    // back before the layout is compared.
    ResetAllControls(0);
    ExpectSameLayout(TakeLayout(), advanced);
    // Outside Easy Mode the list reaches down to 3 units above the tab's bottom.
    EXPECT_EQ(Y(CTL_PRESET_LIST) + H(CTL_PRESET_LIST), Y(CTL_MAIN_TAB) + H(CTL_MAIN_TAB) - 3);
    // Leaving Easy Mode also removes the bottom anchor that the panel gave these controls.
    for (int32_t n : PanelControlsOf(PageOfPreset(onePage)))
        EXPECT_EQ(ControlRecordAt(n)->anchorFlags & ANCHOR_BOTTOM, 0) << n;
}

// "Show All" names no category: in Easy Mode the panel follows the list's choice, as when Easy
// Mode starts.
TEST_F(Reactions, EasyModeWithAllPresetsShownFollowsTheListsChoice) {
    // Filter item 0 is "Show All". Choosing it must leave the panel on the preset the list has
    // selected.
    FillCategoryCombo(CTL_PRESET_GROUP_FILTER);
    const int32_t onePage = FindPreset(0, true);
    ASSERT_GE(onePage, 0);
    Choose(CTL_MODE, 0);
    ChooseListPreset(onePage);
    const int32_t category = GetControlValue(CTL_PRESET_GROUP_FILTER);
    SetControlValue(CTL_PRESET_GROUP_FILTER, 0);
    // The reaction gets the category item as the previous value, as a user leaving that category
    // would send.
    React(CTL_PRESET_GROUP_FILTER, EVENT_CLICKED, category);
    // A selection below 1 leaves no preset to follow, and then only the main intensity is
    // expected.
    ExpectPanelShows(SelectedPreset() >= 1 ? PageOfPreset(SelectedPreset()) : -1);
}

// The list stands widened beside the preview only where it shows: Quick Edit and Photography
// Mode give the preview its width back, and the other modes widen the list again as its
// toggle asks.
TEST_F(Reactions, ThePresetListIsWidenedOnlyInTheModesThatShowIt) {
    // The toggle is set on the preset tab and fired, so the list starts widened. The last argument
    // is passed as the previous value.
    SetControlValue(CTL_MAIN_TAB, 0);
    SetControlValue(CTL_PRESET_PANEL_TOGGLE, 1);
    FireControlEvent(CTL_PRESET_PANEL_TOGGLE, EVENT_CLICKED, 0xFFFF);
    // Narrow is the tab column's width less 9. The assertion makes sure widening is actually
    // visible.
    const int32_t wide = W(CTL_PRESET_LIST), narrow = W(CTL_MAIN_TAB) - 9;
    ASSERT_GT(wide, narrow);
    const struct {
        int32_t mode, width;
    } steps[] = {{1, narrow}, {3, wide}, {2, narrow}, {0, wide}, {4, wide}, {2, narrow}, {4, wide}};
    for (const auto& step : steps) {
        Choose(CTL_MODE, step.mode);
        EXPECT_EQ(W(CTL_PRESET_LIST), step.width) << "mode " << step.mode;
        if (step.width == narrow) {
            // In the narrow modes the preview's right edge stands 8 units left of the tab.
            EXPECT_EQ(X(CTL_PREVIEW) + W(CTL_PREVIEW), X(CTL_MAIN_TAB) - 8)
                << "mode " << step.mode << ": the preview reaches the column";
        }
        // The layouts change the width only and never reset the toggle.
        EXPECT_EQ(GetControlValue(CTL_PRESET_PANEL_TOGGLE), 1);
    }
}

// In the classic look the mask pages keep columns of 48 units through a language switch,
// whatever the width of their items' texts.
TEST_F(Reactions, LanguageSwitchKeepsTheMaskPagesColumnsAtTheirWidth) {
    // Runs only in the classic look. With visual styles on Vista or later the test is skipped.
    if (IsVisualStyleActive() && GetWindowsVersion() >= WINVER_VISTA) GTEST_SKIP();
    for (int32_t language : {1, 0}) {
        SetControlValue(CTL_LANGUAGE, language);
        // The event's previous value is the other language, so each pass is a real switch.
        FireControlEvent(CTL_LANGUAGE, EVENT_CLICKED, 1 - language);
        RECT item = {};
        // Item 0's rectangle measures the column width of the mask pages list box.
        SendMessageA(ControlRecordAt(CTL_MASK_PAGES)->window, LB_GETITEMRECT, 0, LPARAM(&item));
        // The width in pixels must equal 48 dialog units converted for this dialog.
        EXPECT_EQ(item.right - item.left, DialogUnitsToPixelsX(48)) << "language " << language;
    }
}

// --- Labels --------------------------------------------------------------------------------------

// The label windows whose text is wider than the window, in the font the window draws with.
std::vector<std::string> CutLabels() {
    // Measures each label's text in the font its window draws with and lists every label whose
    // client width is narrower. Each entry names the control, its text, the width needed and the
    // width available.
    std::vector<std::string> cut;
    for (int32_t n = 0; n < kControlCount; ++n) {
        const ControlRecord* record = UsedControlRecord(n);
        // Controls without a label window, or with an empty label, are skipped.
        if (!record || !record->labelWindow) continue;
        char text[256] = "";
        GetWindowTextA(record->labelWindow, text, sizeof text);
        if (!text[0]) continue;
        HDC dc = GetDC(record->labelWindow);
        // WM_GETFONT returns null for a window using the system font, so the stock system font
        // stands in for measurement.
        const HGDIOBJ font = HGDIOBJ(SendMessageA(record->labelWindow, WM_GETFONT, 0, 0));
        const HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
        RECT needed = {0, 0, 0, 0}, client = {};
        // DT_CALCRECT only measures: it fills `needed` without drawing.
        DrawTextA(dc, text, -1, &needed, DT_CALCRECT | DT_SINGLELINE);
        // The old font goes back before the DC is released, so the shared DC does not keep this
        // font selected.
        SelectObject(dc, old);
        ReleaseDC(record->labelWindow, dc);
        GetClientRect(record->labelWindow, &client);
        if (needed.right > client.right)
            cut.push_back(std::to_string(n) + " \"" + text + "\" needs " +
                          std::to_string(needed.right) + ", has " + std::to_string(client.right));
    }
    return cut;
}

// A label is measured in its control's font and placed at that width: its window must draw
// in the same font, whether the dialog hands its own font to the controls or has none.
TEST_F(Reactions, EveryLabelHoldsItsTextInTheFontItIsDrawnWith) {
    // Covers the template dialog and a rebuilt dialog with no font of its own. Without a dialog
    // font, controls must still measure and draw labels in the same font.
    for (DialogWindowKind kind : {DIALOG_FROM_TEMPLATE, DIALOG_WITHOUT_FONT}) {
        SCOPED_TRACE(kind == DIALOG_FROM_TEMPLATE ? "plug-in's template" : "no dialog font");
        if (kind != DIALOG_FROM_TEMPLATE) {
            ASSERT_TRUE(BuildInto(MakeDialogWindow(kind)));
        }
        // Both Advanced (3) and Quick Edit (1) are checked, because Quick Edit moves and resizes
        // some labelled controls.
        for (int32_t mode : {3, 1}) {
            Choose(CTL_MODE, mode);
            const std::vector<std::string> cut = CutLabels();
            std::string list;
            // Builds one message listing every cut label, so a single failure shows them all.
            for (const std::string& label : cut) list += "\n  " + label;
            EXPECT_TRUE(cut.empty()) << "mode " << mode << ":" << list;
        }
    }
}

// --- Pictures ------------------------------------------------------------------------------------

class ReactionPictures : public BuiltEffectDialog {
  protected:
    // The window is brought to the front at the fixed picture size before capture, so pictures of
    // different runs can be compared.
    void Shoot(const std::string& name) {
        ShowWindow(window, SW_SHOW);
        SetWindowPos(window, HWND_TOP, 0, 0, kWidth, kHeight, SWP_SHOWWINDOW);
        ShootOwnWindow(window, name);
    }
};

// A step toward a picture: the control's value set, and when `chosen`, the click that a
// user's choice of it sends as well.
struct PictureStep {
    int32_t control, value;
    bool chosen;
};
// What a picture shows: the windows on show and hidden, and the item each combo box shows.
struct ExpectedPicture {
    const char* name;
    std::vector<PictureStep> steps;  // from the picture before
    std::vector<int32_t> shown, hidden;
    std::vector<std::pair<int32_t, const char*>> combos;
    // Also decides the visibility expectation: 0 means the main tab must be hidden.
    int mainTabItems;  // the main tab's items; 0 when the tab is hidden
};

// Tests the real window's visibility and not the control's state. IsWindowVisible is also false
// while any parent is hidden.
bool WindowShown(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    return record && record->window && IsWindowVisible(record->window);
}

// The mode layouts and type combos as a user sees them, one after the other in one dialog:
// each picture is checked for what it is meant to show, and kept for review.
TEST_F(ReactionPictures, ModeLayoutsAndTypeCombos) {
    const std::vector<int32_t> quickEdit = {20,  25,  26,  22,  50,  232, 233, 353,
                                            142, 143, 144, 145, 146, 147, 148, 149};
    const std::vector<int32_t> builtInCombos = {170, 171, 172, 173, 174, 175, 176, 177, 178};
    const std::vector<int32_t> effectList = {CTL_EFFECT_LIST, CTL_EFFECT_PREV, CTL_EFFECT_NEXT};
    // The pictures run in order on one dialog, and each one's steps start from the state the
    // previous picture left.
    const ExpectedPicture pictures[] = {
        {"reactions_mode3_advanced",
         {},
         {CTL_MAIN_TAB, CTL_SIDE_TAB, CTL_PRESET_LIST},
         {CTL_EFFECT_LIST, 170, 20},
         {{CTL_MODE, "Advanced Mode"}},
         6},
        {"reactions_mode1_quick_edit",
         {{CTL_MODE, 1, true}},
         quickEdit,
         {CTL_MAIN_TAB, CTL_PRESET_LIST, CTL_EFFECT_LIST, 170},
         {{CTL_MODE, "Quick Edit Mode"}},
         0},
        {"reactions_mode2_photography",
         {{CTL_MODE, 2, true}},
         builtInCombos,
         {CTL_EFFECT_LIST, 20, 50},
         {{CTL_MODE, "Photography Mode"}},
         0},
        {"reactions_mode4_advanced_plus",
         {{CTL_MODE, 4, true}, {CTL_MAIN_TAB, 1, false}},
         effectList,
         {CTL_FX1_PAGES, 170},
         {{CTL_MODE, "Advanced+ Mode"}},
         2},
        {"reactions_conversion_split",
         {{CTL_MODE, 3, true},
          {CTL_MAIN_TAB, 1, false},
          {CTL_FX1_PAGES, 0, false},
          {CTL_CONVERSION_METHOD, 7, true}},
         {50, 51, 52, 53, 232, 233},
         {231, CTL_EFFECT_LIST},
         {{CTL_MODE, "Advanced Mode"}, {CTL_CONVERSION_METHOD, "Split B&W"}},
         6},
        {"reactions_mask_circular",
         {{CTL_MAIN_TAB, 5, false}, {CTL_MASK_PAGES, 1, false}, {CTL_MASK_TYPE, 4, true}},
         {58, 16, 2, 11, 12, 13, 14, 369},
         {237, 159, 366, 50},
         {{CTL_MASK_TYPE, "Circular"}},
         6},
        {"reactions_mask_tonal",
         {{CTL_MASK_TYPE, 2, true}, {CTL_MASK_BRIGHT_MODE, 1, true}},
         {58, 16, 237, 4, 18, 15, 238, 5, 10, 7, 239, 159, 6, 85, 86, 87},
         {2, 11, 12, 13, 14, 369, 8, 9},
         {{CTL_MASK_TYPE, "Tonal"}, {CTL_MASK_BRIGHT_MODE, "Tones"}},
         6},
    };
    for (const ExpectedPicture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        for (const PictureStep& step : picture.steps) {
            if (step.chosen)
                Choose(step.control, step.value);
            else
                SetControlValue(step.control, step.value);
        }
        // The picture is taken before the checks, so it is kept for review even when an
        // expectation fails.
        Shoot(picture.name);
        for (int32_t n : picture.shown) EXPECT_TRUE(WindowShown(n)) << n << " is shown";
        for (int32_t n : picture.hidden) EXPECT_FALSE(WindowShown(n)) << n << " is hidden";
        // The text of a combo box's window is the item it shows.
        for (const auto& [n, item] : picture.combos)
            EXPECT_EQ(WindowText(ControlRecordAt(n)->window), item) << n;
        // A tab with no expected items must be hidden, and any other must be visible with that
        // many items.
        EXPECT_EQ(WindowShown(CTL_MAIN_TAB), picture.mainTabItems > 0);
        if (picture.mainTabItems > 0) {
            EXPECT_EQ(TabCount(), picture.mainTabItems);
        }
    }
}

// The hue range bar's strip row by row as the window shows it.
std::vector<COLORREF> StripRow(HWND bar, int y) {
    // Reads one row of the bar's client area, pixel by pixel across its width, as the screen shows
    // it.
    RECT client = {};
    GetClientRect(bar, &client);
    std::vector<COLORREF> row;
    for (int x = 0; x < client.right; ++x) row.push_back(WindowPixel(bar, x, y));
    return row;
}

// The bar's hues are colours of the screen, the same whatever the depth of the image: a 16-bit
// image's scale would make them all but black.
TEST_F(ReactionPictures, HueRangeBarShowsTheSameHuesForSixteenBitImages) {
    // The colour boxes and the bar show in mode 3 on tab 2 with the selective controls turned on.
    Choose(CTL_MODE, 3);
    SetControlValue(CTL_MAIN_TAB, 2);
    SetControlValue(CTL_SELECT_CONTROLS, 1);  // the colour boxes and the bar
    FireControlEvent(CTL_SELECT_CONTROLS, EVENT_CLICKED, 0);
    Shoot("reactions_hue_range");
    HWND bar = ControlRecordAt(CTL_HUE_RANGE)->window;
    ASSERT_TRUE(bar && IsWindowVisible(bar));
    // The image's depth is kept so the global constants can be put back after the 8- and 16-bit
    // draws.
    const int32_t depth = GetBitDepth();
    std::vector<COLORREF> rows[2];
    for (int32_t i : {0, 1}) {
        SetBitDepthConstants(i == 0 ? 8 : 16);
        // The strip is redrawn under each depth's constants, and the message pump lets the paint
        // reach the window before the pixels are read.
        HueStrip(CTL_HUE_RANGE, 0);
        PumpMessages();
        rows[i] = StripRow(bar, 1);
    }
    SetBitDepthConstants(depth);
    // More than 100 pixels, so a nearly empty bar cannot pass the comparison.
    ASSERT_GT(rows[0].size(), 100u);
    EXPECT_EQ(rows[0].front(), RGB(255, 0, 0)) << "the circle starts at red";
    // The two rows must match pixel for pixel.
    EXPECT_EQ(rows[1], rows[0]);
}

// --- Tools in the layouts, split cursor ----------------------------------------------------------

TEST_F(Reactions, ModesWithoutPageToolsFallBackToTheHandAndGreyTheTools) {
    // Mode 2 has no page tools: the active brush falls back to tool 0, and all three tool buttons
    // take their grey images.
    gCurrentTool = 3;  // the brush
    Choose(CTL_MODE, 2);
    EXPECT_EQ(gCurrentTool, 0);
    EXPECT_STREQ(GetControlImageName(CTL_TOOL_EYEDROPPER), "eyedropper2_grey.bmp");
    EXPECT_STREQ(GetControlImageName(CTL_TOOL_CROSS), "cross2_grey.bmp");
    EXPECT_STREQ(GetControlImageName(CTL_TOOL_BRUSH), "brush2_grey.bmp");

    // Quick Edit keeps the eyedropper active but replaces its option 12 with 9, the option of
    // selective page 2.
    gCurrentTool = 1;  // the eyedropper on a curve option Quick Edit has not
    SetControlValue(CTL_TOOL_EYEDROPPER, 12);
    SetControlValue(CTL_SELECT_PAGES, 2);
    Choose(CTL_MODE, 1);
    EXPECT_EQ(gCurrentTool, 1);
    EXPECT_EQ(GetControlValue(CTL_TOOL_EYEDROPPER), 9) << "the selective page's option";
    // Only the colour swatches of that page's set show: no gray, blue shown.
    EXPECT_FALSE(Shown(CTL_SELECT_SWATCH_GRAY)) << "Colorkey has no gray swatch";
    EXPECT_TRUE(Shown(CTL_SELECT_SWATCH_BLUE));
}

TEST_F(Reactions, SplitViewSetsTheSplitDragCursorWhileThatToolIsActive) {
    // With tool 4 active, split view item 4 sets cursor 108, item 2 sets 107, and the multi split
    // sets 110.
    gCurrentTool = 4;
    Choose(CTL_SPLIT_VIEW, 4);
    EXPECT_EQ(GetDialogCursor(), 108);
    Choose(CTL_SPLIT_VIEW, 2);
    EXPECT_EQ(GetDialogCursor(), 107);
    Choose(CTL_SPLIT_MULTI, 1);
    EXPECT_EQ(GetDialogCursor(), 110);
    gCurrentTool = 0;
    // With another tool active, the split choice leaves the preset cursor 103 alone.
    SetDialogCursor(103);
    Choose(CTL_SPLIT_VIEW, 5);
    EXPECT_EQ(GetDialogCursor(), 103) << "other tools keep their cursor";
}

// Every change of the brush size shows the brush's outline at the new size, whichever tool is
// active: the brush's cursor is the dialog's; another tool keeps its cursor on the preview and
// the outline shows only where the pointer is (on the size slider while it is dragged).
TEST_F(Reactions, BrushSizeChangesShowTheOutlineWhateverTheTool) {
    // A cursor's outline size is the width of its mask bitmap, and `hotX` is the hot spot's x.
    struct Outline {
        int side = 0;
        DWORD hotX = 0;
    };
    // GetIconInfo hands back copies of the cursor's bitmaps, which the lambda deletes after
    // reading. A null or freed cursor gives an outline of 0.
    const auto outlineOf = [](HCURSOR cursor) {
        Outline outline;
        ICONINFO info = {};
        if (!cursor || !GetIconInfo(cursor, &info)) return outline;
        BITMAP mask = {};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        outline = {mask.bmWidth, info.xHotspot};
        DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        return outline;
    };
    // The previous value goes with the event, so the handler sees a real change.
    const auto sizeChanged = [](int32_t size) {
        const int32_t previous = GetControlValue(CTL_BRUSH_SIZE);
        SetControlValue(CTL_BRUSH_SIZE, size);
        HandleControlEvent(&gContext, CTL_BRUSH_SIZE, EVENT_VALUE_CHANGED, previous);
    };
    // At 1:1 zoom the outline's size is not scaled: size 20 puts the hot spot at x 20.
    gContext.zoomReduction = gContext.zoomMagnification = 1;
    gCurrentTool = TOOL_HAND;
    SetDialogCursor(CURSOR_HAND);
    sizeChanged(20);
    // The first outline's handle is kept so the test can check below that the replacement freed
    // it.
    HCURSOR first = GetCursor();
    Outline outline = outlineOf(first);
    EXPECT_EQ(outline.side, BrushCursorSide(20)) << "the outline of radius 20 where the pointer is";
    EXPECT_EQ(outline.hotX, 20u);
    EXPECT_EQ(GetDialogCursor(), CURSOR_HAND) << "the hand keeps its cursor on the preview";
    sizeChanged(30);
    EXPECT_EQ(outlineOf(GetCursor()).side, BrushCursorSide(30));
    ICONINFO gone = {};
    // GetIconInfo fails once the handle is destroyed, which shows that the replaced outline was
    // freed.
    EXPECT_FALSE(GetIconInfo(first, &gone)) << "the outline it replaced is freed";

    // While the brush is active, the outline becomes the dialog's own cursor and not just the
    // pointer's current one.
    gCurrentTool = TOOL_BRUSH;
    sizeChanged(40);
    EXPECT_EQ(outlineOf(GetCursor()).side, BrushCursorSide(40));
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetDialogCursor()), GetCursor())
        << "the brush's outline is the dialog's cursor";
    // Dropping the outline puts the hand cursor back. Tool 0 is restored for the tests that
    // follow.
    DropBrushCursor();
    EXPECT_EQ(GetDialogCursor(), CURSOR_HAND);
    gCurrentTool = TOOL_HAND;
}

// --- Preset list and settings sets ---------------------------------------------------------------

TEST_F(Reactions, CollapseAllSwitchesBetweenMinusAndPlus) {
    // Each click swaps "-" and "+" and returns 0. The list stays shown either way.
    SetControlText(CTL_PRESET_COLLAPSE_ALL, "-");
    EXPECT_EQ(React(CTL_PRESET_COLLAPSE_ALL, EVENT_CLICKED), 0);
    EXPECT_EQ(Text(CTL_PRESET_COLLAPSE_ALL), "+");
    React(CTL_PRESET_COLLAPSE_ALL, EVENT_CLICKED);
    EXPECT_EQ(Text(CTL_PRESET_COLLAPSE_ALL), "-");
    EXPECT_TRUE(Shown(CTL_PRESET_LIST));
}

// Chooses an item of the popup menu that this thread opens next: `ups` presses of the up key
// from no selection (the first one selects the last item), then Enter.
class MenuAnswer {
  public:
    // Popup menus run a modal loop on the test thread, so a worker answers this one. It finds the
    // visible window of the system menu class "#32768". Keys are posted only after InMenuLoop
    // reports the menu's loop running, because earlier keys would not reach it.
    explicit MenuAnswer(int ups)
        : worker_([ups] {
              HWND menu = nullptr;
              WaitFor(
                  [&] { return (menu = FindWindowA("#32768", nullptr)) && IsWindowVisible(menu); },
                  10000);
              if (!menu) return;
              // The menu takes keys once its thread runs the menu's own loop.
              WaitFor([menu] { return InMenuLoop(menu); }, 10000);
              // One up press from no selection selects the last item, and each further press moves
              // one item higher.
              for (int i = 0; i < ups; ++i) PostMessageA(menu, WM_KEYDOWN, VK_UP, 0);
              PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
          }) {}
    ~MenuAnswer() { worker_.join(); }

  private:
    std::thread worker_;
};

// The value 77 set beforehand is what the copy must carry.
TEST_F(Reactions, PreviewTabMenuCopiesTheCurrentSettingsToAnotherPreview) {
    ShowWindow(window, SW_SHOW);
    SetControlValue(CTL_TONE_BRIGHTNESS, 77);
    {
        MenuAnswer answer(1);  // "Copy Settings To Preview 3"
        // The tab's context menu returns 1 once the copy is done.
        EXPECT_EQ(React(CTL_PREVIEW_TAB, EVENT_CONTEXT_MENU), 1);
    }
    std::vector<int32_t> row(kSettingsRowLength);
    // Row 2 is the third preview's row, and the test reads the brightness from it.
    ReadSettingsRow(ARRAY_SETTINGS_ROWS, 2, row.data());
    EXPECT_EQ(row[CTL_TONE_BRIGHTNESS], 77);
    EXPECT_NE(IsSettingsRowStored(ARRAY_SETTINGS_ROWS, 2), 0);
    // The current settings are stored into row 0 before the copy, and row 1 stays empty.
    EXPECT_NE(IsSettingsRowStored(ARRAY_SETTINGS_ROWS, 0), 0) << "the current set is stored first";
    EXPECT_EQ(IsSettingsRowStored(ARRAY_SETTINGS_ROWS, 1), 0);
}

TEST_F(Reactions, CategoryComboSkipsItsSeparatorsAndEnablesCollapseOnlyForShowAll) {
    // The combo must be filled first, or the separator items and the "Show All" item would be
    // missing.
    FillCategoryCombo(CTL_PRESET_GROUP_FILTER);
    struct Case {
        int32_t chosen, previous, expected;
    } cases[] = {{5, 4, 6}, {5, 6, 4}, {18, 17, 19}, {1, 2, 0}, {1, 0, 2}, {0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen * 100 + c.previous);
        // Every choice of the filter returns 1.
        EXPECT_EQ(Choose(CTL_PRESET_GROUP_FILTER, c.chosen, c.previous), 1);
        EXPECT_EQ(GetControlValue(CTL_PRESET_GROUP_FILTER), c.expected);
        // The collapse button's state is -1 only while "Show All" (item 0) is chosen, and 1 for
        // any category.
        EXPECT_EQ(GetControlState(CTL_PRESET_COLLAPSE_ALL), c.expected == 0 ? -1 : 1);
    }
}

TEST_F(Reactions, BuiltInComboAppliesThePresetItsItemNames) {
    // Filling from the first built-in combo is expected to fill the whole range; the loop then
    // checks each combo up to the frame combo.
    FillBuiltinPresetCombos(CTL_BUILTIN_COLOR_FILM);
    for (int32_t combo = CTL_BUILTIN_COLOR_FILM; combo <= CTL_BUILTIN_FRAME; ++combo) {
        SCOPED_TRACE(combo);
        const int32_t count = GetControlItemCount(combo);
        ASSERT_GT(count, 2);
        // Every item that is no separator names the preset it applies.
        for (int32_t item = 1; item < count; ++item) {
            char text[256] = "";
            GetControlItemText(combo, item, text, sizeof text);
            if (strstr(text, "---")) continue;
            // The built-in combos follow the categories in order from category 3. Example: item 5
            // with one separator above it names the category's start plus 4.
            const int32_t category = 3 + (combo - CTL_BUILTIN_COLOR_FILM);
            const int32_t preset =
                gCategoryStart[category] + item - CountDashItemsAbove(combo, item);
            // A long category's last item may be cut where the control's text ends.
            const std::string name = gPresetCatalog.presetNames[preset];
            // Only the text's length is compared, so a name cut short by the control still matches
            // as a prefix.
            EXPECT_EQ(name.substr(0, strlen(text)), text) << item;
        }
    }
    // Choosing one changes the settings as applying that preset does.
    const int32_t combo = CTL_BUILTIN_COLOR_FILTER;
    // The first item that is not a separator is found by stepping past dash items.
    int32_t item = 1;
    while (IsDashItem(combo, item)) ++item;
    Choose(combo, item);
    // A snapshot of the first 310 control values after the choice, compared with applying the same
    // preset to fresh defaults.
    std::vector<int32_t> chosen(gContext.controlValues, gContext.controlValues + 310);
    ResetAllControls(0);
    ApplyBuiltinPreset(gCategoryStart[5] + item - CountDashItemsAbove(combo, item), 1);
    // The combo itself is skipped, because the direct apply does not select its item.
    for (int32_t n = 1; n < 310; ++n) {
        if (n == combo) continue;
        EXPECT_EQ(GetControlValue(n), chosen[n]) << n;
    }
}

TEST_F(Reactions, PresetListAppliesTheChosenBuiltInPresetAndRemembersItsName) {
    FillCategoryCombo(CTL_PRESET_GROUP_FILTER);
    SetControlValue(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(6));
    FillPresetList(CTL_PRESET_LIST);
    // Row 3 of category 6 must map to the preset three after the category's start, or the name
    // check would test the wrong preset.
    SetControlValue(CTL_PRESET_LIST, 3);
    const int32_t preset = SelectedPreset();
    ASSERT_EQ(preset, gCategoryStart[6] + 3);
    // Applying returns 0 and records the preset's catalogue name as the last preset name.
    EXPECT_EQ(React(CTL_PRESET_LIST, EVENT_CLICKED), 0);
    EXPECT_EQ(gEffectSession.lastPresetName, gPresetCatalog.presetNames[preset]);
    // A selection of -1 means nothing is chosen: the click returns 1 and applies nothing.
    SetControlValue(CTL_PRESET_LIST, -1);
    EXPECT_EQ(React(CTL_PRESET_LIST, EVENT_CLICKED), 1) << "nothing chosen";
}

TEST_F(Reactions, ResetGoesBackToTheDefaultSettings) {
    // Reset menu item 0 makes the reset put back the control table's defaults; brightness 120 must
    // return to its default.
    SetControlValue(CTL_RESET_MENU, 0);
    SetControlValue(CTL_TONE_BRIGHTNESS, 120);
    Choose(CTL_RESET, 0);
    EXPECT_EQ(GetControlValue(CTL_TONE_BRIGHTNESS), ControlTableDefault(CTL_TONE_BRIGHTNESS));
}

// Reads the text of the message box this thread opens next and presses its OK button.
class MessageBoxAnswer {
  public:
    // Message boxes are modal on the test thread, so a worker finds the box: the foreground
    // window, other than the owner, that has a child with ID 0xFFFF. It copies that child's text
    // and posts OK. The text is written before the join, so the caller reads it safely after the
    // block.
    MessageBoxAnswer(HWND owner, std::string* text)
        : worker_([owner, text] {
              HWND box = nullptr;
              WaitFor(
                  [&] {
                      HWND found = GetForegroundWindow();
                      if (found && found != owner && GetDlgItem(found, 0xFFFF)) box = found;
                      return box != nullptr;
                  },
                  10000);
              // Without a box, the text is left empty and the checks below fail with it.
              if (!box) return;
              char buffer[512] = "";
              GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
              *text = buffer;
              PostMessageA(box, WM_COMMAND, IDOK, 0);
          }) {}
    ~MessageBoxAnswer() { worker_.join(); }

  private:
    std::thread worker_;
};

// The dialog is shown first, because the box is found as a foreground window other than the owner.
TEST_F(Reactions, AManualThatIsNotThereIsReported) {
    ShowWindow(window, SW_SHOW);
    std::string shown;
    {
        MessageBoxAnswer answer(window, &shown);
        // The missing manual is reported in a box and the click returns 0.
        EXPECT_EQ(React(CTL_MANUAL, EVENT_CLICKED), 0);
    }
    // Both sentences of the report are looked for in the box's text, which is printed on failure.
    EXPECT_NE(shown.find("The HTML Manual can't be found."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Make sure that it is installed."), std::string::npos) << shown;
}
}  // namespace
