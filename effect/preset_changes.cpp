// The change record of a preset load and its applier.

#include "effect/preset_changes.h"

#include <algorithm>

#include "dialog/control_appearance.h"
#include "dialog/control_creation.h"
#include "dialog/control_texts.h"
#include "dialog/dialog_window.h"
#include "dialog/text_expansion.h"
#include "render/session_state.h"
#include "render/grey_conversion.h"
#include "effect/setting_ranges.h"
#include "effect/settings_dialog_calls.h"
#include "host/numbered_arrays.h"

namespace {
constexpr const char* kFilterTitle = "Greyloom 2.0";

using ApplyStepProc = void (*)(const PresetStep& step);

// Live steps go to the dialog. The thumbnail column of kStepProcs skips this reset, together with
// events and page changes.
void ResetControls(const PresetStep&) {
    gSettingsDialogCalls.resetAllControls(0);
}
void SetValue(const PresetStep& step) {
    SetControlValue(step.target, step.value);
}
void SetColor(const PresetStep& step) {
    SetControlValue(step.target, step.value);
    SetControlColor(step.target, step.value);
}
void SetValueText(const PresetStep& step) {
    SetControlValue(step.target, step.value);
    SetControlTextFormat(step.target, "%d", step.value);
}
void Fire(const PresetStep& step) {
    FireControlEvent(step.target, step.index, step.value);
}
void SetCurveCount(const PresetStep& step) {
    // The appliers index without checks because the PresetChanges recorders bound curve, point,
    // row, column and centre indexes before a step is stored.
    gSession.curvePointCount[step.target] = step.value;
}
void SetCurvePoint(const PresetStep& step) {
    // The point's input goes to slot 0 and its output to slot 1 of point index within curve
    // target.
    PutArrayElement(ARRAY_CURVES, step.index, 0, step.target, step.value);
    PutArrayElement(ARRAY_CURVES, step.index, 1, step.target, step.value2);
}
void SetSelective(const PresetStep& step) {
    PutArrayElement(ARRAY_SELECTIVE_TABLE, step.target, step.index, 0, step.value);
}
void SetSelectiveRange(const PresetStep& step) {
    PutArrayElement(ARRAY_SELECTIVE_RANGES, step.target, step.index, 0, step.value);
}
void SetCentre(const PresetStep& step) {
    gSession.centrePointX[step.target] = step.value;
    gSession.centrePointY[step.target] = step.value2;
}
void GoToPage(const PresetStep& step) {
    gSettingsDialogCalls.goToPage(step.value, 1);
}
// A thumbnail run renders from the working values alone; the dialog must not move.
void SetWorkingValue(const PresetStep& step) {
    gContext.controlValues[step.target] = step.value;
}
void Skip(const PresetStep&) {}

struct StepProcs {
    ApplyStepProc live, thumbnail;
};
// PresetChangesApply indexes this by step.kind, so the rows must keep the order of PresetStepKind,
// and a new kind needs its row at the same position.
constexpr StepProcs kStepProcs[STEP_KIND_COUNT] = {
    {ResetControls, Skip},
    {SetValue, SetWorkingValue},
    {SetColor, SetWorkingValue},
    {SetValueText, SetWorkingValue},
    {Fire, Skip},
    {SetCurveCount, SetCurveCount},
    {SetCurvePoint, SetCurvePoint},
    {SetSelective, SetSelective},
    {SetSelectiveRange, SetSelectiveRange},
    {SetCentre, SetCentre},
    {GoToPage, Skip},
};

// Bounds for the value recorders; the curve, table and centre recorders check their own ranges.
bool IsControl(int32_t n) {
    return n >= 0 && n < kControlCount;
}
}  // namespace

