// The preview tools: the five tool buttons and their shortcuts on the effect pages, and what
// the active tool does with the mouse on the preview (pan, pick, place a centre, paint the
// brush layer, drag the split line).

#include "effect/preview_tools.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "dialog/brush_tools.h"
#include "dialog/control_appearance.h"
#include "dialog/control_creation.h"
#include "dialog/control_images.h"
#include "dialog/control_layout.h"
#include "dialog/control_texts.h"
#include "dialog/dialog_input.h"
#include "dialog/dialog_services.h"
#include "dialog/dialog_units.h"
#include "dialog/dialog_window.h"
#include "dialog/filter_dialog.h"
#include "dialog/popup_menus.h"
#include "dialog/preview_window.h"
#include "effect/control_event_handler.h"
#include "effect/brush_layer.h"
#include "effect/control_ids.h"
#include "effect/effect_pages.h"
#include "effect/preset_groups.h"
#include "effect/preview_tool_state.h"
#include "effect/tool_buttons.h"
#include "host/color_conversion.h"
#include "host/effect_context.h"
#include "host/message_boxes.h"
#include "host/numbered_arrays.h"
#include "host/preview_request.h"
#include "host/worker_threads.h"
#include "render/brush_jobs.h"
#include "render/brush_tip.h"
#include "render/tone_curve.h"
#include "render/session_state.h"

namespace {

// Passed unchanged as the option of every SetControlImage call that draws a tool button.
constexpr int32_t kImageOption = 66;
// Timer id 0 with a 10 ms delay; both RenderSoonWhileDragging and SplitMove arm this same id, so a
// render is asked for shortly after the latest drag step.
constexpr int32_t kRenderTimer = 0;
constexpr int32_t kRenderSoonMs = 10;
// A 16-bit level is multiplied by 10 and then divided by this, e.g. 12850 gives 128500 / 1285 =
// 100.
constexpr int32_t kSixteenBitDivisor = 1285;  // 16-bit levels / 128.5, in tenths
constexpr int32_t kSaturationFloor = 16;      // below: the polarizer's colour contrast
constexpr int32_t kBrushPageSheet = 5;        // the Mask sheet of the main tab
constexpr int32_t kMaskPage = 24;             // the Brush page of Advanced+ Mode
constexpr int32_t kNoEffectTextId = 411;
constexpr int32_t kPreviewHelpTextId = 401;
constexpr int32_t kNoHelpTextId = 400;

// --- Pure helpers ------------------------------------------------------------------------------

bool InRange(int32_t v, int32_t low, int32_t high) {
    // Both ends are inclusive.
    return v >= low && v <= high;
}

// The tone band of a level: 0 shadows (< 85), 1 midtones (85..169), 2 highlights.
int32_t ToneBand(int32_t level) {
    // For example, 84 gives 0, 85 and 169 give 1, and 170 gives 2.
    return level < 85 ? 0 : level <= 169 ? 1 : 2;
}

// Starts a pick that names only the control the drag will move. The callers add the settings, fire
// and setColor.
EyedropperPick Target(int32_t control) {
    EyedropperPick pick;
    pick.target = control;
    return pick;
}

// Settings are applied by EyedropperDown in the order added, and the first one is also used as a
// colour when setColor is set.
void AddSetting(EyedropperPick& pick, int32_t control, int32_t value) {
    pick.settings[pick.settingCount++] = {control, value};
}

// A switch that the option needs on: set to value when it is off.
void SwitchOn(EyedropperPick& pick, const int32_t* values, int32_t control, int32_t value) {
    // A non-zero value the user already chose is kept. Only a switch that is off gets value.
    if (values[control] == 0) AddSetting(pick, control, value);
}

// Greys below the saturation floor go to colour contrast. Otherwise the 3x3 mean hue is matched:
// skin wraps round the hue circle (at or above band 6's start, or below band 1's end), foliage
// spans bands 2..3 and sky bands 4..5. Any other hue returns a default pick.
EyedropperPick PickPolarizer(const EyedropperSample& s, const HueRange* ranges) {
    if (s.meanSaturation < kSaturationFloor) return Target(CTL_POLARIZER_COLOR_CONTRAST);
    const int32_t h = s.meanHue;
    if (h >= ranges[6].start || h < ranges[1].end) return Target(CTL_POLARIZER_SKIN);
    if (InRange(h, ranges[2].start, ranges[3].end)) return Target(CTL_POLARIZER_FOLIAGE);
    if (InRange(h, ranges[4].start, ranges[5].end)) return Target(CTL_POLARIZER_SKY);
    return {};
}

// Options 4, 5 and 6 pick the brightness, contrast or colorkey row. The band is added to the row's
// red slider, so each row's sliders must follow band order; e.g. option 5 with band 2 is
// CTL_SELCONTRAST_RED + 2.
EyedropperPick PickSelective(int32_t option, const EyedropperSample& s, const HueRange* ranges,
                             const int32_t* values) {
    const int32_t band = EyedropperColorBand(s.meanHue, ranges);
    // A hue outside every band gives a default pick, so the drag has nothing to move.
    if (band < 0) return {};
    constexpr int32_t kFirstSlider[3] = {CTL_SELBRIGHT_RED, CTL_SELCONTRAST_RED, CTL_COLORKEY_RED};
    EyedropperPick pick = Target(kFirstSlider[option - 4] + band);
    // With the selective controls switch at 1, the band's colour button is also clicked.
    if (values[CTL_SELECT_CONTROLS] == 1) pick.fire = CTL_SELECT_COLOR_RED + band;
    return pick;
}

}  // namespace

// The weights add up to 1000, so white stays 255. For example, pure red (255,0,0) gives 213 * 255
// / 1000 = 54.
int32_t EyedropperLuminance(int32_t r, int32_t g, int32_t b) {
    return (715 * g + 213 * r + 72 * b) / 1000;
}

// Band 0 wraps across the hue circle: it matches hues above its start or below its end. Band 1 is
// matched with both ends exclusive and the later bands inclusively. The first match wins, and -1
// means no band.
int32_t EyedropperColorBand(int32_t hue, const HueRange ranges[kColorBandCount]) {
    if (hue > ranges[0].start || hue < ranges[0].end) return 0;
    if (hue > ranges[1].start && hue < ranges[1].end) return 1;
    for (int32_t band = 2; band < kColorBandCount; ++band)
        if (InRange(hue, ranges[band].start, ranges[band].end)) return band;
    return -1;
}

