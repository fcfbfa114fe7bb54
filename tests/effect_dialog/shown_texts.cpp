// The visible windows of the effect dialog's controls and the checks of their texts and
// places.

#include "tests/effect_dialog/shown_texts.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "dialog/control_record.h"
#include "effect/control_table.h"
#include "tests/common/control_texts.h"

namespace {
int32_t TableClassOfControl(int32_t n) {
    for (int32_t i = 0; i < kControlTableSize; ++i)
        if (kControlTable[i].number == n) return kControlTable[i].controlClass;
    return -1;
}

// The control table's class of the control a window of the dialog stands for (its own window,
// a skin's replacement of it, a skinned tab's strip, which stands in the place of a value
// box), or -1 for a value box, a label or a window of no table control.
int32_t TableClassOf(int id) {
    if (id >= kControlWindowIdBase && id < kEditWindowIdBase)
        return TableClassOfControl(id - kControlWindowIdBase);
    if (id >= kEditWindowIdBase && id < kLabelWindowIdBase &&
        TableClassOfControl(id - kEditWindowIdBase) == CONTROL_TAB)
        return CONTROL_TAB;
    return -1;
}
}  // namespace

// A font's face, for measuring texts in a window's font without the window's own context.
HFONT FontOf(HWND window) {
    return reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
}

