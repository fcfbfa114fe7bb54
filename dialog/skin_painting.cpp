// The skins' painters: faces, 3-D frames and arrows drawn from the loaded style, and one
// painter per skinned class, each drawing into a picture of its window that is then copied
// to the window (or to the DC of the owner-draw message under way).

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "dialog/control_classes.h"
#include "dialog/control_record.h"
#include "dialog/control_text_store.h"
#include "dialog/dialog_units.h"
#include "dialog/dialog_window.h"
#include "dialog/filter_dialog.h"
#include "dialog/font_slots.h"
#include "dialog/skin_engine.h"
#include "dialog/slider_mapping.h"
#include "dialog/text_expansion.h"
#include "host/effect_context.h"
#include "host/parameter_block.h"

namespace {

constexpr int32_t kSkinFontSlot = 30;
constexpr int kCheckCaptionGap = 4;           // pixels between a check box's square and its caption
constexpr int32_t kPressedOffset = 0x202020;  // a pressed face is this much lighter
constexpr DWORD kPressShowMs = 100;           // an explicit press stays visible this long
constexpr DWORD kProgressPaintGapMs = 11;     // progress repaints no more often than this
constexpr int32_t kTrackHeight = 4;
constexpr int32_t kMinGroupHeight = 10;  // lower group boxes are separators
constexpr DWORD kPushLike = 0x1000;      // BS_PUSHLIKE
constexpr int32_t kBodyFrameUnits = 14;  // tab controls this high get a body frame
// Room a strip item keeps on each side of its caption, so that neighbours' captions never touch.
constexpr int32_t kItemCaptionMargin = 4;

// Keeps only the low three bytes, the blue, green and red of a COLORREF; for example 0x01FF8040
// becomes 0xFF8040, so a style value with bits above the colour still paints the intended colour.
COLORREF Ref(int32_t color) {
    return COLORREF(color & 0xFFFFFF);
}

// A picture of a window's client area: painted in memory, copied out when it goes.
class SkinCanvas {
  public:
    // Starts from a copy of what the window already shows, so a painter that leaves part of the
    // picture untouched keeps that part on screen. Paints into the given owner-draw DC when there
    // is one, else takes the window's own DC. A zero-sized client area still gets a one-pixel
    // picture. When any step fails, Ready stays false and the destructor copies nothing out.
    SkinCanvas(HWND window, HDC given) : window_(window), given_(given) {
        RECT client = {};
        if (!window || !GetClientRect(window, &client)) return;
        width = std::max<int>(client.right, 1);
        height = std::max<int>(client.bottom, 1);
        target_ = given ? given : GetDC(window);
        if (!target_) return;
        dc = CreateCompatibleDC(target_);
        bitmap_ = CreateCompatibleBitmap(target_, width, height);
        if (!dc || !bitmap_) return;
        previous_ = SelectObject(dc, bitmap_);
        BitBlt(dc, 0, 0, width, height, target_, 0, 0, SRCCOPY);
        SetBkMode(dc, TRANSPARENT);
    }
    // Runs in this order: copy the picture to the target, put back the DC's original bitmap so
    // that the bitmap can be deleted, then free the memory DC. Only a DC the canvas took itself is
    // released; an owner-draw DC belongs to the message under way. A painter that must show its
    // result before doing more work, such as opening a popup, lets its canvas go out of scope
    // first.
    ~SkinCanvas() {
        if (dc && bitmap_) BitBlt(target_, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        if (dc && previous_) SelectObject(dc, previous_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc) DeleteDC(dc);
        if (target_ && !given_) ReleaseDC(window_, target_);
    }
    SkinCanvas(const SkinCanvas&) = delete;
    SkinCanvas& operator=(const SkinCanvas&) = delete;

    // Every painter checks this before drawing, because Fill and the other helpers use dc without
    // checking it.
    bool Ready() const { return dc && bitmap_; }

    // Uses the stock DC brush with its colour set for each call, so no brush object is made or
    // freed. Empty or inverted rectangles draw nothing.
    void Fill(int left, int top, int right, int bottom, int32_t color) {
        if (right <= left || bottom <= top) return;
        SetDCBrushColor(dc, Ref(color));
        RECT rect = {left, top, right, bottom};
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    // Lines include both ends.
    void HLine(int x1, int x2, int y, int32_t color) { Fill(x1, y, x2 + 1, y + 1, color); }
    // Both ends are included: VLine(3, 2, 5) fills rows 2 through 5, four pixels, because the
    // rectangle it passes ends one past y2.
    void VLine(int x, int y1, int y2, int32_t color) { Fill(x, y1, x + 1, y2 + 1, color); }
    void Pixel(int x, int y, int32_t color) { SetPixel(dc, x, y, Ref(color)); }
    // A point GetPixel cannot read comes back as 0, black, instead of CLR_INVALID.
    int32_t PixelAt(int x, int y) const {
        const COLORREF color = GetPixel(dc, x, y);
        return color == CLR_INVALID ? 0 : int32_t(color);
    }
    // Shifts each 8-bit channel into the high byte of its 16-bit TRIVERTEX field: a red of 0x12
    // becomes 0x1200, green is already in bits 8..15, and blue moves down from bits 16..23. The
    // fill runs from the top colour to the bottom colour. If GdiGradientFill fails, the area is
    // filled flat with the top colour.
    void Gradient(int left, int top, int right, int bottom, int32_t from, int32_t to) {
        if (right <= left || bottom <= top) return;
        TRIVERTEX vertices[2] = {{left, top, COLOR16((from & 0xFF) << 8), COLOR16(from & 0xFF00),
                                  COLOR16((from >> 8) & 0xFF00), 0},
                                 {right, bottom, COLOR16((to & 0xFF) << 8), COLOR16(to & 0xFF00),
                                  COLOR16((to >> 8) & 0xFF00), 0}};
        GRADIENT_RECT rect = {0, 1};
        if (!GdiGradientFill(dc, vertices, 2, &rect, 1, GRADIENT_FILL_RECT_V))
            Fill(left, top, right, bottom, from);
    }
    // A negative fill draws the outline only, using the hollow brush; otherwise the DC brush is
    // set to the fill colour. The previous pen and brush are put back so that later helpers find
    // the DC as it was.
    void Ellipse(int left, int top, int right, int bottom, int32_t fill, int32_t outline) {
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(fill < 0 ? HOLLOW_BRUSH : DC_BRUSH));
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
        if (fill >= 0) SetDCBrushColor(dc, Ref(fill));
        SetDCPenColor(dc, Ref(outline));
        ::Ellipse(dc, left, top, right, bottom);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }
    // Unlike the fills, this makes a real pen for the width it is given and deletes it after
    // drawing; the check mark uses a width of 2.
    void Polyline(const POINT* points, int count, int32_t color, int penWidth) {
        HPEN pen = CreatePen(PS_SOLID, penWidth, Ref(color));
        HGDIOBJ old = SelectObject(dc, pen);
        ::Polyline(dc, points, count);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // Falls back to DEFAULT_GUI_FONT when no font is given. DT_NOPREFIX is always added, so an
    // ampersand in a caption is drawn as it stands rather than as an underline mark.
    void Text(const std::string& text, RECT rect, UINT format, int32_t color, HFONT font) {
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc, Ref(color));
        DrawTextA(dc, text.c_str(), int(text.size()), &rect, format | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    // Measures in the canvas's own DC with the same fallback font as Text, so a measured width
    // matches what Text then draws.
    int TextWidth(const std::string& text, HFONT font) {
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
        SIZE size = {};
        GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
        SelectObject(dc, old);
        return size.cx;
    }

    // Public for the painters. width and height are the client size, at least 1 each once a window
    // was measured.
    HDC dc = nullptr;
    int width = 0, height = 0;

  private:
    HWND window_;
    HDC given_;
    HDC target_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// Returns the window only when an owner-draw paint is under way and it belongs to this same
// window. Painters use a non-null result to tell a WM_DRAWITEM paint from a paint asked for by the
// engine.
HWND PaintWindowFor(HWND window) {
    return gSkinEngine.paintDc && gSkinEngine.paintWindow == window ? window : nullptr;
}

// The canvas of a window: into the owner-draw DC when it is this window's, else its own DC.
HDC GivenDcFor(HWND window) {
    return PaintWindowFor(window) ? gSkinEngine.paintDc : nullptr;
}

// The font in the skin's slot, or DEFAULT_GUI_FONT when the slot is empty.
HFONT SkinFont() {
    HFONT font = FontSlot(kSkinFontSlot);
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Keeps one bold copy of the skin font and remakes it only when the slot's font has changed,
// deleting the previous copy first. If the font's description cannot be read or the bold copy
// cannot be made, the regular font is returned.
HFONT BoldSkinFont() {
    static HFONT bold = nullptr;
    static HFONT madeFrom = nullptr;
    HFONT regular = SkinFont();
    if (bold && madeFrom == regular) return bold;
    LOGFONTA font = {};
    if (!GetObjectA(regular, sizeof font, &font)) return regular;
    font.lfWeight = FW_BOLD;
    if (bold) DeleteObject(bold);
    bold = CreateFontIndirectA(&font);
    madeFrom = regular;
    return bold ? bold : regular;
}

// The control's whole text after ExpandText, as drawn on one-caption controls.
std::string Caption(const ControlRecord& record) {
    return ExpandText(ControlWholeText(record).c_str());
}

// Splits the expanded text on LF and drops every CR. Empty lines in the middle stay as empty
// items, so item indices match control values. A trailing line end adds no empty item. For example
// "A\r\n\r\nB\r\n" gives "A", "", "B".
std::vector<std::string> Items(const ControlRecord& record) {
    std::vector<std::string> items;
    std::string text = ExpandTextLines(ControlWholeText(record)), item;
    for (char c : text) {
        if (c == '\n') {
            items.push_back(item);
            item.clear();
        } else if (c != '\r') {
            item += c;
        }
    }
    if (!item.empty()) items.push_back(item);
    return items;
}

// Controls on a tab sheet sit on the sheet colour; every other control sits on the panel colour.
int32_t BackgroundOf(int32_t n) {
    return IsOnTabSheet(n) ? gSkinStyle.sheetColor : gSkinStyle.panelColor;
}

// The window a strip's items are drawn in: a tab control's own strip, a menu bar itself.
HWND StripWindowOf(const ControlRecord& record) {
    // A tab control whose strip window has not been made yet falls back to its own window.
    return record.controlClass == CONTROL_TAB && record.editWindow ? record.editWindow
                                                                   : record.window;
}

// A tab's caption may be drawn bold (the selected one): every tab is measured so, and the
// strip's items stay where they are whichever is selected.
HFONT StripFontOf(const ControlRecord& record) {
    // Menu-bar buttons use the regular skin font.
    return record.controlClass == CONTROL_TAB ? BoldSkinFont() : SkinFont();
}

// The width a strip item gets from its class when captions are not used: for tabs the engine's
// per-item width, for menu-bar buttons the style's fixed button width.
int32_t StripTableWidth(int32_t n, const ControlRecord& record, int32_t count) {
    return record.controlClass == CONTROL_TAB ? GetSkinItemWidth(n, count)
                                              : gSkinStyle.toolbarButtonWidth;
}

// Classes not listed get 0, which no mask test can match, so they are never given a gradient.
int32_t GradientBitOf(int32_t controlClass) {
    switch (controlClass) {
        case CONTROL_PUSHBUTTON:
            return SKINGRAD_PUSHBUTTON;
        case CONTROL_COMBOBOX:
            return SKINGRAD_COMBOBOX;
        case CONTROL_TAB:
            return SKINGRAD_TAB;
        case CONTROL_SLIDER:
            return SKINGRAD_SLIDER;
    }
    return 0;
}

// Focus wins over the mouse: a focused control gets tint mode 2 even while the mouse is over it.
// State 3, mouse over, gives mode 1; anything else gives 0, meaning no tint.
int32_t TintModeOf(const ControlRecord& record, int32_t state) {
    if (record.window && GetFocus() == record.window) return 2;
    return state == 3 ? 1 : 0;
}

// The face of control n: the skin's gradient for its class, else the plain colour; tinted
// under the mouse and with the focus.
void FillSkinFace(SkinCanvas& canvas, const ControlRecord& record, int32_t state, int left, int top,
                  int right, int bottom, int32_t color) {
    // Chooses the style's main gradient when it is set and lists this class, else the alternate
    // gradient on the same terms, else a flat fill. With a second top colour the face is split at
    // the vertical middle into two gradients; for example, rows 1..19 split at 10. The alternate
    // gradient's second half always ends at 0.
    const SkinStyle& s = gSkinStyle;
    const int32_t mode = TintModeOf(record, state);
    auto tint = [&](int32_t c) { return mode ? TintColor(s, c, mode) : c; };
    const int32_t bit = GradientBitOf(record.controlClass);
    int32_t top1 = -1, bottom1 = 0, top2 = -1, bottom2 = 0;
    if (s.gradientTop != -1 && (s.gradientClasses & bit)) {
        top1 = s.gradientTop, bottom1 = s.gradientBottom;
        top2 = s.gradientTop2, bottom2 = s.gradientBottom2;
    } else if (s.altGradientTop != -1 && (s.altGradientClasses & bit)) {
        top1 = s.altGradientTop, bottom1 = s.altGradientBottom;
        top2 = s.altGradientTop2, bottom2 = 0;
    }
    if (top1 == -1) {
        canvas.Fill(left, top, right, bottom, tint(color));
    } else if (top2 != -1) {
        const int middle = (top + bottom) / 2;
        canvas.Gradient(left, top, right, middle, tint(top1), tint(bottom1));
        canvas.Gradient(left, middle, right, bottom, tint(top2), tint(bottom2));
    } else {
        canvas.Gradient(left, top, right, bottom, tint(top1), tint(bottom1));
    }
}

// FRAME_ROUND draws only an ellipse outline and ignores the other colours.
enum SkinFrameKind { FRAME_RAISED = 0, FRAME_SUNKEN = 1, FRAME_ROUND = 2 };

// The frame is the one-pixel rectangle (left, top, right - 1, bottom - 1), whose right and
// bottom edges lie outside it as those of every rectangle do: its lines are the columns left
// and right - 2 and the rows top and bottom - 2. The column and row after it (right - 1,
// bottom - 1) carry the outer lines of the 3-D edge; a flat bottom edge lies inside it.
void DrawSkinFrame(SkinCanvas& canvas, int32_t n, int kind, int left, int top, int right,
                   int bottom, int32_t extra, int round) {
    // The outline is taken from the control's own background, so a frame shades toward whatever it
    // sits on. A round argument below 0 means the style's corner setting. For left 0 and right 20,
    // the frame lines are columns 0 and 18, and column 19 carries the 3-D edge.
    const SkinStyle& s = gSkinStyle;
    const int32_t back = BackgroundOf(n);
    const int32_t outline = AddColorOffset(back, s.outlineOffset);
    const int32_t highlight = AddColorOffset(AddColorOffset(s.faceColor, s.highlightOffset), extra);
    if (round < 0) round = s.roundCorners;
    if (kind == FRAME_ROUND) {
        canvas.Ellipse(left, top, right, bottom, -1, s.dark ? s.shadowColor : s.faceColor);
        return;
    }
    const int r = right - 2, b = bottom - 2;  // the frame's last column and row
    canvas.HLine(left, r, top, s.shadowColor);
    canvas.HLine(left, r, b, s.shadowColor);
    canvas.VLine(left, top, b, s.shadowColor);
    canvas.VLine(r, top, b, s.shadowColor);
    // A sunken frame darkens its inner top and left lines and lights the outer bottom and right
    // lines from the sheet colour, the reverse of a raised frame.
    if (kind == FRAME_SUNKEN) {
        canvas.HLine(left + 1, r - 1, top + 1, outline);
        canvas.VLine(left + 1, top + 1, b - 1, outline);
        const int32_t light = AddColorOffset(s.sheetColor, s.highlightOffset);
        canvas.HLine(left, right - 1, bottom - 1, light);
        canvas.VLine(right - 1, top, bottom - 1, light);
        return;
    }
    canvas.HLine(left + 1, right - 3, top + 1, highlight);
    if (s.sideEdges) canvas.VLine(left + 1, top + 1, bottom - 3, highlight);
    // With a flat bottom edge, the lower and right edges are drawn inside the frame, and the
    // column and row after it are left unpainted.
    if (s.flatBottomEdge) {
        const int32_t inner = AddColorOffset(s.sheetColor, s.outlineOffset);
        canvas.HLine(left + 1, right - 3, bottom - 3, inner);
        if (s.sideEdges) canvas.VLine(right - 3, top + 1, bottom - 3, inner);
    } else {
        canvas.HLine(left + 1, right - 1, bottom - 1, outline);
        if (s.sideEdges)
            canvas.VLine(right - 1, round ? top + 1 : top, round ? bottom - 3 : bottom - 1,
                         outline);
    }
    // Rounded corners replace the frame's four corner pixels with a blend of background and
    // shadow. The pixels diagonally inside the corners are softened toward the highlight at the
    // top and toward the face at the bottom.
    if (!round) return;
    const int32_t corner = BlendColors(back, s.shadowColor, 1);
    for (POINT p : {POINT{left, top}, POINT{r, top}, POINT{left, b}, POINT{r, b}})
        canvas.Pixel(p.x, p.y, corner);
    const int32_t upper = BlendColors(s.shadowColor, highlight, 5);
    canvas.Pixel(left + 1, top + 1, upper);
    canvas.Pixel(r - 1, top + 1, upper);
    const int32_t lower = BlendColors(s.shadowColor, canvas.PixelAt(3, 3), 5);
    canvas.Pixel(left + 1, b - 1, lower);
    canvas.Pixel(r - 1, b - 1, lower);
}

enum SkinArrowKind { ARROW_DOWN = 0, ARROW_SMALL_DOWN = 1, ARROW_SPIN = 2, ARROW_CHECK = 3 };

// Arrows centred on (x, y).
void DrawSkinArrow(SkinCanvas& canvas, int kind, int x, int y, int32_t color) {
    // Each kind is built from rows of HLine. ARROW_DOWN draws rows y-1..y+2 of widths 7, 5, 3 and
    // 1. ARROW_SMALL_DOWN draws rows of widths 5, 3 and 1. ARROW_SPIN draws an upward triangle on
    // rows y-4..y-2 and a downward one on rows y+2..y+4. ARROW_CHECK is a two-pixel-wide polyline.
    switch (kind) {
        case ARROW_DOWN:
            for (int i = 0; i < 4; ++i) canvas.HLine(x - 3 + i, x + 3 - i, y - 1 + i, color);
            break;
        case ARROW_SMALL_DOWN:
            for (int i = 0; i < 3; ++i) canvas.HLine(x - 2 + i, x + 2 - i, y - 1 + i, color);
            break;
        case ARROW_SPIN:
            for (int i = 0; i < 3; ++i) {
                canvas.HLine(x - i, x + i, y - 4 + i, color);
                canvas.HLine(x - 2 + i, x + 2 - i, y + 2 + i, color);
            }
            break;
        case ARROW_CHECK: {
            const POINT mark[3] = {{x - 4, y}, {x - 1, y + 3}, {x + 4, y - 3}};
            canvas.Polyline(mark, 3, color, 2);
            break;
        }
    }
}

// A press asked for by the engine (not an owner-draw paint) stays visible for a moment.
void ShowPress(int32_t state, HWND window) {
    // By this point the painter's canvas has already been copied to the window, so the sleep holds
    // the pressed picture on screen. Owner-draw paints are never delayed.
    if (state == 1 && !PaintWindowFor(window)) Sleep(kPressShowMs);
}

// A pressed face is a flat, lighter fill with no gradient or tint. Its caption or arrow moves one
// pixel right and down and is drawn in the selected-text colour. An unpressed face uses the
// class's skin face inside a one-pixel border of the background.
void PaintButtonFace(int32_t n, const ControlRecord& record, int32_t state, bool pressed,
                     const std::string& caption, bool arrow) {
    SkinCanvas canvas(record.window, GivenDcFor(record.window));
    if (!canvas.Ready()) return;
    const SkinStyle& s = gSkinStyle;
    canvas.Fill(0, 0, canvas.width, canvas.height, BackgroundOf(n));
    const int32_t face = pressed ? AddColorOffset(s.faceColor, kPressedOffset) : s.faceColor;
    if (pressed)
        canvas.Fill(1, 1, canvas.width - 1, canvas.height - 1, face);
    else
        FillSkinFace(canvas, record, state, 1, 1, canvas.width - 1, canvas.height - 1, face);
    DrawSkinFrame(canvas, n, FRAME_RAISED, 0, 0, canvas.width, canvas.height, 0, -1);
    const int shift = pressed ? 1 : 0;
    const int32_t ink = pressed ? s.selectedTextColor : s.controlTextColor;
    if (arrow) {
        DrawSkinArrow(canvas, ARROW_DOWN, canvas.width / 2 + shift, canvas.height / 2 + shift, ink);
    } else {
        RECT rect = {shift, shift, canvas.width + shift, canvas.height + shift};
        canvas.Text(caption, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, ink, SkinFont());
    }
}

}  // namespace

// --- Entry points -----------------------------------------------------------------------------

namespace {
// The number of smaller sizes kept, one for each pixel of height below the skin font.
constexpr int32_t kFittedSizes = 8;
// The smaller fonts of the skin font in use, by how many pixels smaller; made when first asked
// for, forgotten with the skin font they were made from.
HFONT gFittedSkinFonts[kFittedSizes] = {};
// The skin font the cached sizes were made from. When the slot's font changes, the whole cache is
// deleted on the next call that needs to shrink a text.
HFONT gFittedFrom = nullptr;
}  // namespace

// Tries the skin font first, then one pixel smaller at a time from the cache, stopping at the
// first size whose width fits. A null text, or a text that already fits, gets the skin font
// itself. For a height of 13 the sizes tried are 12, 11, 10 and 9, since 8 is below the least
// height. If none fits, the smallest size tried is returned, so the text may still be too wide.
HFONT SkinFontFitting(const char* text, int32_t room) {
    constexpr int32_t kLeastFittedHeight = 9;  // pixels: smaller is no longer read at a glance
    HFONT font = SkinFont();
    if (!text || MeasureSkinText(text, font, 0) <= room) return font;
    if (gFittedFrom != font) {
        for (HFONT& smaller : gFittedSkinFonts) {
            if (smaller) DeleteObject(smaller);
            smaller = nullptr;
        }
        gFittedFrom = font;
    }
    LOGFONTA description = {};
    // The cached sizes are made from this description, changing only lfHeight, so they keep the
    // skin's face, weight and other settings.
    if (!GetObjectA(font, sizeof description, &description)) return font;
    // A negative height is the letters' height rather than the cell's: either shrinks alike.
    const int32_t sign = description.lfHeight < 0 ? -1 : 1;
    const int32_t height = sign * description.lfHeight;
    for (int32_t step = 1; step <= kFittedSizes; ++step) {
        if (height - step < kLeastFittedHeight) break;
        HFONT& smaller = gFittedSkinFonts[step - 1];
        if (!smaller) {
            description.lfHeight = sign * (height - step);
            smaller = CreateFontIndirectA(&description);
        }
        if (!smaller) break;
        font = smaller;
        if (MeasureSkinText(text, font, 0) <= room) break;
    }
    return font;
}

// A cached smaller size counts only while the cache was made from the font currently in the slot.
// Fonts left over from an earlier skin font do not count.
bool IsSkinFontSize(HFONT font) {
    if (!font) return false;
    if (font == FontSlot(kSkinFontSlot)) return true;
    if (gFittedFrom != FontSlot(kSkinFontSlot)) return false;
    return std::find(std::begin(gFittedSkinFonts), std::end(gFittedSkinFonts), font) !=
           std::end(gFittedSkinFonts);
}

// Measures on a DC of the dialog window itself, so the result follows the dialog's DC rather than
// any canvas. Any axis other than 0 returns the height.
int32_t MeasureSkinText(const char* text, HFONT font, int32_t axis) {
    if (!text || !gDialog) return 0;
    HDC dc = GetDC(gDialog);
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, int(strlen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(gDialog, dc);
    return axis == 0 ? size.cx : size.cy;
}

// Measures every caption in the strip's own font: bold for tabs, so a tab keeps its width whether
// it is selected or not. The strip window's client width goes to SkinItemWidths along with the
// margin and the class's fixed width. A control that is not in use gives an empty list.
std::vector<int32_t> SkinStripItemWidths(int32_t n) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record) return {};
    const std::vector<std::string> captions = Items(*record);
    std::vector<int32_t> captionWidths;
    HFONT font = StripFontOf(*record);
    for (const std::string& caption : captions)
        captionWidths.push_back(MeasureSkinText(caption.c_str(), font, 0));
    RECT strip = {0, 0, 0, 0};
    if (HWND window = StripWindowOf(*record)) GetClientRect(window, &strip);
    return SkinItemWidths(captionWidths, kItemCaptionMargin,
                          StripTableWidth(n, *record, int32_t(captions.size())), strip.right);
}

// A window is remembered only together with a DC. Passing a null DC clears both, after which
// PaintWindowFor returns null for every window.
void SetSkinPaintDc(HDC dc, HWND window) {
    gSkinEngine.paintDc = dc;
    gSkinEngine.paintWindow = dc ? window : nullptr;
}

// Nothing is painted while the context's image width is 0, for classes outside the range
// CONTROL_SLIDER..CONTROL_TOOLBAR, or for controls the active skin does not draw. The class
// table's skin painter, when it has one, does the work.
void PaintSkinnedControl(int32_t n, int32_t state) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || gContext.imageWidth == 0) return;
    if (record->controlClass < CONTROL_SLIDER || record->controlClass > CONTROL_TOOLBAR) return;
    if (!IsControlSkinned(n)) return;
    if (const SkinPaintProc paint = ControlClassOf(record->controlClass).skin.paint)
        paint(n, state);
}

// Draws straight onto the dialog's DC around the preview's rectangle, which is mapped from screen
// to dialog coordinates. The lambda fills rectangles with both ends included. The shadow ring lies
// one pixel outside the preview on the left and top and on the columns just past its right and
// bottom edges. The dark lines lie one pixel further out below and to the right.
void DrawPreviewFrame() {
    if (!gDialog) return;
    HWND preview = GetDlgItem(gDialog, ITEM_PREVIEW);
    RECT rect;
    if (!preview || !GetWindowRect(preview, &rect)) return;
    MapWindowPoints(nullptr, gDialog, reinterpret_cast<POINT*>(&rect), 2);
    HDC dc = GetDC(gDialog);
    if (!dc) return;
    const SkinStyle& s = gSkinStyle;
    auto line = [dc](int x1, int y1, int x2, int y2, int32_t color) {
        RECT part = {x1, y1, x2 + 1, y2 + 1};
        SetDCBrushColor(dc, Ref(color));
        FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    };
    const int l = rect.left - 1, t = rect.top - 1, r = rect.right, b = rect.bottom;
    line(l, t, r, t, s.shadowColor);
    line(l, b, r, b, s.shadowColor);
    line(l, t, l, b, s.shadowColor);
    line(r, t, r, b, s.shadowColor);
    const int32_t light = AddColorOffset(s.previewColor, s.highlightOffset);
    const int32_t dark = AddColorOffset(s.panelColor, s.outlineOffset);
    line(l + 1, t + 1, r - 1, t + 1, light);
    if (s.sideEdges) line(l + 1, t + 1, l + 1, b - 1, light);
    line(l, b + 1, r + 1, b + 1, dark);
    if (s.sideEdges) line(r + 1, t, r + 1, b + 1, dark);
    ReleaseDC(gDialog, dc);
}

// --- Painters of the classes --------------------------------------------------------------------

void PaintSkinSlider(int32_t n, int32_t state) {
    // Maps the value through GammaMapShape and measures it from min against the span from min to
    // max. SkinThumbCentre places the thumb from those two numbers, so a reversed range, with max
    // below min, is still measured by distance.
    const ControlRecord* record = UsedControlRecord(n);
    if (!record) return;
    SkinCanvas canvas(record->window, GivenDcFor(record->window));
    if (!canvas.Ready()) return;
    const SkinStyle& s = gSkinStyle;
    const int32_t t = s.thumbWidth;
    const SliderShape shape = {record->min, record->max, record->pageExtent, record->gamma};
    const int64_t span = std::abs(int64_t(record->max) - record->min);
    const int64_t position =
        std::abs(int64_t(GammaMapShape(shape, record->value, 0)) - record->min);
    const int centre = SkinThumbCentre(canvas.width, t, position, span);
    canvas.Fill(0, 0, canvas.width, canvas.height, BackgroundOf(n));
    const int middle = canvas.height / 2;
    // The track is inset by half a thumb width at each end, so a thumb centred at either end still
    // lies over the track. It is kTrackHeight pixels high, centred on the middle row.
    DrawSkinFrame(canvas, n, FRAME_SUNKEN, t / 2, middle - kTrackHeight / 2, canvas.width - t / 2,
                  middle + kTrackHeight / 2, 0, 0);
    const int left = centre - t / 2, right = left + t;
    // thumbStyle 2 is a tinted ellipse with a shadow outline. Other styles use the face fill, and
    // style 1 adds a raised frame around it.
    if (s.thumbStyle == 2) {
        const int32_t mode = TintModeOf(*record, state);
        canvas.Ellipse(left, 0, right, canvas.height,
                       mode ? TintColor(s, s.thumbColor, mode) : s.thumbColor, s.shadowColor);
        return;
    }
    FillSkinFace(canvas, *record, state, left + 1, 1, right - 1, canvas.height - 1, s.thumbColor);
    if (s.thumbStyle == 1)
        DrawSkinFrame(canvas, n, FRAME_RAISED, left, 0, right, canvas.height, 0, -1);
}

// Reads at most seven characters of the window text, enough to tell a single "6". The face is
// pressed only in state 1.
void PaintSkinButton(int32_t n, int32_t state) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || !record->window) return;
    char windowText[8] = "";
    GetWindowTextA(record->window, windowText, sizeof windowText);
    // "6" is the down triangle of the symbol font (also the caption of a menu image button's
    // replacement): the skin draws the triangle itself.
    const bool menuButton = std::string(windowText) == "6" &&
                            std::string(record->imageName).find("buttonmenu") != std::string::npos;
    // A button whose caption is "6" also gets the drawn arrow, without the menu-image check.
    const bool arrow = menuButton || Caption(*record) == "6";
    PaintButtonFace(n, *record, state, state == 1, Caption(*record), arrow);
    ShowPress(state, record->window);
}