// Options without a case, namely the separators 3, 7, 14 and 16, options 8..13 (curves are handled
// by PickCurvePoint) and options 9 and 10, return a default pick.
EyedropperPick PickEyedropperTarget(int32_t option, const EyedropperSample& s,
                                    const HueRange ranges[kColorBandCount], const int32_t* values) {
    // Computed once for the Glow and mask cases, from the centre pixel only.
    const int32_t luminance = EyedropperLuminance(s.r, s.g, s.b);
    switch (option) {
        case 1:
            return PickPolarizer(s, ranges);
        case 2: {
            constexpr int32_t kTones[3] = {CTL_DYNCONTRAST_SHADOWS, CTL_DYNCONTRAST_MIDTONES,
                                           CTL_DYNCONTRAST_HIGHLIGHTS};
            // Uses the plain channel average, e.g. (90,60,30) averages 60, which is band 0, the
            // shadows slider.
            EyedropperPick pick = Target(kTones[ToneBand((s.r + s.g + s.b) / 3)]);
            // Intensity 50 is set only when the intensity is 0, so the dragged tone slider acts on
            // a visible effect.
            SwitchOn(pick, values, CTL_DYNCONTRAST_INTENSITY, 50);
            return pick;
        }
        case 4:
        case 5:
        case 6:
            return PickSelective(option, s, ranges, values);
        case 15: {
            EyedropperPick pick = Target(CTL_GLOW_LIMIT);
            SwitchOn(pick, values, CTL_GLOW_INTENSITY, 100);
            // The glow tone follows the clicked pixel's luminance, and the drag then moves the
            // limit.
            AddSetting(pick, CTL_GLOW_TONE, luminance);
            return pick;
        }
        case 17: {
            // Bright mode 0 drags the limit and sets the tone to the luminance. Other modes drag
            // the shadows, midtones or highlights slider that the luminance falls in.
            if (values[CTL_MASK_BRIGHT_MODE] == 0) {
                EyedropperPick pick = Target(CTL_MASK_BRIGHT_LIMIT);
                AddSetting(pick, CTL_MASK_BRIGHT_TONE, luminance);
                return pick;
            }
            constexpr int32_t kTones[3] = {CTL_MASK_SHADOWS, CTL_MASK_MIDTONES,
                                           CTL_MASK_HIGHLIGHTS};
            return Target(kTones[ToneBand(luminance)]);
        }
        case 18: {
            EyedropperPick pick = Target(CTL_MASK_COLOR_LIMIT);
            // The pixel is packed into a COLORREF. setColor makes EyedropperDown also paint that
            // colour into the control.
            AddSetting(pick, CTL_MASK_COLOR, int32_t(RGB(s.r, s.g, s.b)));
            pick.setColor = 1;
            return pick;
        }
        case 19: {
            EyedropperPick pick = Target(CTL_MASK_SAT_LIMIT);
            // Uses the centre pixel's saturation, not the 3x3 mean.
            AddSetting(pick, CTL_MASK_SAT_TONE, s.saturation);
            return pick;
        }
    }
    return {};
}

int32_t EyedropperCurveLevel(int32_t option, const EyedropperSample& s, bool toneZonesOn,
                             int32_t curveMax) {
    int32_t v = EyedropperLuminance(s.r, s.g, s.b);
    if (option == 8 && !toneZonesOn) v = (s.r + s.g + s.b) / 3;
    if (option == 11) v = s.r;
    if (option == 12) v = s.g;
    if (option == 13) v = s.b;
    return v * curveMax / 255;
}

// The first point closer than kCurvePointReach (strictly) wins, not the nearest one. The result is
// -1 when no point is that close or count is 0.
int32_t CurvePointNear(const int32_t* inputs, int32_t count, int32_t level) {
    for (int32_t i = 0; i < count; ++i)
        if (std::abs(inputs[i] - level) < kCurvePointReach) return i;
    return -1;
}

// Options 1..kCrossOptionCount map to centre slots 0..kCrossOptionCount-1. Option 0 and anything
// beyond give -1.
int32_t CrossSlot(int32_t crossOption) {
    return crossOption >= 1 && crossOption <= kCrossOptionCount ? crossOption - 1 : -1;
}

// A single split is an offset from the preview centre in full-resolution pixels, e.g. x 150, X 200
// and reduction 2 give (150 - 100) * 2 = 100. A multi split is a position clamped into the current
// rectangle. The max keeps std::clamp's upper bound from falling below its lower one when right <=
// left.
SplitOffsets SplitOffsetsFor(int32_t x, int32_t y, int32_t X, int32_t Y, int32_t reduction,
                             bool multi, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!multi) return {(x - X / 2) * reduction, (y - Y / 2) * reduction};
    const int32_t cx = std::clamp(x, left, std::max(left, right - 1));
    const int32_t cy = std::clamp(y, top, std::max(top, bottom - 1));
    return {cx * reduction, cy * reduction};
}

// --- Glue ---------------------------------------------------------------------------------------

