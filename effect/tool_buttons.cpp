// The page tool buttons' images, the resets of the Reset button and the hue range bar.

#include "effect/tool_buttons.h"

#include <algorithm>

#include "dialog/control_appearance.h"
#include "dialog/control_items.h"
#include "dialog/control_texts.h"
#include "dialog/dialog_units.h"
#include "dialog/dialog_window.h"
#include "dialog/drawing_surface.h"
#include "dialog/filter_dialog.h"
#include "effect/control_ids.h"
#include "effect/control_table.h"
#include "effect/effect_pages.h"
#include "effect/preview_tool_state.h"
#include "effect/session_hooks.h"
#include "render/grey_conversion.h"
#include "render/session_state.h"
#include "effect/settings_dialog_calls.h"
#include "dialog/control_creation.h"
#include "dialog/control_record.h"
#include "host/color_conversion.h"
#include "host/effect_context.h"
#include "host/maths_builtins.h"
#include "host/numbered_arrays.h"

// UpdateToolButtonImages reads this as ToolState::tool, so the button images follow whichever tool
// the handlers last stored here.
int32_t gCurrentTool;

namespace {
// ResetAllControls sets this as the dialog's title before resetting any control.
constexpr const char* kFilterTitle = "Greyloom 2.0";
constexpr int32_t kImageOption = 66;
// The top of the hue circle. It clamps both range ends and scales each strip column to a hue.
constexpr int32_t kHueMax = 255;
constexpr int32_t kHueStripRowsUnits = 4;  // the coloured strip's height, dialog units
constexpr int32_t kMarkerRows = 5;         // the triangle under each end: 1, 3, 5, 7, 9 pixels
// ResetAllControls raises a brush opacity below kMinimumOpacity to kFullOpacity. For example, 4
// becomes 100, while 10 stays 10.
constexpr int32_t kMinimumOpacity = 10;
constexpr int32_t kFullOpacity = 100;
// Compared with CTL_MODE for Advanced Mode, while kSheetMain is compared with CTL_MAIN_TAB. The
// two values are equal but mean different things.
constexpr int32_t kModeAdvanced = 3;
constexpr int32_t kSheetMain = 3;
// The buttons repaint in this order after their images change.
constexpr int32_t kPageToolButtons[] = {359, 360, 362, 366, 367, 368, 361, 371, 363, 369, 364, 365};
// The type combo boxes whose dependants follow a reset, in this order.
constexpr int32_t kResetTypeCombos[] = {CTL_LABFX_TYPE, CTL_NDGRAD_SHAPE, CTL_DIFFUSION_MASK_SHAPE,
                                        CTL_FRAME_EDGE_SHAPE, CTL_MASK_TYPE};

// Every button case goes through this, so each case returns one of its two file names.
const char* Pick(bool on, const char* onImage, const char* offImage) {
    return on ? onImage : offImage;
}

// ResetAllControls gives defaults to these three control classes only; controls of any other class
// keep their values.
bool Resettable(int32_t controlClass) {
    return controlClass == CONTROL_SLIDER || controlClass == CONTROL_CHECKBOX ||
           controlClass == CONTROL_COMBOBOX;
}

// Holds a reference to the caller's vector, so it must not outlive that vector. Put drops any
// point off the bar, which lets triangles and range lines run past the edges.
struct Canvas {
    int32_t width, height;
    std::vector<uint32_t>& pixels;
    void Put(int32_t x, int32_t y, uint32_t colour) {
        if (x >= 0 && x < width && y >= 0 && y < height) pixels[size_t(y) * width + x] = colour;
    }
};

// Dots on every other row below the strip, and the marker pixels under one end.
void MarkEnd(Canvas& canvas, int32_t x, int32_t s, uint32_t marker, bool both) {
    // Puts colour 0 on every other row from just under the strip to the bar's bottom. This also
    // blanks the centre column of the end's triangle on rows s+1, s+3 and s+5; the two marker
    // pixels at s+6 and s+7 are written after it.
    for (int32_t y = s + 1; y < canvas.height; y += 2) canvas.Put(x, y, 0);
    canvas.Put(x, s + 6, marker);
    if (both) canvas.Put(x, s + 7, marker);
}
}  // namespace