void PaintSkinCheckBox(int32_t n, int32_t state) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || !record->window) return;
    const SkinStyle& s = gSkinStyle;
    // Any value other than 0 counts as checked.
    const bool checked = record->value != 0;
    // A push-like check box is drawn as a button that stays sunken and shifted one pixel while
    // checked. Without side edges, its checked face takes the background colour.
    if (record->style & kPushLike) {
        SkinCanvas canvas(record->window, GivenDcFor(record->window));
        if (!canvas.Ready()) return;
        const int32_t face = !s.sideEdges && checked ? BackgroundOf(n) : s.faceColor;
        FillSkinFace(canvas, *record, state, 0, 0, canvas.width, canvas.height, face);
        DrawSkinFrame(canvas, n, checked ? FRAME_SUNKEN : FRAME_RAISED, 0, 0, canvas.width,
                      canvas.height, 0, -1);
        const int shift = checked ? 1 : 0;
        RECT rect = {shift, shift, canvas.width + shift, canvas.height + shift};
        canvas.Text(Caption(*record), rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                    s.selectedTextColor, SkinFont());
        return;
    }
    SkinCanvas canvas(record->window, GivenDcFor(record->window));
    if (!canvas.Ready()) return;
    canvas.Fill(0, 0, canvas.width, canvas.height, BackgroundOf(n));
    // The square is checkSize pixels wide at the left edge and centred vertically. For example,
    // height 20 and size 13 give a top of 3, and a window shorter than the square puts it at 0.
    const int size = s.checkSize;
    const int top = std::max(0, (canvas.height - size) / 2);
    if (s.sideEdges) {
        FillSkinFace(canvas, *record, state, 1, top + 1, size - 1, top + size - 1, s.checkColor);
        DrawSkinFrame(canvas, n, FRAME_SUNKEN, 0, top, size, top + size, 0, 0);
    } else {
        FillSkinFace(canvas, *record, state, 1, top + 1, size - 1, top + size - 1, s.faceColor);
        DrawSkinFrame(canvas, n, FRAME_RAISED, 0, top, size, top + size, 0, -1);
    }
    if (checked) DrawSkinArrow(canvas, ARROW_CHECK, size / 2, top + size / 2, s.selectedTextColor);
    // The caption's top is lined up with the square from the font size, one pixel higher unless
    // the style has a flat bottom edge.
    const int textTop = top + (size - s.fontSize) / 2 - (s.flatBottomEdge ? 0 : 1);
    RECT rect = {size + kCheckCaptionGap, textTop, canvas.width, canvas.height};
    const std::string caption = Caption(*record);
    // The caption may shrink to fit the width left of the square and the gap, with the same
    // fitting used to measure it.
    HFONT font = SkinFontFitting(caption.c_str(), canvas.width - rect.left);
    // The window holds the font its caption is drawn in, for what measures it.
    if (HFONT(SendMessageA(record->window, WM_GETFONT, 0, 0)) != font)
        SendMessageA(record->window, WM_SETFONT, WPARAM(font), FALSE);
    canvas.Text(caption, rect, DT_LEFT | DT_TOP | DT_SINGLELINE, s.controlTextColor, font);
}