namespace {

int32_t Mode() {
    return ValueOf(CTL_MODE);
}

int32_t Reduction() {
    // Never below 1, so scaled coordinates keep their sign and DropBrushCursor's division is
    // defined.
    return std::max(gContext.zoomReduction, 1);
}

bool InstantPreview() {
    return ValueOf(CTL_INSTANT_PREVIEW) != 0;
}

void ShowToolCursor(int32_t id) {
    gPreviewTools.cursorId = id;
    SetDialogCursor(id);
}

void RenderSoonWhileDragging() {
    // Without instant preview or Shift, a drag shows no render until OnMouseUp asks for one.
    if (InstantPreview() || IsKeyHeld(VK_SHIFT)) SetDialogTimer(kRenderTimer, kRenderSoonMs, 1);
}

// The tool buttons' pictures: the active tool's "_on", every other button that the mode
// offers "_off".
struct ToolButton {
    // The offered predicate decides, per CTL_MODE value, whether the button gets its off picture.
    int32_t control;
    const char* onImage;
    const char* offImage;
    bool (*offered)(int32_t mode);
};
bool Always(int32_t) {
    return true;
}
bool EyedropperModes(int32_t mode) {
    return mode == 1 || mode == 3 || mode == 4;
}
bool AdvancedModes(int32_t mode) {
    return mode == 3 || mode == 4;
}
// The order must follow the PreviewTool values, since ShowToolImages compares the index with the
// tool.
constexpr ToolButton kToolButtons[] = {
    {CTL_TOOL_HAND, "hand_on.bmp", "hand_off.bmp", Always},
    {CTL_TOOL_EYEDROPPER, "eyedropper2_on.bmp", "eyedropper2_off.bmp", EyedropperModes},
    {CTL_TOOL_CROSS, "cross2_on.bmp", "cross2_off.bmp", AdvancedModes},
    {CTL_TOOL_BRUSH, "brush2_on.bmp", "brush2_off.bmp", AdvancedModes},
    {CTL_TOOL_SPLIT_DRAG, "splitdrag_on.bmp", "splitdrag_off.bmp", Always},
};

// A button that the mode does not offer and that is not active is left with whatever picture it
// had.
void ShowToolImages(int32_t tool) {
    const int32_t mode = Mode();
    for (int32_t i = 0; i < int32_t(std::size(kToolButtons)); ++i) {
        const ToolButton& button = kToolButtons[i];
        if (i == tool)
            SetControlImage(button.control, button.onImage, kImageOption);
        else if (button.offered(mode))
            SetControlImage(button.control, button.offImage, kImageOption);
    }
}

// Options menus of the tools; the item ids are the options.
constexpr MenuEntry kEyedropperOptions[] = {
    {1, 8, "Polarizer"},
    {2, 9, "Dynamic Contrast"},
    {3, -1, nullptr},
    {4, 14, "Brightness"},
    {5, 15, "Contrast"},
    {6, 16, "Colorkey"},
    {7, -1, nullptr},
    {8, 10, "Tone"},
    {9, 11, "Color"},
    {10, 12, "Bicolor"},
    {11, 22, "Red"},
    {12, 23, "Green"},
    {13, 24, "Blue"},
    {14, -1, nullptr},
    {15, 18, "Glow"},
    {16, -1, nullptr},
    {17, 19, "Mask Brightness"},
    {18, 20, "Mask Color"},
    {19, 21, "Mask Saturation"},
};
constexpr MenuEntry kCrossOptions[] = {
    {1, 25, "Aging"},    {2, 26, "ND-Grad"},     {3, 27, "Diffusion"},
    {4, 28, "Vignette"}, {5, 29, "Mask Linear"}, {6, 30, "Mask Circular"},
};
constexpr MenuEntry kBrushOptions[] = {{1, 2, "Eraser"}, {2, 3, "Brush"}};

// Quick Edit Mode offers only the selective options (and no separators around them).
bool QuickEditEyedropperItem(int32_t id) {
    // Only ids 4..6 stay, which drops every other option and the separator rows (3 and 7) between
    // them.
    return id >= 4 && id <= 6;
}

// Shows a tool's options under its button; the chosen option (0 none).
int32_t ChooseToolOption(int32_t control, const MenuEntry* entries, int32_t count,
                         bool (*keep)(int32_t)) {
    // The button's current value, which is the tool's chosen option, is handed to BuildMenu along
    // with the filter (null keeps all entries).
    HMENU menu = BuildMenu(entries, count, ValueOf(control), keep);
    return ShowMenuUnder(menu, control);
}

// --- Tool buttons ---------------------------------------------------------------------------

void SelectTool(int32_t tool) {
    // gCurrentTool must be set before ShowToolImages and before any later check of the active
    // tool.
    gCurrentTool = tool;
    ShowToolImages(tool);
}

// The hand puts the preview in mouse mode 0, while every other tool uses mode 1.
int32_t ClickHand(int32_t) {
    SelectTool(TOOL_HAND);
    UpdateToolButtonImages();
    SetPreviewMouseMode(0);
    ShowToolCursor(CURSOR_HAND);
    return 1;
}

int32_t ClickEyedropper(int32_t previous) {
    // When the mode does not offer the eyedropper, the click returns 0 and the current tool stays
    // as it was.
    if (!EyedropperModes(Mode())) return 0;
    SelectTool(TOOL_EYEDROPPER);
    UpdateToolButtonImages();
    // The options menu opens only when OptionsMenuWanted accepts the previous value passed with
    // the click.
    if (OptionsMenuWanted(previous)) {
        const int32_t choice = ChooseToolOption(CTL_TOOL_EYEDROPPER, kEyedropperOptions,
                                                int32_t(std::size(kEyedropperOptions)),
                                                Mode() == 1 ? QuickEditEyedropperItem : nullptr);
        if (choice > 0) {
            // The chosen option is stored as the button's value, which EyedropperDown and
            // EyedropperMove read.
            SetControlValue(CTL_TOOL_EYEDROPPER, choice);
            PageFromTool();
            UpdateToolButtonImages();
        }
    }
    SetPreviewMouseMode(1);
    ShowToolCursor(CURSOR_EYEDROPPER);
    return 1;
}

int32_t ClickCross(int32_t previous) {
    // The cross is offered only in modes 3 and 4; otherwise the click returns 0 and nothing
    // changes.
    if (!AdvancedModes(Mode())) return 0;
    SelectTool(TOOL_CROSS);
    UpdateToolButtonImages();
    if (OptionsMenuWanted(previous)) {
        const int32_t choice = ChooseToolOption(CTL_TOOL_CROSS, kCrossOptions,
                                                int32_t(std::size(kCrossOptions)), nullptr);
        if (choice > 0) {
            SetControlValue(CTL_TOOL_CROSS, choice);
            PageFromCrossTool();
            UpdateToolButtonImages();
        }
    }
    SetPreviewMouseMode(1);
    ShowToolCursor(CURSOR_CROSS);
    return 1;
}

// The brush page comes up with the brush, unless the tool is only being selected again.
void ShowBrushPage() {
    // Mode 3 switches the main tab to the sheet and its first mask page, then fires the tab's
    // click with the old sheet as the previous value so the tab reacts as if clicked. Mode 4 goes
    // to a page instead.
    if (Mode() == 3) {
        const int32_t oldSheet = ValueOf(CTL_MAIN_TAB);
        SetControlValue(CTL_MAIN_TAB, kBrushPageSheet);
        SetControlValue(CTL_MASK_PAGES, 0);
        FireControlEvent(CTL_MAIN_TAB, EVENT_CLICKED, oldSheet);
    } else if (Mode() == 4) {
        GoToPage(kMaskPage, 1);
    }
    PumpDialogMessages();
}

int32_t ClickBrush(int32_t previous) {
    if (!AdvancedModes(Mode())) return 0;
    // kMarkerApplyState skips the button pictures, the page and the eraser or brush event.
    // kMarkerSilentTool skips only the page and the event.
    const bool applyOnly = previous == kMarkerApplyState;
    const bool quiet = applyOnly || previous == kMarkerSilentTool;
    SelectTool(TOOL_BRUSH);
    if (!applyOnly) UpdateToolButtonImages();
    SetPreviewMouseMode(1);
    SetControlFocus(CTL_TOOL_BRUSH);
    if (!quiet) ShowBrushPage();
    if (OptionsMenuWanted(previous)) {
        const int32_t choice = ChooseToolOption(CTL_TOOL_BRUSH, kBrushOptions,
                                                int32_t(std::size(kBrushOptions)), nullptr);
        if (choice > 0) SetControlValue(CTL_TOOL_BRUSH, choice);
    }
    // Runs on every path, so the cursor follows the size even when the tool is only reselected.
    RemakeBrushCursor();
    // With option 1 the eraser button is clicked, otherwise the brush button, so their pages
    // follow the tool's option.
    if (!quiet)
        FireControlEvent(ValueOf(CTL_TOOL_BRUSH) == 1 ? CTL_ERASER_TOOL : CTL_BRUSH_TOOL,
                         EVENT_CLICKED, 0);
    return 1;
}

int32_t SplitCursor() {
    // Views 2, 3, 7 and 8 get the vertical cursor and 4, 5, 9 and 10 the horizontal one. Other
    // views keep the last cursor the tools set.
    if (ValueOf(CTL_SPLIT_MULTI)) return CURSOR_CROSS;
    const int32_t view = ValueOf(CTL_SPLIT_VIEW);
    if (view == 2 || view == 3 || view == 7 || view == 8) return CURSOR_SPLIT_VERTICAL;
    if (view == 4 || view == 5 || view == 9 || view == 10) return CURSOR_SPLIT_HORIZONTAL;
    return gPreviewTools.cursorId;
}

int32_t ClickSplitDrag(int32_t) {
    SelectTool(TOOL_SPLIT_DRAG);
    UpdateToolButtonImages();
    SetPreviewMouseMode(1);
    // Views below 2 have no line to drag (SplitDown ignores them), so the split view is raised to
    // 2.
    if (ValueOf(CTL_SPLIT_VIEW) < 2) SetControlValue(CTL_SPLIT_VIEW, 2);
    ShowToolCursor(SplitCursor());
    // Unlike the other tool clicks, this returns 0.
    return 0;
}

// A shortcut on an effect page: the eyedropper or cross with the page's option.
int32_t SelectEyedropperOption(int32_t option) {
    // The silent marker selects the tool without opening a page. The option is set after the
    // click, so the shortcut's option wins.
    if (gCurrentTool != TOOL_EYEDROPPER)
        FireControlEvent(CTL_TOOL_EYEDROPPER, EVENT_CLICKED, kMarkerSilentTool);
    SetControlValue(CTL_TOOL_EYEDROPPER, option);
    UpdateToolButtonImages();
    return 1;
}

int32_t SelectCrossOption(int32_t option) {
    if (gCurrentTool != TOOL_CROSS)
        FireControlEvent(CTL_TOOL_CROSS, EVENT_CLICKED, kMarkerSilentTool);
    SetControlValue(CTL_TOOL_CROSS, option);
    UpdateToolButtonImages();
    return 1;
}

int32_t SelectBrushOption(int32_t control) {
    // The option is set before any click, so ClickBrush's RemakeBrushCursor already sees it. The
    // silent marker keeps ClickBrush from firing the eraser or brush event back into this
    // function.
    SetControlValue(CTL_TOOL_BRUSH, control == CTL_ERASER_TOOL ? 1 : 2);
    if (gCurrentTool != TOOL_BRUSH)
        FireControlEvent(CTL_TOOL_BRUSH, EVENT_CLICKED, kMarkerSilentTool);
    UpdateToolButtonImages();
    PumpDialogMessages();
    RefreshControl(CTL_ERASER_TOOL, 1);
    RefreshControl(CTL_BRUSH_TOOL, 1);
    SetControlFocus(control);
    return 1;
}

int32_t ClickToolShortcut(int32_t control) {
    switch (control) {
        case CTL_CURVE_EYEDROPPER:
            // Curves 0..5 give options 8..13.
            return SelectEyedropperOption(gCurrentCurve + 8);
        case CTL_SELECT_EYEDROPPER:
            // The selective sub-pages 0..2 give options 4..6.
            return SelectEyedropperOption(ValueOf(CTL_SELECT_PAGES) + 4);
        case CTL_GLOW_EYEDROPPER:
            return SelectEyedropperOption(15);
        case CTL_MASK_BRIGHT_EYEDROPPER:
        case CTL_MASK_COLOR_EYEDROPPER:
        case CTL_MASK_SAT_EYEDROPPER:
            return SelectEyedropperOption(control - 349);
        case CTL_NDGRAD_CROSS:
            return SelectCrossOption(ValueOf(CTL_FX1_PAGES) - 1);
        case CTL_DIFFUSION_CROSS:
            return SelectCrossOption(3);
        case CTL_VIGNETTE_CROSS:
            return SelectCrossOption(4);
        case CTL_MASK_CROSS:
            // For example, mask type 3 gives option 5 (Mask Linear), which ResetCrossCentre also
            // pairs with type 3.
            return SelectCrossOption(ValueOf(CTL_MASK_TYPE) + 2);
        case CTL_ERASER_TOOL:
        case CTL_BRUSH_TOOL:
            return SelectBrushOption(control);
    }
    // -1 tells ClickToolControl that the control is not a tool shortcut.
    return -1;
}

using ToolClickProc = int32_t (*)(int32_t previous);
// Indexed by control - CTL_TOOL_HAND, in PreviewTool order.
constexpr ToolClickProc kToolClicks[] = {ClickHand, ClickEyedropper, ClickCross, ClickBrush,
                                         ClickSplitDrag};

// --- The preview's mouse -----------------------------------------------------------------------

struct PreviewPoint {
    int32_t x, y;
    bool onImage;
};

PreviewPoint MousePoint() {
    const int32_t x = GetPreviewMouseX(), y = GetPreviewMouseY();
    // onImage holds only inside the preview's X by Y pixels. The size is floored at 1, so a
    // zero-sized preview accepts only (0,0).
    return {x, y, x >= 0 && y >= 0 && x < std::max(gContext.X, 1) && y < std::max(gContext.Y, 1)};
}

bool OnBrushPage() {
    return gCurrentTool == TOOL_BRUSH && ValueOf(CTL_MAIN_TAB) == kBrushPageSheet &&
           ValueOf(CTL_MASK_PAGES) == 0;
}

int32_t SourceLevel(int32_t x, int32_t y, int32_t channel) {
    const GetPixelProc source = gContext.accessors.getSourcePixel;
    // Without a source accessor every channel reads 0.
    if (!source) return 0;
    const int32_t level = source(x, y, channel);
    return IsSixteenBitMode(gContext.imageMode) ? level * 10 / kSixteenBitDivisor : level;
}

EyedropperSample ReadEyedropperSample(int32_t x, int32_t y) {
    EyedropperSample s = {};
    s.r = SourceLevel(x, y, 0);
    s.g = SourceLevel(x, y, 1);
    s.b = SourceLevel(x, y, 2);
    // RgbToHslInPlace8 overwrites its three arguments with hue, saturation and lightness, so
    // copies are passed.
    int32_t h = s.r, sat = s.g, l = s.b;
    RgbToHslInPlace8(h, sat, l);
    s.saturation = sat;
    int32_t hueSum = 0, saturationSum = 0;
    // The 3x3 block around the pixel, centre included, is averaged with truncating division by 9.
    // The edge pixels are read at coordinates that can lie outside the image.
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
            int32_t r = SourceLevel(x + dx, y + dy, 0), g = SourceLevel(x + dx, y + dy, 1),
                    b = SourceLevel(x + dx, y + dy, 2);
            RgbToHslInPlace8(r, g, b);
            hueSum += r;
            saturationSum += g;
        }
    s.meanHue = hueSum / 9;
    s.meanSaturation = saturationSum / 9;
    return s;
}