const char* ToolButtonImage(int32_t n, const ToolState& t) {
    const int32_t eye = t.eyedropperOption, cross = t.crossOption;
    switch (n) {
        case CTL_CURVE_EYEDROPPER:
            // Looks only at the option, not at the active tool. Options 8..13 map to curves 0..5,
            // so option 10 lights this button only while curve 2 is current.
            return Pick(eye >= 8 && eye <= 13 && t.currentCurve == eye - 8, "eyedropper_on.bmp",
                        "eyedropper_off.bmp");
        case CTL_SELECT_EYEDROPPER:
            // Options 4..6 pair with select pages 0..2; for example, option 5 is on only with page
            // 1.
            return Pick(eye >= 4 && eye <= 6 && t.selectPages == eye - 4, "eyedropper_on.bmp",
                        "eyedropper_off.bmp");
        case CTL_GLOW_EYEDROPPER:
            return Pick(eye == 15, "eyedropper_on.bmp", "eyedropper_off.bmp");
        case CTL_MASK_BRIGHT_EYEDROPPER:
        case CTL_MASK_COLOR_EYEDROPPER:
        case CTL_MASK_SAT_EYEDROPPER:
            // Each mask eyedropper's option is 17 plus its distance from
            // CTL_MASK_BRIGHT_EYEDROPPER. Unlike the cases above, it also needs the eyedropper
            // tool to be active.
            return Pick(t.tool == TOOL_EYEDROPPER && eye == n - CTL_MASK_BRIGHT_EYEDROPPER + 17,
                        "eyedropper_on.bmp", "eyedropper_off.bmp");
        case CTL_NDGRAD_CROSS:
            // Cross options 1 and 2 pair with fx1 pages 2 and 3, so option 2 lights the button
            // only on page 3.
            return Pick(
                t.tool == TOOL_CROSS && (cross == 1 || cross == 2) && t.fx1Pages == cross + 1,
                "cross_on.bmp", "cross_off.bmp");
        case CTL_DIFFUSION_CROSS:
            return Pick(t.tool == TOOL_CROSS && cross == 3, "cross_on.bmp", "cross_off.bmp");
        case CTL_VIGNETTE_CROSS:
            return Pick(t.tool == TOOL_CROSS && cross == 4, "cross_on.bmp", "cross_off.bmp");
        case CTL_MASK_CROSS:
            return Pick(
                t.tool == TOOL_CROSS && (cross == 5 || cross == 6) && t.maskType == cross - 2,
                "cross_on.bmp", "cross_off.bmp");
        case CTL_ERASER_TOOL:
            return Pick(t.tool == TOOL_BRUSH && t.brushOption == 1, "eraser_on.bmp",
                        "eraser_off.bmp");
        case CTL_BRUSH_TOOL:
            return Pick(t.tool == TOOL_BRUSH && t.brushOption == 2, "brush_on.bmp",
                        "brush_off.bmp");
        default:
            // A button without a case yields null, and UpdateToolButtonImages leaves that button's
            // image as it is.
            return nullptr;
    }
}