// The state is not used; a group box looks the same under the mouse and when pressed.
void PaintSkinGroupBox(int32_t n, int32_t) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || !record->window) return;
    SkinCanvas canvas(record->window, GivenDcFor(record->window));
    if (!canvas.Ready()) return;
    const SkinStyle& s = gSkinStyle;
    canvas.Fill(0, 0, canvas.width, canvas.height, BackgroundOf(n));
    // A box lower than kMinGroupHeight pixels becomes a two-line rule across its middle: a shadow
    // line over a highlight line.
    if (canvas.height < kMinGroupHeight) {
        const int middle = canvas.height / 2;
        canvas.HLine(0, canvas.width - 1, middle, s.shadowColor);
        canvas.HLine(0, canvas.width - 1, middle + 1,
                     AddColorOffset(s.faceColor, s.highlightOffset));
        return;
    }
    // The frame starts half a font height down, so its top line runs through the middle of the
    // caption.
    DrawSkinFrame(canvas, n, FRAME_RAISED, 0, s.fontSize / 2, canvas.width, canvas.height, 0, -1);
    const std::string caption = Caption(*record);
    if (caption.empty()) return;
    const int width = canvas.TextWidth(caption, SkinFont());
    // Clears a patch of sheet colour under the caption from x 7 to four pixels past the text's
    // end, clipped to the window, so the frame's top line does not show through. The caption is
    // then drawn at x 10.
    canvas.Fill(7, 0, std::min(canvas.width, 11 + width + 7), s.fontSize + 1, s.sheetColor);
    RECT rect = {10, 0, canvas.width, canvas.height};
    canvas.Text(caption, rect, DT_LEFT | DT_TOP | DT_SINGLELINE, s.selectedTextColor, SkinFont());
}