void ReadHueRanges(HueRange ranges[kColorBandCount]) {
    // Column 1 of each row is the band's start hue and column 2 its end.
    for (int32_t band = 0; band < kColorBandCount; ++band)
        ranges[band] = {GetArrayElement(ARRAY_SELECTIVE_RANGES, band, 1, 0),
                        GetArrayElement(ARRAY_SELECTIVE_RANGES, band, 2, 0)};
}

// The curve options: a point near the level moves to it, else a new point is added there. A
// full curve takes no new point and the drag has no target.
int32_t PickCurvePoint(int32_t option, const EyedropperSample& sample) {
    const int32_t curve = option - 8;
    // The stored count is clamped, so a damaged count cannot index past the local inputs array.
    const int32_t count = std::clamp(gSession.curvePointCount[curve], 0, kCurvePointMax);
    const int32_t level =
        EyedropperCurveLevel(option, sample, ValueOf(CTL_TONE_ZONES) != 0, gSession.curveMax);
    int32_t inputs[kCurvePointMax];
    for (int32_t i = 0; i < count; ++i) inputs[i] = GetArrayElement(ARRAY_CURVES, i, 0, curve);
    const int32_t nearPoint = CurvePointNear(inputs, count, level);
    // A nearby point keeps its output; only its input jumps to the level.
    if (nearPoint >= 0) {
        PutArrayElement(ARRAY_CURVES, nearPoint, 0, curve, level);
        return nearPoint;
    }
    if (count >= kCurvePointMax) return -1;
    // A new point starts on the identity (output = input). After sorting, its index is found again
    // by its level, and if another point shares that input the first match is returned.
    PutArrayElement(ARRAY_CURVES, count, 0, curve, level);
    PutArrayElement(ARRAY_CURVES, count, 1, curve, level);
    gSession.curvePointCount[curve] = count + 1;
    SortCurvePoints(ARRAY_CURVES, curve, count + 1);
    for (int32_t i = 0; i <= count; ++i)
        if (GetArrayElement(ARRAY_CURVES, i, 0, curve) == level) return i;
    return -1;
}