// The size of a text in a font (null: the system font) as a window draws it with the given
// format, measured in one memory context: a window's would cost a round trip each time.
SIZE DrawnTextSize(HFONT font, const std::string& text, UINT format, int width) {
    static HDC context = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(context, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    RECT rect = {0, 0, width, 0};
    DrawTextA(context, text.c_str(), -1, &rect, format | DT_CALCRECT);
    SelectObject(context, old);
    return {rect.right, rect.bottom};
}

// The rows above the letters in a font, which only accents on capitals reach.
int InternalLeading(HFONT font) {
    static HDC context = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(context, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(context, &metrics);
    SelectObject(context, old);
    return int(metrics.tmInternalLeading);
}

bool IsClass(const ShownWindow& shown, const char* className) {
    return _stricmp(shown.className.c_str(), className) == 0;
}

namespace {
// Whether a window frames others rather than standing beside them: a group box or a tab.
// Under a skin a tab (its body and its strip) and a group box are owner-drawn statics.
bool IsFrameWindow(const ShownWindow& shown) {
    return IsClass(shown, WC_TABCONTROLA) ||
           (IsClass(shown, "Button") && (shown.style & BS_TYPEMASK) == BS_GROUPBOX) ||
           shown.controlClass == CONTROL_TAB || shown.controlClass == CONTROL_GROUPBOX;
}

// The cells of a lettered static's letters in the dialog's client coordinates: the part of
// its window they are drawn in (left, centred or right as the static aligns the text), the
// blanks around them left out, down to the last line's cell.
RECT LetterCells(const ShownWindow& shown) {
    const LONG type = shown.style & SS_TYPEMASK;
    const std::string& text = shown.text;
    RECT place = shown.place;
    const int width = place.right - place.left;
    const SIZE whole = DrawnTextSize(shown.font, text, DT_WORDBREAK, width);
    const int drawn = std::min(int(whole.cx), width);
    const int start = type == SS_RIGHT    ? place.right - drawn
                      : type == SS_CENTER ? place.left + (width - drawn) / 2
                                          : place.left;
    const size_t first = text.find_first_not_of(" \n"), last = text.find_last_not_of(" \n");
    const int lead = first ? DrawnTextSize(shown.font, text.substr(0, first), 0, 0).cx : 0;
    const int letters = DrawnTextSize(shown.font, text.substr(0, last + 1), DT_WORDBREAK, width).cx;
    place.left = start + lead;
    place.right = std::min(start + letters, start + drawn);
    place.bottom = std::min(place.bottom, place.top + whole.cy);
    return place;
}

BOOL CALLBACK KeepChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// The dialog's own child windows, listed in one go: stepping from sibling to sibling through
// the dialog's many hidden windows costs the window server a call for each step.
std::vector<HWND> DialogChildren(HWND dialog) {
    std::vector<HWND> all;
    EnumChildWindows(dialog, KeepChild, LPARAM(&all));
    std::vector<HWND> children;
    for (HWND child : all)
        if (GetParent(child) == dialog) children.push_back(child);
    return children;
}

// A window's text: a static's or button's kept with the window and read without a message to
// the dialog's thread, another class's (a value box's, a combo's choice) by message.
std::string ShownText(HWND window, const std::string& className) {
    if (_stricmp(className.c_str(), "Static") != 0 && _stricmp(className.c_str(), "Button") != 0)
        return WindowText(window);
    wchar_t wide[1024] = L"";
    InternalGetWindowText(window, wide, int(std::size(wide)));
    char text[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

}  // namespace

// The visible windows of the dialog's controls. The dialog is visible: a child whose own style
// is visible shows.
ShownWindows ShownControlWindows(HWND dialog) {
    ShownWindows windows;
    for (HWND child : DialogChildren(dialog)) {
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (!(style & WS_VISIBLE) || GetDlgCtrlID(child) < kControlWindowIdBase) continue;
        const std::string className = WindowClassName(child);
        const int id = GetDlgCtrlID(child);
        ShownWindow shown = {child,     id,
                             className, ShownText(child, className),
                             style,     FontOf(child),
                             {},        TableClassOf(id),
                             false,     {}};
        GetWindowRect(child, &shown.place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&shown.place), 2);
        const LONG type = shown.style & SS_TYPEMASK;
        shown.lettered = IsClass(shown, "Static") &&
                         (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) &&
                         shown.text.find_first_not_of(" \n") != std::string::npos;
        if (shown.lettered) shown.letters = LetterCells(shown);
        windows.push_back(std::move(shown));
    }
    return windows;
}

namespace {
// The room a skin leaves the caption of a control it draws itself (as its painting puts the
// caption), 0 for a window that draws no caption of its own.
int SkinCaptionRoom(const ShownWindow& shown, const SkinTextLook& skin, int width) {
    constexpr int kFramePx = 1;              // a skinned button's raised or sunken frame
    constexpr int kCheckGapPx = 4;           // between a skinned check box's square and caption
    constexpr int kGroupCaptionLeftPx = 10;  // a skinned group box's caption
    if (shown.text == "6") return 0;         // the symbol-font arrow: a drawn arrow
    switch (shown.controlClass) {
        case CONTROL_PUSHBUTTON:
            return width - 2 * kFramePx;
        case CONTROL_CHECKBOX:
            // The skin's window drops the check box's type bits: a push-like one is judged by
            // the narrower room beside a square too.
            return width - skin.checkSize - kCheckGapPx;
        case CONTROL_GROUPBOX:
            return width - kGroupCaptionLeftPx;
        default:
            return 0;
    }
}

std::string FaceOf(HFONT font) {
    LOGFONTA description = {};
    GetObjectA(font, sizeof description, &description);
    return description.lfFaceName;
}

bool DrawnBySkin(const ShownWindow& shown) {
    return (IsClass(shown, "Button") && (shown.style & BS_TYPEMASK) == BS_OWNERDRAW) ||
           (IsClass(shown, "Static") && (shown.style & SS_TYPEMASK) == SS_OWNERDRAW);
}

bool IsLabelWindow(const ShownWindow& shown) {
    return shown.id >= kLabelWindowIdBase && IsClass(shown, "Static");
}

// A control's label under a skin in a font other than the dialog's: the layout left it the room
// its text takes in the dialog's font (the neighbour on the left, or the sheet's edge, begins
// there), so the skin's face must fit the text into that room; a label grown past it reaches
// over its neighbour or its sheet's edge. Empty when it fits.
std::string LabelPastItsRoom(const ShownWindow& shown) {
    if (!IsLabelWindow(shown) || !shown.lettered) return {};
    HFONT dialogFont = FontOf(GetParent(shown.window));
    if (!dialogFont || shown.font == dialogFont) return {};
    const int room = DrawnTextSize(dialogFont, shown.text, DT_SINGLELINE, 0).cx;
    const int needed = DrawnTextSize(shown.font, shown.text, DT_SINGLELINE, 0).cx;
    if (needed <= room) return {};
    return "\"" + shown.text + "\" (window " + std::to_string(shown.id) + ") needs " +
           std::to_string(needed) + " pixels in " + FaceOf(shown.font) + ", its room is " +
           std::to_string(room);
}
}  // namespace

std::vector<std::string> CutTexts(const ShownWindows& windows, const SkinTextLook* skin) {
    constexpr int kButtonMargin = 4;  // the push button's edges
    constexpr int kCheckMargin = 17;  // the check mark's box and the gap after it
    constexpr int kGroupMargin = 16;  // the frame's corner before the caption and after it
    std::vector<std::string> cut;
    for (const ShownWindow& shown : windows) {
        const std::string& text = shown.text;
        if (text.find_first_not_of(" \n") == std::string::npos) continue;
        if (skin) {
            const std::string past = LabelPastItsRoom(shown);
            if (!past.empty()) {
                cut.push_back(past);
                continue;
            }
        }
        const LONG style = shown.style;
        RECT client;
        GetClientRect(shown.window, &client);
        int room = client.right;
        SIZE needed = {0, 0};
        if (skin && DrawnBySkin(shown)) {
            room = SkinCaptionRoom(shown, *skin, client.right);
            if (room <= 0) continue;
            // A window that holds a font of its own is drawn in it: the skin's face, made
            // smaller for a caption its room is short of.
            HFONT font = shown.font ? shown.font : skin->font;
            const std::string face = FaceOf(font);
            if (face != FaceOf(skin->font)) {
                cut.push_back("\"" + text + "\" (window " + std::to_string(shown.id) +
                              ") is drawn in " + face + ", not in the skin's face");
                continue;
            }
            needed = DrawnTextSize(font, text, DT_SINGLELINE, 0);
            if (needed.cx <= room) continue;
        } else if (IsClass(shown, "Static")) {
            const LONG type = style & SS_TYPEMASK;
            if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) continue;
            needed = DrawnTextSize(shown.font, text, DT_WORDBREAK | DT_EXPANDTABS, client.right);
            if (needed.cy <= client.bottom && needed.cx <= client.right) continue;
        } else if (IsClass(shown, "Button")) {
            const LONG type = style & BS_TYPEMASK;
            const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                             type == BS_AUTO3STATE || type == BS_RADIOBUTTON ||
                             type == BS_AUTORADIOBUTTON;
            if (type == BS_OWNERDRAW) continue;
            room -= type == BS_GROUPBOX             ? kGroupMargin
                    : box && !(style & BS_PUSHLIKE) ? kCheckMargin
                                                    : kButtonMargin;
            needed = DrawnTextSize(shown.font, text, DT_SINGLELINE, 0);
            if (needed.cx <= room) continue;
        } else {
            continue;
        }
        cut.push_back("\"" + text + "\" (window " + std::to_string(shown.id) + ") needs " +
                      std::to_string(needed.cx) + "x" + std::to_string(needed.cy) + ", has " +
                      std::to_string(room) + "x" + std::to_string(client.bottom));
    }
    return cut;
}

// The items of a visible multi-column list (a page selector) that do not fit their column, or
// whose column is not wholly inside the list (scrolled away, or cut at the end): the list draws
// each item's text, leading blanks and all, from the column's left edge, in the font it holds
// (under a skin, the skin's face).
std::vector<std::string> CutListItems(const ShownWindows& windows) {
    constexpr int kItemMargin = 2;  // the list's gap before an item's text
    std::vector<std::string> cut;
    for (const ShownWindow& shown : windows) {
        if (!IsClass(shown, "ListBox") || !(shown.style & LBS_MULTICOLUMN)) continue;
        HWND child = shown.window;
        const int count = int(SendMessageA(child, LB_GETCOUNT, 0, 0));
        RECT client = {};
        GetClientRect(child, &client);
        for (int item = 0; item < count; ++item) {
            char text[256] = "";
            if (SendMessageA(child, LB_GETTEXTLEN, WPARAM(item), 0) >= LRESULT(sizeof text))
                continue;
            SendMessageA(child, LB_GETTEXT, WPARAM(item), LPARAM(text));
            RECT rect = {};
            SendMessageA(child, LB_GETITEMRECT, WPARAM(item), LPARAM(&rect));
            if (rect.left < client.left || rect.right > client.right)
                cut.push_back("item \"" + std::string(text) + "\" of list " +
                              std::to_string(shown.id) + " stands at " + std::to_string(rect.left) +
                              ".." + std::to_string(rect.right) + ", outside 0.." +
                              std::to_string(client.right));
            const int room = rect.right - rect.left - kItemMargin;
            const SIZE needed = DrawnTextSize(shown.font, text, DT_SINGLELINE, 0);
            if (needed.cx > room)
                cut.push_back("item \"" + std::string(text) + "\" of list " +
                              std::to_string(shown.id) + " needs " + std::to_string(needed.cx) +
                              ", has " + std::to_string(room));
        }
    }
    return cut;
}

// Texts that another control's window covers: the part of a static's window its letters are
// drawn in (its letter cells less the font's internal leading above them and the cells' last
// pixel row) must be free of every other visible control but the ones that frame it: group
// boxes, tabs and a window that holds the static whole (the help text's frame).
std::vector<std::string> CoveredTexts(const ShownWindows& windows) {
    std::vector<std::string> covered;
    for (const ShownWindow& text : windows) {
        if (!text.lettered) continue;
        RECT letters = text.letters;
        letters.bottom -= 1;
        letters.top += InternalLeading(text.font);
        for (const ShownWindow& other : windows) {
            if (other.lettered || IsFrameWindow(other)) continue;
            RECT overlap, both;
            UnionRect(&both, &text.place, &other.place);
            if (EqualRect(&both, &other.place)) continue;
            // A single row is the rounding of dialog units to pixels, not a covered letter.
            if (!IntersectRect(&overlap, &letters, &other.place) ||
                overlap.bottom - overlap.top < 2)
                continue;
            covered.push_back("\"" + text.text + "\" (window " + std::to_string(text.id) +
                              ") lies under window " + std::to_string(other.id) + " by " +
                              std::to_string(overlap.right - overlap.left) + "x" +
                              std::to_string(overlap.bottom - overlap.top) + " pixels");
        }
    }
    return covered;
}

namespace {
// A window's id, text and place, for a fault's message.
std::string PlaceText(const ShownWindow& shown, const RECT& place) {
    return "window " + std::to_string(shown.id) + " (\"" + shown.text + "\") at " +
           std::to_string(place.left) + "," + std::to_string(place.top) + " " +
           std::to_string(place.right - place.left) + "x" +
           std::to_string(place.bottom - place.top);
}

std::string SizeText(const RECT& rect) {
    return std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top) +
           " pixels";
}

bool Holds(const RECT& outer, const RECT& inner) {
    RECT both;
    UnionRect(&both, &outer, &inner);
    return EqualRect(&both, &outer) != FALSE;
}

int Area(const RECT& rect) {
    return std::max(0, int(rect.right - rect.left)) * std::max(0, int(rect.bottom - rect.top));
}

bool IsGroupBox(const ShownWindow& shown) {
    return (IsClass(shown, "Button") && (shown.style & BS_TYPEMASK) == BS_GROUPBOX) ||
           shown.controlClass == CONTROL_GROUPBOX;
}

// The place a window takes among its neighbours: a text the whole cells of its letters, the
// rows above them included. The blanks around them (a selective colour's label before its
// swatch, a right-aligned label's room on the left) are the room other controls and frames
// stand in.
using StandingPlaces = std::vector<std::pair<const ShownWindow*, RECT>>;
StandingPlaces StandingPlacesOf(const ShownWindows& windows) {
    StandingPlaces standing;
    for (const ShownWindow& shown : windows)
        if (!IsFrameWindow(shown))
            standing.push_back({&shown, shown.lettered ? shown.letters : shown.place});
    return standing;
}

// The part of a group box's window inside its frame's lines: the etched lines two pixels wide
// on the left, right and bottom, the top one through the middle of the caption's letters.
RECT InsideFrame(const ShownWindow& group) {
    constexpr int kFrameLinePx = 2;
    const int captionHeight = int(DrawnTextSize(group.font, "X", DT_SINGLELINE, 0).cy);
    RECT inside = group.place;
    inside.left += kFrameLinePx;
    inside.right -= kFrameLinePx;
    inside.bottom -= kFrameLinePx;
    inside.top += captionHeight / 2 + kFrameLinePx;
    return inside;
}

// Windows across a group box's frame: one lying mostly inside the frame (a control of the
// group, its label and value box, a group box within) must lie wholly inside its lines, and
// one lying mostly outside must not reach in over them, unless it holds the group whole.
void AddWindowsOverFrames(const ShownWindows& windows, const StandingPlaces& standing,
                          std::vector<std::string>& faults) {
    for (const ShownWindow& group : windows) {
        if (!IsGroupBox(group)) continue;
        const RECT inside = InsideFrame(group);
        StandingPlaces candidates = standing;
        for (const ShownWindow& other : windows)
            if (&other != &group && IsGroupBox(other)) candidates.push_back({&other, other.place});
        for (const auto& [shown, rect] : candidates) {
            RECT within, reach;
            if (!IntersectRect(&within, &rect, &group.place) || Holds(inside, rect)) continue;
            if (2 * Area(within) > Area(rect))
                faults.push_back(PlaceText(*shown, rect) + " crosses the frame of " +
                                 PlaceText(group, inside));
            else if (IntersectRect(&reach, &rect, &inside) && !Holds(rect, group.place))
                faults.push_back(PlaceText(*shown, rect) + " reaches into the frame of " +
                                 PlaceText(group, inside) + " by " + SizeText(reach));
        }
    }
}

// Texts over a tab's sheet's edge: one lying mostly on the sheet (a label, a caption, where its
// letters are) must keep clear of the sheet's side and bottom lines, the one-pixel frame every
// look draws at the edge of the tab's window. A picture may fill the sheet to its edge (the
// histogram does). Under a skin the tab's body is the skin's window in the tab's place; its
// strip is a window of its own above it.
void AddTextsOverSheetEdges(const ShownWindows& windows, const StandingPlaces& standing,
                            std::vector<std::string>& faults) {
    constexpr int kSheetLinePx = 1;
    for (const ShownWindow& tab : windows) {
        const bool body = IsClass(tab, WC_TABCONTROLA) ||
                          (tab.controlClass == CONTROL_TAB && tab.id < kEditWindowIdBase);
        if (!body) continue;
        RECT inside = tab.place;
        inside.left += kSheetLinePx;
        inside.right -= kSheetLinePx;
        inside.bottom -= kSheetLinePx;
        inside.top = std::numeric_limits<LONG>::min();  // the strip's side: no line to cross
        for (const auto& [shown, rect] : standing) {
            RECT within;
            if (!shown->lettered || !IntersectRect(&within, &rect, &tab.place) ||
                2 * Area(within) <= Area(rect) || Holds(inside, rect) || Holds(rect, tab.place))
                continue;
            faults.push_back(PlaceText(*shown, rect) + " runs over the edge of the sheet " +
                             PlaceText(tab, tab.place));
        }
    }
}

// Windows standing in a text box (a static of more than one line, such as the help text): a
// longer text of the box would run under them, whatever the box shows now.
void AddWindowsInTextBoxes(const ShownWindows& windows, const StandingPlaces& standing,
                           std::vector<std::string>& faults) {
    for (const ShownWindow& box : windows) {
        if (!box.lettered) continue;
        const int lineHeight = int(DrawnTextSize(box.font, "X", DT_SINGLELINE, 0).cy);
        if (box.place.bottom - box.place.top < 2 * lineHeight) continue;
        for (const auto& [shown, rect] : standing) {
            RECT overlap;
            if (shown == &box || Holds(shown->place, box.place) ||
                !IntersectRect(&overlap, &rect, &box.place))
                continue;
            faults.push_back(PlaceText(*shown, rect) + " stands in the text box " +
                             PlaceText(box, box.place) + " by " + SizeText(overlap));
        }
    }
}

}  // namespace

// Controls that overlap a neighbour, cross a group's frame or stand in a text box, and texts
// that run over a sheet's edge. Two visible windows (a slider's label and value box each count
// as one, a text where its letters are) must not share a pixel, unless one frames the other (a
// tab around its controls, a window that holds the other whole).
std::vector<std::string> OverlappingWindows(const ShownWindows& windows) {
    const StandingPlaces standing = StandingPlacesOf(windows);
    std::vector<std::string> overlapping;
    for (size_t a = 0; a < standing.size(); ++a)
        for (size_t b = a + 1; b < standing.size(); ++b) {
            const RECT &one = standing[a].second, &other = standing[b].second;
            RECT overlap;
            if (!IntersectRect(&overlap, &one, &other) || Holds(one, other) || Holds(other, one))
                continue;
            overlapping.push_back(PlaceText(*standing[a].first, one) + " overlaps " +
                                  PlaceText(*standing[b].first, other) + " by " +
                                  SizeText(overlap));
        }
    AddWindowsOverFrames(windows, standing, overlapping);
    AddTextsOverSheetEdges(windows, standing, overlapping);
    AddWindowsInTextBoxes(windows, standing, overlapping);
    return overlapping;
}