// Only the frame is drawn. The inside keeps what the window already showed, because the canvas
// starts as a copy of it.
void PaintSkinColorButton(int32_t n, int32_t) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || !record->window) return;
    SkinCanvas canvas(record->window, GivenDcFor(record->window));
    if (!canvas.Ready()) return;
    if (gSkinStyle.sideEdges)
        DrawSkinFrame(canvas, n, FRAME_SUNKEN, 0, 0, canvas.width, canvas.height, 0, 0);
    else
        DrawSkinFrame(canvas, n, FRAME_RAISED, 0, 0, canvas.width + 1, canvas.height, 0, -1);
}

namespace {
// The popup of a skinned combo box: its items, separators for items starting with "-".
int32_t ChooseComboItem(const ControlRecord& record) {
    // Command ids are the item index plus 1, because TrackPopupMenu with TPM_RETURNCMD returns 0
    // when nothing is chosen. Separators get id 0 and so can never be returned. A control without
    // items, or a failed menu, gives -1.
    const std::vector<std::string> items = Items(record);
    HMENU menu = CreatePopupMenu();
    if (!menu || items.empty()) {
        if (menu) DestroyMenu(menu);
        return -1;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].empty() && items[i][0] == '-') {
            AppendMenuA(menu, MF_SEPARATOR, 0, "---");
            continue;
        }
        const UINT checked = int32_t(i) == record.value ? MF_CHECKED : 0;
        AppendMenuA(menu, MF_STRING | checked, i + 1, items[i].c_str());
        if (checked) SetMenuDefaultItem(menu, UINT(i + 1), FALSE);
    }
    RECT rect;
    GetWindowRect(record.window, &rect);
    // The popup opens just below the combo's face, whose height comes from the style, and slightly
    // in from its left edge.
    const int x = rect.left + DialogUnitsToPixelsX(2);
    const int y = rect.top + gSkinStyle.comboHeight + DialogUnitsToPixelsY(3);
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, x, y, 0,
                                      gDialog, nullptr);
    DestroyMenu(menu);
    return chosen > 0 ? chosen - 1 : -1;
}
}  // namespace