bool IsCurveOption(int32_t option) {
    return option >= 8 && option <= 13;
}

int32_t CurvePointOutput(int32_t option, int32_t point) {
    return GetArrayElement(ARRAY_CURVES, point, 1, option - 8);
}

void EyedropperDown(const PreviewPoint& at) {
    // A press off the image starts no drag, and the target from any earlier drag stays stored.
    if (!at.onImage) return;
    const EyedropperSample sample = ReadEyedropperSample(at.x, at.y);
    gPreviewTools.eyedropperStartX = at.x;
    gPreviewTools.eyedropperStartY = at.y;
    gPreviewTools.eyedropperDragging = 1;
    // The page is switched before the option is read, and the settings below are applied before
    // the target's start value is read, so the drag starts from the value after those settings.
    PageFromTool();
    const int32_t option = ValueOf(CTL_TOOL_EYEDROPPER);
    int32_t target = -1, startValue = 0;
    if (IsCurveOption(option)) {
        target = PickCurvePoint(option, sample);
        if (target >= 0) startValue = CurvePointOutput(option, target);
    } else {
        HueRange ranges[kColorBandCount];
        ReadHueRanges(ranges);
        const EyedropperPick pick =
            PickEyedropperTarget(option, sample, ranges, gContext.controlValues);
        for (int32_t i = 0; i < pick.settingCount; ++i) {
            SetControlValue(pick.settings[i].control, pick.settings[i].value);
            if (i == 0 && pick.setColor)
                SetControlColor(pick.settings[i].control, pick.settings[i].value);
        }
        // The fired event runs after every setting is in place.
        if (pick.fire >= 0) FireControlEvent(pick.fire, EVENT_CLICKED, 0);
        target = pick.target;
        if (target >= 0) startValue = ValueOf(target);
    }
    gPreviewTools.eyedropperTarget = target;
    gPreviewTools.eyedropperStartValue = startValue;
    // One render shows the settings at once; the drag then renders through the timer or on
    // mouse-up.
    RunControlAction(ACTION_PREVIEW);
}

// The centre of a cross option moves under the cursor, and its effect comes on.
void PlaceCentre(int32_t slot, const PreviewPoint& at) {
    const int32_t reduction = Reduction();
    // Full-resolution offsets from the preview centre, e.g. x 50, X 200 and reduction 3 give (50 -
    // 100) * 3 = -150.
    gSession.centrePointX[slot] = (at.x - gContext.X / 2) * reduction;
    gSession.centrePointY[slot] = (at.y - gContext.Y / 2) * reduction;
}

void SwitchEffectOn(int32_t control, int32_t value) {
    if (ValueOf(control) == 0) SetControlValue(control, value);
}