std::vector<uint32_t> HueStripPixels(int32_t width, int32_t height, int32_t s, int32_t hueA,
                                     int32_t hueB, uint32_t background, uint32_t marker) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Every pixel starts as the background, so anything left unpainted below the strip shows the
    // sheet's or dialog's colour.
    std::vector<uint32_t> pixels(size_t(width) * height, background);
    // Negative sizes were raised to 0 above, so a bar with zero area returns an empty vector
    // before any canvas is built.
    if (width == 0 || height == 0) return pixels;
    Canvas canvas = {width, height, pixels};
    for (int32_t x = 0; x < width; ++x) {
        // Maps column to hue by x * 255 / width. With width 200, x 100 gives hue 127 and the last
        // column gives 253, so hue 255 itself is never drawn.
        const int32_t hue = x * kHueMax / width;
        // Three lookups, one per channel index 0..2, are packed into the low three bytes in the
        // 0x00BBGGRR order the header gives.
        const uint32_t colour = uint32_t(HslToRgbCached(hue, 255, 128, 0)) |
                                uint32_t(HslToRgbCached(hue, 255, 128, 1)) << 8 |
                                uint32_t(HslToRgbCached(hue, 255, 128, 2)) << 16;
        for (int32_t y = 0; y <= s; ++y) canvas.Put(x, y, colour);
    }
    // Maps hue back to column by hue * width / 256. With width 200, hue 128 gives column 100 and
    // hue 255 gives 199, the last column.
    const int32_t a = std::clamp(hueA, 0, kHueMax) * width / 256;
    const int32_t b = std::clamp(hueB, 0, kHueMax) * width / 256;
    // Draws a downward triangle under each end, starting at row s+1 and widening by one pixel on
    // each side per row.
    for (int32_t end : {a, b})
        for (int32_t row = 0; row < kMarkerRows; ++row)
            for (int32_t dx = -row; dx <= row; ++dx) canvas.Put(end + dx, s + 1 + row, marker);
    MarkEnd(canvas, a, s, marker, true);
    // Draws the range line on row s+8. When a <= b it joins them directly. Otherwise the range
    // wraps past hue 255, so with a 180 and b 20 the line runs from 180 to the right edge and
    // again from the left edge to 20.
    if (a <= b) {
        for (int32_t x = a; x <= b; ++x) canvas.Put(x, s + 8, marker);
    } else {
        for (int32_t x = a; x <= width; ++x) canvas.Put(x, s + 8, marker);
        for (int32_t x = 0; x <= b; ++x) canvas.Put(x, s + 8, marker);
    }
    // b is marked after the range line. MarkEnd writes only odd offsets from s+1 plus s+6 and s+7,
    // so the line's pixel at s+8 under b survives.
    MarkEnd(canvas, b, s, marker, true);
    return pixels;
}

// --- Glue ------------------------------------------------------------------------------------

void UpdateToolButtonImages() {
    // The fields follow ToolState's order: the tool, the three tool option controls, the current
    // curve, then the pages and mask type that some options pair with.
    const ToolState state = {gCurrentTool,
                             GetControlValue(CTL_TOOL_EYEDROPPER),
                             GetControlValue(CTL_TOOL_CROSS),
                             GetControlValue(CTL_TOOL_BRUSH),
                             gCurrentCurve,
                             GetControlValue(CTL_SELECT_PAGES),
                             GetControlValue(CTL_FX1_PAGES),
                             GetControlValue(CTL_MASK_TYPE)};
    // Images are set in kPageToolButtons order, and a button with a null image keeps the one it
    // already has.
    for (int32_t n : kPageToolButtons)
        if (const char* image = ToolButtonImage(n, state)) SetControlImage(n, image, kImageOption);
    // Messages are pumped once, after all images are set, rather than once per button.
    PumpDialogMessages();
}

int32_t HueStrip(int32_t n, int32_t markerColour) {
    // The control's coordinates 2 and 3 are read as width and height in dialog units and converted
    // to pixels, because the bar is drawn pixel by pixel.
    const int32_t width = DialogUnitsToPixelsX(GetControlCoord(n, 2));
    const int32_t height = DialogUnitsToPixelsY(GetControlCoord(n, 3));
    // Passed as s, the strip's last row index, so the coloured strip covers rows 0..s: one row
    // more than 4 dialog units in pixels.
    const int32_t strip = DialogUnitsToPixelsY(kHueStripRowsUnits);
    const COLORREF background = GetControlValue(CTL_MODE) == kModeAdvanced
                                    ? COLORREF(GetControlColor(CTL_MAIN_TAB))
                                    : GetDialogColor();
    // The mark's value comes from files as well: a row outside the table would read past it.
    const int32_t row = std::clamp(GetControlValue(CTL_SELECT_COLOR_MARK), 0, kSelectiveRows - 1);
    const int32_t a = GetArrayElement(ARRAY_SELECTIVE_RANGES, row, 1, 0);
    const int32_t b = GetArrayElement(ARRAY_SELECTIVE_RANGES, row, 2, 0);
    // The bar's hues are 8-bit colours whatever the depth of the image the dialog shows.
    const int32_t depth = GetBitDepth();
    // The depth is restored right after the pixels are built and before the early return below. A
    // control with no window therefore still leaves the image's depth in place.
    SetBitDepthConstants(8);
    const std::vector<uint32_t> pixels =
        HueStripPixels(width, height, strip, a, b, background, uint32_t(markerColour));
    SetBitDepthConstants(depth);
    if (!BeginControlDrawing(n)) return 0;
    // A negative width or height from the control skips both loops, matching the empty vector
    // HueStripPixels returns.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            DrawPixel(x, y, COLORREF(pixels[size_t(y) * width + x]));
    return EndControlDrawing(n);
}