// The drawing sits in its own scope so the canvas is copied to the window before the popup opens,
// and the closed combo shows while the menu is up.
void PaintSkinCombo(int32_t n, int32_t state) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record || !record->window) return;
    const SkinStyle& s = gSkinStyle;
    {
        SkinCanvas canvas(record->window, GivenDcFor(record->window));
        if (!canvas.Ready()) return;
        const int h = std::min(canvas.height, s.comboHeight);
        // With side edges, the arrow part is its own face-coloured block starting comboHeight - 5
        // pixels from the right; for example, width 100 and height 21 give 84. Without side edges
        // the combo face fills the whole width, and the arrow's area is worked out again further
        // down.
        const int arrowLeft = s.sideEdges ? canvas.width - s.comboHeight + 5 : canvas.width;
        canvas.Fill(0, 0, canvas.width, canvas.height, BackgroundOf(n));
        FillSkinFace(canvas, *record, state, 1, 1, arrowLeft, h - 1, s.comboColor);
        if (s.sideEdges) canvas.Fill(arrowLeft, 1, canvas.width - 1, h - 1, s.faceColor);
        const std::vector<std::string> items = Items(*record);
        // A value outside the items draws no text, only the empty face.
        if (record->value >= 0 && size_t(record->value) < items.size()) {
            RECT rect = {4, (s.comboHeight - s.fontSize) / 2, arrowLeft - 2, h};
            canvas.Text(items[size_t(record->value)], rect,
                        DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS, s.selectedTextColor,
                        SkinFont());
        }
        DrawSkinFrame(canvas, n, FRAME_RAISED, 0, 0, canvas.width, h, 0, -1);
        const int arrowPart = s.sideEdges ? arrowLeft : canvas.width - s.comboHeight + 5;
        if (s.comboDivider) canvas.VLine(arrowPart - 4, 3, s.comboHeight - 4, s.shadowColor);
        DrawSkinArrow(canvas, s.comboArrow, (arrowPart + canvas.width) / 2, h / 2,
                      s.controlTextColor);
    }
    // Only an engine press (state 1) opens the popup; an owner-draw paint never does. A dismissed
    // popup leaves the value as it was. The new value is not painted here.
    if (state != 1 || PaintWindowFor(record->window)) return;
    const int32_t chosen = ChooseComboItem(*record);
    if (chosen >= 0) {
        record->value = chosen;
        StoreControlValue(n, chosen);
    }
}