void SwitchCrossEffectOn(int32_t option) {
    switch (option) {
        case 1:
            SwitchEffectOn(CTL_AGING_INTENSITY, 100);
            break;
        case 2:
            // The ND-Grad is switched on with brightness -100, while the other effects use
            // positive values.
            SwitchEffectOn(CTL_NDGRAD_BRIGHTNESS, -100);
            break;
        case 3:
            SwitchEffectOn(CTL_DIFFUSION_INTENSITY, 100);
            if (ValueOf(CTL_DIFFUSION_MASK_SHAPE) == 0) {
                SetControlValue(CTL_DIFFUSION_MASK_SHAPE, 1);
                // The click event is fired so the page reacts to the new shape as if the user had
                // chosen it.
                FireControlEvent(CTL_DIFFUSION_MASK_SHAPE, EVENT_CLICKED, 0);
            }
            break;
        case 4:
            SwitchEffectOn(CTL_VIGNETTE_INTENSITY, 100);
            break;
        case 5:
        case 6:
            SwitchEffectOn(CTL_MASK_OFFSET, 128);
            break;
    }
}

void CrossDown(const PreviewPoint& at) {
    const int32_t option = ValueOf(CTL_TOOL_CROSS);
    const int32_t slot = CrossSlot(option);
    // Options with no slot (0 or beyond the count) and presses off the image are ignored.
    if (!at.onImage || slot < 0) return;
    PlaceCentre(slot, at);
    PageFromCrossTool();
    SwitchCrossEffectOn(option);
    // Pending dialog messages are handled after the page switch and the switched-on effects,
    // before the drag starts.
    PumpDialogMessages();
    gPreviewTools.crossDragging = 1;
    // Without instant preview, when ReadKeyState gives a non-negative state for the left button, a
    // mouse-up is fired on the preview itself. That runs OnMouseUp, which renders and ends the
    // drag at once.
    if (!InstantPreview() && ReadKeyState(VK_LBUTTON) >= 0)
        FireControlEvent(CTL_PREVIEW, EVENT_MOUSE_UP, 0);
}

int32_t MaskWidth() {
    // The filter's size is used when it is positive, else the image's, and it is never below 1.
    return std::max(gContext.filterWidth > 0 ? gContext.filterWidth : gContext.imageWidth, 1);
}
int32_t MaskHeight() {
    return std::max(gContext.filterHeight > 0 ? gContext.filterHeight : gContext.imageHeight, 1);
}

// The brush arrays exist before anything writes them: made at the image's size when absent.
bool EnsureBrushArray(int32_t array, int32_t fill) {
    // An existing array is kept as it is. Only a new one gets filled with fill. false means
    // creation failed, and BrushDown then gives up.
    if (GetArrayBase(array)) return true;
    if (!CreateArray(array, MaskWidth(), MaskHeight(), 1, 1)) return false;
    SetAllArrayElements(array, fill);
    return true;
}

bool MultiProcessor() {
    return ValueOf(CTL_MULTI_CPU_OFF) == 0;
}

bool NoEffectToSee() {
    // The conversion's group counts as always in use; only the others show the brush.
    return MarkGroupsInUse() <= 1 && ValueOf(CTL_MASK_OPTION) == 0;
}

bool ErasesFirst() {
    const int32_t option = ValueOf(CTL_TOOL_BRUSH);
    const int32_t intensity = ValueOf(CTL_BRUSH_INTENSITY);
    const bool invert = ValueOf(CTL_BRUSH_INVERT) != 0;
    // Eraser (option 1) with non-negative intensity, or brush (option 2) with positive intensity,
    // when inverted.
    return (option == 1 && intensity >= 0 && !invert) || (option == 2 && intensity > 0 && invert);
}

int32_t BrushHardnessTerm() {
    return BrushStrokeOpacity(ValueOf(CTL_BRUSH_HARDNESS));
}

int32_t BrushDown(const PreviewPoint& at) {
    // Only negative coordinates are refused here; points past the right or bottom edge still start
    // a stroke.
    if (at.x < 0 || at.y < 0) return 0;
    // The first press without a visible effect only shows the note and draws nothing. Later
    // presses draw anyway until PreviewToolStateReset clears the flag.
    if (NoEffectToSee() && !gPreviewTools.brushWarningShown) {
        gPreviewTools.brushWarningShown = 1;
        ShowInfoMessage("%s", LanguageText(kNoEffectTextId,
                                           "Please activate an effect or the M button,\\otherwise "
                                           "you do not see what you are drawing!"));
        return 0;
    }
    // Checked before the arrays are made, so a freshly made pair is not merged as an earlier
    // stroke.
    const bool hadStroke = GetArrayBase(ARRAY_BRUSH_MASK) && GetArrayBase(ARRAY_BRUSH_STROKE);
    if (!EnsureBrushArray(ARRAY_BRUSH_MASK, 255) || !EnsureBrushArray(ARRAY_BRUSH_STROKE, 255))
        return 0;
    // The previous stroke is folded into the mask before the stroke layer is cleared for the new
    // one, unless opacity is 0.
    if (hadStroke && ValueOf(CTL_BRUSH_OPACITY) != 0) MergeBrushLayer();
    const bool erase = ErasesFirst();
    // The stroke layer starts at 255 for erasing and 0 for painting, and brushMode tells the
    // render engine which.
    SetAllArrayElements(ARRAY_BRUSH_STROKE, erase ? 255 : 0);
    gSession.brushMode = erase ? 1 : 2;
    const COLORREF colour = SampleColorArea(at.x, at.y, 1);
    SetControlValue(CTL_BRUSH_COLOR, int32_t(colour));
    SetControlColor(CTL_BRUSH_COLOR, int32_t(colour));
    gPreviewTools.brushDrawing = 1;
    gSession.brushStrokeActive = 1;
    MakeBrushTip(ARRAY_BRUSH_TIP, ValueOf(CTL_BRUSH_SIZE), BrushHardnessTerm());
    gPreviewTools.brushSteps = 0;
    // Stored in full-resolution pixels, matching the points BrushMove computes.
    gPreviewTools.brushLastX = at.x * Reduction();
    gPreviewTools.brushLastY = at.y * Reduction();
    return 0;
}

void SplitDown() {
    if (ValueOf(CTL_SPLIT_VIEW) <= 1) return;
    gPreviewTools.splitDragging = 1;
    // renderDeferred stays set until OnMouseUp clears it. The fired move puts the line under the
    // pointer at once.
    gSession.renderDeferred = 1;
    FireControlEvent(CTL_PREVIEW, EVENT_MOUSE_MOVE, 0);
}