void RedrawHueRange() {
    HueStrip(CTL_HUE_RANGE, GetControlTextColor(CTL_HUE_RANGE_LABEL));
}

void ResetCurves(int32_t first, int32_t last) {
    // The range is clamped to the curve table. ResetCurves(-2, 99) resets every curve, and first >
    // last resets none.
    for (int32_t curve = std::max(first, 0); curve <= std::min(last, kCurveCount - 1); ++curve) {
        // Each curve is left with two points, one at 0 on both axes and one at kCurveCoordinateMax
        // on both, and its point count is set to match.
        PutArrayElement(ARRAY_CURVES, 0, 0, curve, 0);
        PutArrayElement(ARRAY_CURVES, 0, 1, curve, 0);
        PutArrayElement(ARRAY_CURVES, 1, 0, curve, kCurveCoordinateMax);
        PutArrayElement(ARRAY_CURVES, 1, 1, curve, kCurveCoordinateMax);
        gSession.curvePointCount[curve] = 2;
    }
    // Cleared on every call, even when the clamped range is empty.
    gSession.curveSelectedPoint = -1;
    // The curve is redrawn only in Advanced Mode with the Main sheet chosen.
    if (GetControlValue(CTL_MODE) == kModeAdvanced && GetControlValue(CTL_MAIN_TAB) == kSheetMain)
        FireControlEvent(CTL_CURVE, EVENT_DRAW_ITEM, 0);
}

void ResetSelectiveTables() {
    ResetSelectiveTable();
    ResetSelectiveRanges();
    // The hue bar is redrawn only when its effective state is CTLSTATE_FULL.
    if (GetEffectiveControlState(CTL_HUE_RANGE) == CTLSTATE_FULL)
        FireControlEvent(CTL_HUE_RANGE, EVENT_DRAW_ITEM, 0);
}

void ResetAllControls(int32_t clearList) {
    SetDialogTitle(kFilterTitle);
    // Starts at 1, so control 0 is never reset. Controls without a table row, the split view and
    // zoom controls, and classes other than slider, checkbox and combo box are skipped.
    for (int32_t n = 1; n < kSettingsControlCount; ++n) {
        const ControlTableRow* row = ControlTableRowOf(n);
        if (!row || n == CTL_SPLIT_VIEW || n == CTL_ZOOM || !Resettable(row->controlClass))
            continue;
        // A row whose default is kNoDefault keeps the control's current value.
        if (row->defaultValue != kNoDefault) SetControlValue(n, row->defaultValue);
    }
    // The clicks are fired only after every default is in place, so each type combo's dependants
    // follow its final value, in kResetTypeCombos order.
    for (int32_t combo : kResetTypeCombos) FireControlEvent(combo, EVENT_CLICKED, 0);
    ResetCurves(0, kCurveCount - 1);
    ResetSelectiveTables();
    for (int32_t i = 0; i < kEffectCentreCount; ++i)
        gSession.centrePointX[i] = gSession.centrePointY[i] = 0;
    // -1 leaves no preset chosen in the list.
    if (clearList) SetControlValue(CTL_PRESET_LIST, -1);
    // Runs after the defaults are applied, so it also catches a default opacity below
    // kMinimumOpacity.
    if (GetControlValue(CTL_BRUSH_OPACITY) < kMinimumOpacity)
        SetControlValue(CTL_BRUSH_OPACITY, kFullOpacity);
}