// Clearing steps and name lets one record be reused. With reset, the reset step goes first so it
// runs before every recorded value. view then takes each control's value after a reset, so later
// checks on view see the reset state.
void PresetChanges::Begin(bool reset) {
    steps.clear();
    presetName.clear();
    std::copy(gContext.controlValues, gContext.controlValues + kControlCount, view);
    if (!reset) return;
    steps.push_back({STEP_RESET_CONTROLS, 0, 0, 0, 0});
    for (int32_t n = 0; n < kControlCount; ++n) view[n] = ResetValueOf(n, view[n]);
}

// An index outside the controls is dropped without a step. The value is clamped once, and that
// clamped value feeds both view and the step, so view matches what the applier sets.
void PresetChanges::SetValue(int32_t control, int32_t value) {
    if (!IsControl(control)) return;
    value = ClampSettingValue(control, value);
    view[control] = value;
    steps.push_back(
        {IsSettingColorButton(control) ? STEP_SET_COLOR : STEP_SET_VALUE, control, 0, value, 0});
}

void PresetChanges::SetValueText(int32_t control, int32_t value) {
    if (!IsControl(control)) return;
    value = ClampSettingValue(control, value);
    view[control] = value;
    steps.push_back({STEP_SET_VALUE_TEXT, control, 0, value, 0});
}

// Neither control nor event is checked, and view does not change, so an event's effects are not
// foreseen by the record.
void PresetChanges::Fire(int32_t control, int32_t event, int32_t argument) {
    steps.push_back({STEP_FIRE, control, event, argument, 0});
}

// Counts outside 0 to kCurvePointMax are held at its ends, so -3 becomes 0.
void PresetChanges::SetCurveCount(int32_t curve, int32_t count) {
    if (curve < 0 || curve >= kCurveCount) return;
    steps.push_back({STEP_CURVE_COUNT, curve, 0, std::clamp(count, 0, kCurvePointMax), 0});
}

void PresetChanges::SetCurvePoint(int32_t curve, int32_t point, int32_t input, int32_t output) {
    if (curve < 0 || curve >= kCurveCount || point < 0 || point >= kCurvePointMax) return;
    steps.push_back({STEP_CURVE_POINT, curve, point, ClampCurveCoordinate(input),
                     ClampCurveCoordinate(output)});
}

void PresetChanges::SetSelective(int32_t row, int32_t column, int32_t value) {
    if (row < 0 || row >= kSelectiveRows || column < 0 || column >= kSelectiveTableColumns) return;
    steps.push_back({STEP_SELECTIVE, row, column, ClampSelectiveTableValue(column, value), 0});
}

void PresetChanges::SetSelectiveRange(int32_t row, int32_t column, int32_t value) {
    if (row < 0 || row >= kSelectiveRows || column < 0 || column >= kSelectiveRangeColumns) return;
    steps.push_back(
        {STEP_SELECTIVE_RANGE, row, column, ClampSelectiveRangeValue(column, value), 0});
}

void PresetChanges::SetCentre(int32_t index, int32_t x, int32_t y) {
    if (index < 0 || index >= kEffectCentreCount) return;
    steps.push_back({STEP_CENTRE, index, 0, ClampCentreOffset(x), ClampCentreOffset(y)});
}

void PresetChanges::GoToPage(int32_t page) {
    steps.push_back({STEP_GO_TO_PAGE, 0, 0, page, 0});
}

void PresetChangesApply(const PresetChanges& changes) {
    // The flag is read once, so every step of one record goes the same way; steps run in the order
    // they were recorded.
    const bool thumbnail = gSession.thumbnailRendering != 0;
    for (const PresetStep& step : changes.steps) {
        const StepProcs& procs = kStepProcs[step.kind];
        (thumbnail ? procs.thumbnail : procs.live)(step);
    }
    // The title changes only on the live dialog and only when a name was set, and the name passes
    // through ExpansionLiteral first.
    if (!thumbnail && !changes.presetName.empty())
        SetDialogTitle(PresetTitle(ExpansionLiteral(changes.presetName)).c_str());
}

std::string PresetTitle(const std::string& presetName) {
    return std::string(kFilterTitle) + " - Last Preset: " + presetName;
}
