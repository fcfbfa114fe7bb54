// The visible windows of the effect dialog's controls as the text checks read them, and the
// checks: texts cut by their windows or covered by a neighbour, windows that overlap or cross
// a group's frame. Shared by the plain dialog's tests and the skinned dialog's.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A font's face, for measuring texts in a window's font without the window's own context.
HFONT FontOf(HWND window);
// The size of a text in a font (null: the system font) as a window draws it with the given
// format, measured in one memory context: a window's would cost a round trip each time.
SIZE DrawnTextSize(HFONT font, const std::string& text, UINT format, int width);
// The rows above the letters in a font, which only accents on capitals reach.
int InternalLeading(HFONT font);

// A visible window of a control (its value box and label among them) as the checks read it,
// read once for all of them: each read of a window of the dialog's thread is a round trip.
struct ShownWindow {
    HWND window;
    int id;
    std::string className, text;
    LONG style;
    HFONT font;
    RECT place;            // in the dialog's client coordinates
    int32_t controlClass;  // the control table's class of the control this window is, or -1
    bool lettered;         // a left, centred or right static whose text is not blank
    RECT letters;          // a lettered static's letter cells: see LetterCells
};
using ShownWindows = std::vector<ShownWindow>;

bool IsClass(const ShownWindow& shown, const char* className);
// The visible windows of the dialog's controls. The dialog is visible: a child whose own style
// is visible shows.
ShownWindows ShownControlWindows(HWND dialog);

// What a skin draws its own controls' captions with: its font and its check box's square.
struct SkinTextLook {
    HFONT font;
    int checkSize;  // pixels
};

// The texts that a visible window of the dialog cuts: a static's text wrapped in its width
// must stand within its height; a button's, check box's or group box's text must fit on its
// line beside the box or within the frame. Under a skin (skin not null) the buttons, check
// boxes and group boxes the skin draws itself are measured with the skin's font where it puts
// their captions, and a control's label in a font of the skin's must take no more room than its
// text does in the dialog's font, the room the layout left it.
std::vector<std::string> CutTexts(const ShownWindows& windows, const SkinTextLook* skin = nullptr);
// The items of a visible multi-column list (a page selector) that do not fit their column in the
// font the list draws them with, or whose column is not wholly inside the list.
std::vector<std::string> CutListItems(const ShownWindows& windows);
// Texts whose letters another control's window covers.
std::vector<std::string> CoveredTexts(const ShownWindows& windows);
// Controls that overlap a neighbour, cross a group's frame or stand in a text box, and texts
// that run over a tab's sheet's edge.
std::vector<std::string> OverlappingWindows(const ShownWindows& windows);