// State 1 is an update and is throttled. If the filled width has not changed, only the clock is
// refreshed and nothing is painted. A changed, nonzero width is skipped when less than
// kProgressPaintGapMs has passed since the last paint. A width of 0 is always painted. A skipped
// update keeps the old width, so the next call compares against the last width actually painted.
void PaintSkinProgress(int32_t n, int32_t state) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record || !record->window) return;
    RECT client;
    GetClientRect(record->window, &client);
    const int filled = SkinProgressWidth(client.right, record->min, record->max, record->value);
    const DWORD now = GetTickCount();
    if (state == 1) {
        if (filled == gSkinEngine.progressWidth) {
            gSkinEngine.progressPaintMs = now;
            return;
        }
        if (filled != 0 && now - gSkinEngine.progressPaintMs < kProgressPaintGapMs) return;
    }
    gSkinEngine.progressWidth = filled;
    gSkinEngine.progressPaintMs = now;
    SkinCanvas canvas(record->window, GivenDcFor(record->window));
    if (!canvas.Ready()) return;
    const SkinStyle& s = gSkinStyle;
    // The filled part uses the system highlight colour, run through the skin face so it can get
    // the class gradient. State 0 is passed, so it is never tinted.
    FillSkinFace(canvas, *record, 0, 0, 0, filled, canvas.height,
                 int32_t(GetSysColor(COLOR_HIGHLIGHT)));
    FillSkinFace(canvas, *record, 0, filled, 0, canvas.width, canvas.height, s.faceColor);
    // The frame is drawn larger than the window, one pixel for a flat bottom edge and one unless
    // sideEdges is 2, so its outer lines fall outside the window.
    const int wider = (s.flatBottomEdge ? 1 : 0) + (s.sideEdges != 2 ? 1 : 0);
    DrawSkinFrame(canvas, n, FRAME_RAISED, 0, 0, canvas.width + wider,
                  canvas.height + (s.flatBottomEdge ? 1 : 0), 0, -1);
    // A buddy control's non-empty text is drawn centred over the bar.
    const ControlRecord* buddy = record->buddy >= 0 ? UsedControlRecord(record->buddy) : nullptr;
    if (buddy && buddy->text[0]) {
        RECT rect = {0, s.flatBottomEdge ? 2 : 0, canvas.width, canvas.height};
        canvas.Text(ExpandText(ControlWholeText(*buddy).c_str()), rect,
                    DT_CENTER | DT_TOP | DT_SINGLELINE, s.controlTextColor, SkinFont());
    }
}