int32_t OnMouseDown() {
    const PreviewPoint at = MousePoint();
    // The hand has no case here, since its pan is not handled in this file.
    switch (gCurrentTool) {
        case TOOL_BRUSH:
            return BrushDown(at);
        case TOOL_CROSS:
            CrossDown(at);
            break;
        case TOOL_SPLIT_DRAG:
            SplitDown();
            break;
        case TOOL_EYEDROPPER:
            EyedropperDown(at);
            break;
    }
    return 0;
}

bool PaintsWithBrush() {
    const bool invert = ValueOf(CTL_BRUSH_INVERT) != 0;
    const int32_t option = ValueOf(CTL_TOOL_BRUSH);
    // True for the brush without invert or the eraser with invert.
    return (!invert && option == 2) || (invert && option == 1);
}

void BrushMove(const PreviewPoint& at) {
    if (!IsKeyHeld(VK_LBUTTON)) return;
    const int32_t x = at.x * Reduction(), y = at.y * Reduction();
    // A move within the same full-resolution pixel draws nothing and does not count as a step.
    if (x == gPreviewTools.brushLastX && y == gPreviewTools.brushLastY) return;
    const int32_t opacity = BrushHardnessTerm();
    // gBrushStroke is the job that BrushStrokeRoutine reads, so it must be complete before the
    // pool runs.
    gBrushStroke = {ARRAY_BRUSH_STROKE,
                    ARRAY_BRUSH_TIP,
                    gPreviewTools.brushLastX,
                    gPreviewTools.brushLastY,
                    x,
                    y,
                    opacity,
                    BrushStrokeRadius(opacity, ValueOf(CTL_BRUSH_SIZE)),
                    PaintsWithBrush() ? 1 : 0};
    RunPoolRoutine(BrushStrokeRoutine, MultiProcessor(), false);
    gPreviewTools.brushLastX = x;
    gPreviewTools.brushLastY = y;
    ++gPreviewTools.brushSteps;
    // Each stroke step renders the preview, so OnMouseUp does not render after a stroke.
    RunControlAction(ACTION_PREVIEW);
}

bool DragStillHeld() {
    // Releasing the button or leaving the dialog's window ends a cross drag on the next move.
    return IsKeyHeld(VK_LBUTTON) && GetForegroundWindow() == gDialog;
}

void CrossMove(const PreviewPoint& at) {
    if (!DragStillHeld()) {
        gPreviewTools.crossDragging = 0;
        return;
    }
    if (!at.onImage) return;
    const int32_t option = ValueOf(CTL_TOOL_CROSS);
    // The pointer's height becomes a 0..255 offset, e.g. y 50 in a preview 200 high gives 63.
    const int32_t level = at.y * 255 / std::max(gContext.Y, 1);
    if (option == 2 && ValueOf(CTL_NDGRAD_SHAPE) < 2)
        SetControlValue(CTL_NDGRAD_OFFSET, level);
    else if (option == 3 && ValueOf(CTL_DIFFUSION_MASK_SHAPE) > 0)
        SetControlValue(CTL_DIFFUSION_MASK_OFFSET, level);
    else if (option == 5)
        SetControlValue(CTL_MASK_OFFSET, level);
    else if (const int32_t slot = CrossSlot(option); slot >= 0)
        PlaceCentre(slot, at);
    RenderSoonWhileDragging();
}

// The target's width in pixels that one run over the slider's whole range takes.
int32_t DragSpan(int32_t target) {
    const ControlRecord* record = ControlRecordAt(target);
    const int32_t width = record ? record->width : 0;
    // The width is converted with DialogUnitsToPixelsY and floored at 1 so the division in
    // EyedropperMove is defined.
    return std::max(DialogUnitsToPixelsY(width), 1);
}

void EyedropperMove(const PreviewPoint& at) {
    if (!IsKeyHeld(VK_LBUTTON)) return;
    const int32_t target = gPreviewTools.eyedropperTarget;
    if (target < 0) return;
    const int32_t dx = at.x - gPreviewTools.eyedropperStartX;
    // Upward is positive. The larger axis wins, and a tie goes to the vertical one.
    const int32_t dy = gPreviewTools.eyedropperStartY - at.y;
    const int32_t d = std::abs(dy) >= std::abs(dx) ? dy : dx;
    const int32_t option = ValueOf(CTL_TOOL_EYEDROPPER);
    if (IsCurveOption(option)) {
        ShowToolCursor(CURSOR_CURVE_DRAG);
        const int32_t curve = option - 8;
        // The point's output moves from its start by d, kept within 0..curveMax.
        const int32_t output =
            std::clamp(gPreviewTools.eyedropperStartValue + d, 0, gSession.curveMax);
        PutArrayElement(ARRAY_CURVES, target, 1, curve, output);
        const int32_t input = GetArrayElement(ARRAY_CURVES, target, 0, curve);
        const int32_t max = std::max(gSession.curveMax, 1);
        // Input and output are shown on a 0..255 scale whatever curveMax is.
        SetControlTextFormat(CTL_CURVE_POINT_TEXT, "%d->%d", int(input * 255 / max),
                             int(output * 255 / max));
        FireControlEvent(CTL_CURVE, EVENT_DRAW_ITEM, 0);
    } else {
        ShowToolCursor(CURSOR_VALUE_DRAG);
        const int32_t range = GetControlRange(target, 1) - GetControlRange(target, 0);
        // A run over the control's width covers its whole range, e.g. range 200, span 100 px and d
        // 25 add 50 to the start value.
        SetControlValue(target, gPreviewTools.eyedropperStartValue + range * d / DragSpan(target));
        // The selective sliders also get a value-changed event, which the other targets do not.
        if (option >= 4 && option <= 6) FireControlEvent(target, EVENT_VALUE_CHANGED, 0);
    }
    RenderSoonWhileDragging();
}

void SplitMove(const PreviewPoint& at) {
    const EffectContext& c = gContext;
    // Unlike the other drags, this one does not check the button. It ends only when OnMouseUp
    // clears splitDragging.
    const SplitOffsets offsets =
        SplitOffsetsFor(at.x, at.y, c.X, c.Y, Reduction(), ValueOf(CTL_SPLIT_MULTI) != 0,
                        c.currentLeft, c.currentTop, c.currentRight, c.currentBottom);
    gSession.splitOffsetX = offsets.x;
    gSession.splitOffsetY = offsets.y;
    SetDialogTimer(kRenderTimer, kRenderSoonMs, 1);
}