namespace {
// Draws into the strip window. Unselected tabs start on row 2 with their face from row 3, so the
// selected tab, drawn afterwards from row 0, stands two pixels higher. Positions come from
// SkinItemLeft over the same widths the hit tests use. Only as many tabs are drawn as there are
// both captions and widths.
void PaintTabStrip(int32_t n, const ControlRecord& record, int32_t state) {
    SkinCanvas canvas(record.editWindow, GivenDcFor(record.editWindow));
    if (!canvas.Ready()) return;
    const SkinStyle& s = gSkinStyle;
    const std::vector<std::string> tabs = Items(record);
    const std::vector<int32_t> widths = SkinStripItemWidths(n);
    const int h = s.tabStripHeight;
    canvas.Fill(0, 0, canvas.width, canvas.height, s.panelColor);
    for (size_t i = 0; i < tabs.size() && i < widths.size(); ++i) {
        const int left = SkinItemLeft(widths, int32_t(i)), right = left + widths[i];
        if (int32_t(i) == record.value) continue;
        FillSkinFace(canvas, record, state == 3 ? 3 : 0, left + 1, 3, right - 1, h, s.tabColor);
        canvas.HLine(left, right - 1, 2, s.shadowColor);
        canvas.VLine(left, 2, h - 1, s.shadowColor);
        canvas.VLine(right - 1, 2, h - 1, s.shadowColor);
        canvas.HLine(left, right - 1, h - 1, s.shadowColor);
        RECT rect = {left, (h - s.fontSize) / 2 + 2, right, h};
        canvas.Text(tabs[i], rect, DT_CENTER | DT_TOP | DT_SINGLELINE, s.tabTextColor, SkinFont());
    }
    // The strip's bottom line right of the tabs joins the body's frame.
    const int end = SkinItemLeft(widths, int32_t(widths.size()));
    canvas.HLine(end, canvas.width - 1, h - 1, s.shadowColor);
    // With no valid selection, the strip ends after the unselected tabs and the bottom line.
    if (record.value < 0 || size_t(record.value) >= std::min(tabs.size(), widths.size())) return;
    // The selected tab last: it stands over its neighbours' edges and opens into the sheet.
    const int left = SkinItemLeft(widths, record.value), right = left + widths[record.value];
    // The selected tab is filled with the sheet colour and has no bottom line, so it opens into
    // the sheet below.
    if (s.sheetColor != s.panelColor) canvas.Fill(left, 0, right, h, s.sheetColor);
    canvas.HLine(left, right - 1, 0, s.shadowColor);
    canvas.VLine(left, 0, h - 1, s.shadowColor);
    canvas.VLine(right - 1, 0, h - 1, s.shadowColor);
    const int32_t light = AddColorOffset(s.sheetColor, s.highlightOffset);
    canvas.HLine(left + 1, right - 2, 1, light);
    if (s.sideEdges) canvas.VLine(left + 1, 1, h - 1, light);
    const int textLeft = std::max(left + 1, left);
    RECT rect = {textLeft, (h - s.fontSize) / 2 + 1, right, h};
    canvas.Text(tabs[size_t(record.value)], rect, DT_CENTER | DT_TOP | DT_SINGLELINE,
                s.selectedTextColor, BoldSkinFont());
}

// The body is always filled with the sheet colour. Only a control whose record height is at least
// kBodyFrameUnits gets a frame, whose top line sits one row above the strip height so that it
// meets the strip's bottom line.
void PaintTabBody(int32_t n, const ControlRecord& record) {
    SkinCanvas canvas(record.window, GivenDcFor(record.window));
    if (!canvas.Ready()) return;
    const SkinStyle& s = gSkinStyle;
    const int top = s.tabStripHeight - 1;
    canvas.Fill(0, 0, canvas.width, canvas.height, s.sheetColor);
    if (record.height < kBodyFrameUnits) return;
    const int r = canvas.width - 1, b = canvas.height - 1;
    canvas.HLine(0, r, top, s.shadowColor);
    canvas.VLine(0, top, b, s.shadowColor);
    canvas.VLine(r, top, b, s.shadowColor);
    canvas.HLine(0, r, b, s.shadowColor);
    if (s.sideEdges)
        canvas.VLine(1, top + 1, b - 1, AddColorOffset(s.sheetColor, s.highlightOffset));
    const int32_t outline = AddColorOffset(s.sheetColor, s.outlineOffset);
    canvas.HLine(1, r - 1, b - 1, outline);
    if (s.sideEdges) canvas.VLine(r - 1, top + 1, b - 1, outline);
    (void)n;
}
}  // namespace

// A tab control has two windows, the body and the strip. During an owner-draw paint of one of
// them, only that one is painted; otherwise both are.
void PaintSkinTab(int32_t n, int32_t state) {
    const ControlRecord* record = UsedControlRecord(n);
    if (!record) return;
    const bool intoStrip = PaintWindowFor(record->editWindow) != nullptr;
    const bool intoBody = PaintWindowFor(record->window) != nullptr;
    if (!intoStrip && record->window) PaintTabBody(n, *record);
    if (!intoBody && record->editWindow) PaintTabStrip(n, *record, state);
    // After a press the sheet's fully shown group boxes are invalidated without erasing, so they
    // are queued to paint again over the new body.
    if (state != 1) return;
    // The sheet's group boxes lie under the body: they are drawn again over it.
    for (int child = 0; child < kControlCount; ++child) {
        const ControlRecord* placed = UsedControlRecord(child);
        if (placed && placed->controlClass == CONTROL_GROUPBOX && placed->window &&
            GetEffectiveControlState(child) == CTLSTATE_FULL)
            InvalidateRect(placed->window, nullptr, FALSE);
    }
}

// The hot button is taken from the mouse on every paint, and only that button gets a face, from
// row 2 down.
void PaintSkinToolbar(int32_t n, int32_t state) {
    ControlRecord* record = UsedControlRecord(n);
    if (!record || !record->window) return;
    record->toolbarHotItem = GetToolbarButtonAtMouse(n);
    {
        SkinCanvas canvas(record->window, GivenDcFor(record->window));
        if (!canvas.Ready()) return;
        const SkinStyle& s = gSkinStyle;
        canvas.Fill(0, 0, canvas.width, canvas.height, s.panelColor);
        const std::vector<std::string> buttons = Items(*record);
        const std::vector<int32_t> widths = SkinStripItemWidths(n);
        for (size_t i = 0; i < buttons.size() && i < widths.size(); ++i) {
            const int left = SkinItemLeft(widths, int32_t(i)), right = left + widths[i];
            if (int32_t(i) == record->toolbarHotItem)
                canvas.Fill(left, 2, right, canvas.height, s.faceColor);
            RECT rect = {left, 0, right, canvas.height};
            canvas.Text(buttons[i], rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                        s.selectedTextColor, SkinFont());
        }
    }
    // Happens after the canvas has been copied out. A press over a button stores its index as the
    // control's value and sends a context-menu event with that index. A press outside every button
    // does nothing.
    if (state == 1 && record->toolbarHotItem >= 0) {
        const int32_t hot = record->toolbarHotItem;
        StoreControlValue(n, hot);
        TriggerControlEvent(n, EVENT_CONTEXT_MENU, hot, WM_COMMAND, 0, 0, 0, 0);
    }
}