int32_t OnMouseMove() {
    const PreviewPoint at = MousePoint();
    // The drags are checked one by one, so each one whose flag is set is advanced.
    if (gPreviewTools.brushDrawing) BrushMove(at);
    if (gPreviewTools.crossDragging) CrossMove(at);
    if (gPreviewTools.eyedropperDragging) EyedropperMove(at);
    if (gPreviewTools.splitDragging) SplitMove(at);
    // On the brush page the colour swatch follows the pixel under the pointer without changing the
    // stored value.
    if (OnBrushPage() && at.onImage) {
        const COLORREF colour = SampleColorArea(at.x, at.y, 1);
        SetControlColor(CTL_BRUSH_COLOR, int32_t(colour));
    }
    if (ValueOf(CTL_SIDE_TAB) == 3)
        ShowPixelReadout(CTL_INFO_COLOR, CTL_INFO_RGB, CTL_INFO_HSL, CTL_INFO_XY);
    return 0;
}

int32_t OnMouseUp() {
    // A stroke ends without a render, because each BrushMove step already rendered.
    if (gPreviewTools.brushDrawing) {
        gPreviewTools.brushDrawing = 0;
        gSession.brushStrokeActive = 0;
        return 0;
    }
    bool render = false;
    if (gPreviewTools.crossDragging) {
        gPreviewTools.crossDragging = 0;
        render = true;
    }
    if (gPreviewTools.eyedropperDragging) {
        gPreviewTools.eyedropperDragging = 0;
        ShowToolCursor(CURSOR_EYEDROPPER);
        render = true;
    }
    if (gPreviewTools.splitDragging) {
        gPreviewTools.splitDragging = 0;
        gSession.renderDeferred = 0;
        render = true;
    }
    // With instant preview the drags already rendered while moving, so only the other case renders
    // here.
    if (render && !InstantPreview()) RunControlAction(ACTION_PREVIEW);
    return 0;
}

int32_t OnMouseEnter() {
    if (ValueOf(CTL_HELP_UPDATE) == 0) return 0;
    const char* text = LanguageText(kPreviewHelpTextId, "");
    // An empty text for the preview's help falls back to the general no-description text.
    if (!*text) text = LanguageText(kNoHelpTextId, "No description available ...");
    ShowHelpText(text);
    RefreshControl(CTL_HELP_UPDATE, 1);
    return 0;
}

int32_t OnMouseLeave() {
    // Puts back the colour BrushDown stored, replacing the one that followed the pointer.
    if (OnBrushPage()) SetControlColor(CTL_BRUSH_COLOR, ValueOf(CTL_BRUSH_COLOR));
    return 0;
}

}  // namespace

int32_t ClickToolControl(int32_t control, int32_t previous, bool* known) {
    // Tool buttons must stay consecutive from CTL_TOOL_HAND to CTL_TOOL_SPLIT_DRAG to match
    // kToolClicks.
    if (control >= CTL_TOOL_HAND && control <= CTL_TOOL_SPLIT_DRAG)
        return kToolClicks[control - CTL_TOOL_HAND](previous);
    const int32_t result = ClickToolShortcut(control);
    if (result >= 0) return result;
    *known = false;
    return 0;
}

int32_t HandlePreviewMouse(int32_t event) {
    switch (event) {
        case EVENT_MOUSE_ENTER:
            return OnMouseEnter();
        case EVENT_MOUSE_LEAVE:
            return OnMouseLeave();
        case EVENT_MOUSE_DOWN:
            return OnMouseDown();
        case EVENT_MOUSE_MOVE:
            return OnMouseMove();
        case EVENT_MOUSE_UP:
            return OnMouseUp();
    }
    return 0;
}

// A zero centre puts the effect back at the preview centre. The offsets go back to 128 only for
// the shapes the cross drag moves them for.
void ResetCrossCentre() {
    const int32_t option = ValueOf(CTL_TOOL_CROSS);
    const int32_t slot = CrossSlot(option);
    if (slot < 0) return;
    gSession.centrePointX[slot] = 0;
    gSession.centrePointY[slot] = 0;
    if (option == 2 && ValueOf(CTL_NDGRAD_SHAPE) < 2) SetControlValue(CTL_NDGRAD_OFFSET, 128);
    if (option == 3 && ValueOf(CTL_DIFFUSION_MASK_SHAPE) < 3)
        SetControlValue(CTL_DIFFUSION_MASK_OFFSET, 128);
    if (option == 5 && ValueOf(CTL_MASK_TYPE) == 3) SetControlValue(CTL_MASK_OFFSET, 128);
    RunControlAction(ACTION_PREVIEW);
}

int32_t RemakeBrushCursor() {
    // The outline follows the on-screen size, e.g. magnification 1, size 40 and reduction 2 give a
    // radius of 20.
    const int32_t radius =
        std::max(gContext.zoomMagnification, 1) * ValueOf(CTL_BRUSH_SIZE) / Reduction();
    HCURSOR cursor = MakeBrushCursor(std::max(radius, 1));
    // When the cursor cannot be made, the old one and its ownership stay unchanged.
    if (!cursor) return 0;
    // Only a cursor the effect owns is destroyed here, and only after the new one is shown, so the
    // shown cursor is never a destroyed one.
    HCURSOR own = gPreviewTools.brushCursorOwned ? gPreviewTools.brushCursor : nullptr;
    gPreviewTools.brushCursor = cursor;
    if (gCurrentTool == TOOL_BRUSH) {
        // The dialog's cursor takes the new one over and destroys the one it had.
        gPreviewTools.brushCursorOwned = false;
        gPreviewTools.cursorId = CURSOR_BRUSH;
        SetDialogCursor(reinterpret_cast<intptr_t>(cursor));
    } else {
        // Another tool keeps its cursor on the preview: the outline shows the new size where
        // the pointer is (on the size slider while it is dragged) until the pointer moves on.
        gPreviewTools.brushCursorOwned = true;
        SetCursor(cursor);
    }
    if (own) DestroyCursor(own);
    return 1;
}

void DropBrushCursor() {
    if (!gPreviewTools.brushCursor) return;
    if (gPreviewTools.brushCursorOwned) {
        // The system cursor is moved off the outline before it is destroyed.
        if (GetCursor() == gPreviewTools.brushCursor) SetCursor(LoadCursor(nullptr, IDC_ARROW));
        DestroyCursor(gPreviewTools.brushCursor);
    }
    gPreviewTools.brushCursor = nullptr;
    gPreviewTools.brushCursorOwned = false;
    if (GetDialogCursor() > 32700) SetDialogCursor(CURSOR_HAND);
}
