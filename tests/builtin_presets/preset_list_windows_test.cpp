// The preset list on the real controls of the effect dialog built into a window of this
// program: the lists and combos filled, thumbnails of a category rendered from the sample
// photograph, every setting as it was afterwards, and a picture of the list kept for review.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialog/control_creation.h"
#include "dialog/control_items.h"
#include "dialog/control_record.h"
#include "dialog/dialog_services.h"
#include "dialog/dialog_window.h"
#include "dialog/image_lists.h"
#include "dialog/skin_engine.h"
#include "effect/builtin_presets.h"
#include "effect/control_ids.h"
#include "effect/dialog_construction.h"
#include "effect/dialog_menus.h"
#include "effect/effect_pages.h"
#include "effect/preset_file_dialogs.h"
#include "effect/preset_folder.h"
#include "effect/preset_lists.h"
#include "effect/preset_thumbnails.h"
#include "effect/session_hooks.h"
#include "effect/settings_rows.h"
#include "host/effect_context.h"
#include "host/host_api.h"
#include "host/numbered_arrays.h"
#include "host/parameter_block.h"
#include "host/worker_threads.h"
#include "render/session_state.h"
#include "tests/common/fresh_parameter_block.h"
#include "tests/common/scratch_folder.h"
#include "tests/common/screen_capture.h"
#include "tools/testhost/host_image.h"
#include "tests/common/test_files.h"

namespace {
constexpr int32_t kThumbnailSlot = 2;  // the Medium view, which the list starts in
constexpr int32_t kMediumThumb = 100;
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

// A pixel of image `index` of the image list in slot, as the list view draws it.
COLORREF ThumbnailPixel(int32_t slot, int32_t index, int32_t x, int32_t y) {
    HIMAGELIST images = gImageLists[slot];
    if (!images || index >= ImageList_GetImageCount(images)) return CLR_INVALID;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ImageList_Draw(images, index, dc, 0, 0, ILD_NORMAL);
    const COLORREF pixel = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixel;
}

std::string Hex(COLORREF colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(colour));
    return text;
}

bool IsGreyPixel(COLORREF colour) {
    return GetRValue(colour) == GetGValue(colour) && GetGValue(colour) == GetBValue(colour);
}

// The dialog window as the screen shows it, into a PNG beside the test programs.
std::string ShootWindow(HWND window, const std::string& name) {
    // The dialog may have made itself as large as the display: the picture shows it at a size
    // that fits the display whole.
    ShowWindow(window, SW_RESTORE);
    SetWindowPos(window, HWND_TOP, 0, 0, 1000, 660, SWP_SHOWWINDOW);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT screen;
    GetWindowRect(window, &screen);
    const char* bin = std::getenv("GREYLOOM_BIN_DIR");
    const std::string file = std::string(bin ? bin : ".") + "/" + name + ".png";
    ScreenPictureWritePng(ScreenPictureOf(screen), file);
    return file;
}

class PresetListWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        block = InstallFreshParameterBlock();
        SessionStateReset();
        DialogFrameReset();
        EffectPagesReset();
        window = CreateWindowExA(0, "#32770", "Greyloom", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                                 1000, 660, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        gDialog = window;
        gContext.dialogWindow = window;
        gContext.dialogWanted = 1;
        ASSERT_EQ(BuildEffectDialog(&gContext), 1);
        OnSessionStart(&gContext);
        LoadSample();
    }
    void TearDown() override {
        StopWorkerPool();
        DestroyImageList(kThumbnailSlot);
        DestroyWindow(window);
        gDialog = nullptr;
        gParams = nullptr;
        EffectContextReset();
    }
    // The sample photograph as the current rectangle, as a preview request would leave it.
    void LoadSample() {
        std::string error;
        ASSERT_TRUE(HostImageReadPng(SourceFile("samples/coffee.png"), 8, 3, &image, &error))
            << error;
        pixels.resize(image.samples.size());
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(image.samples[i]);
        EffectContext& c = gContext;
        c.imageMode = IMAGE_MODE_RGB;
        c.X = c.width = c.imageWidth = c.wholeWidth = image.width;
        c.Y = c.height = c.imageHeight = c.wholeHeight = image.height;
        c.filterRight = image.width;
        c.filterBottom = image.height;
        c.currentRight = image.width;
        c.currentBottom = image.height;
        c.inData = c.adjustedInData = c.outData = pixels.data();
        c.inRowBytes = c.outRowBytes = image.width * 3;
        c.inStep = c.outStep = 3;
        c.Z = c.planes = 3;
    }
    std::unique_ptr<ParameterBlock> block;
    HWND window = nullptr;
    HostImage image;
    std::vector<uint8_t> pixels;
};

TEST_F(PresetListWindow, ListsAndCombosCarryTheirItems) {
    ApplyPresetLanguage(0);
    EXPECT_EQ(GetControlItemCount(CTL_PRESET_GROUP_FILTER), 26);
    EXPECT_EQ(GetControlItemCount(CTL_PRESET_LIST), kBuiltinPresetCount);  // Show All, no files
    SetControlValue(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(CATEGORY_PAPER));
    FillPresetList(CTL_PRESET_LIST);
    EXPECT_EQ(GetControlItemCount(CTL_PRESET_LIST),
              gCategoryStart[CATEGORY_PAPER + 1] - gCategoryStart[CATEGORY_PAPER]);
    SetControlValue(CTL_PRESET_LIST, 3);
    EXPECT_EQ(SelectedPreset(), gCategoryStart[CATEGORY_PAPER] + 3);
    char text[128] = "";
    ASSERT_TRUE(
        GetControlItemText(CTL_EFFECT_LIST, MapListIndex(22, LIST_FROM_PAGE), text, sizeof text));
    EXPECT_STREQ(text, "Grain");
    EXPECT_GT(GetControlItemCount(CTL_BUILTIN_COLOR_FILM), 60);

    ApplyPresetLanguage(1);
    ASSERT_TRUE(GetControlItemText(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(CATEGORY_PAPER),
                                   text, sizeof text));
    EXPECT_STREQ(text, "Papier");
    ApplyPresetLanguage(0);
}

// The built-in preset combos hold dozens of names each, far more than a control record's text
// field: every one stays in the window, in the control's lines and through a refill of the
// window from the control's text (a font change re-shows it).
TEST_F(PresetListWindow, BuiltinPresetCombosKeepEveryItem) {
    ApplyPresetLanguage(0);
    const std::vector<std::string> colorFilm = BuiltinComboItems(CTL_BUILTIN_COLOR_FILM);
    size_t colorFilmBytes = 0;
    for (const std::string& item : colorFilm) colorFilmBytes += item.size() + 1;
    ASSERT_GT(colorFilm.size(), 54u);
    ASSERT_GT(colorFilmBytes, sizeof(ControlRecord::text)) << "the case would show nothing";
    const auto windowItems = [](int32_t combo) {
        std::vector<std::string> items;
        char text[256] = "";
        for (int32_t i = 0; i < GetControlItemCount(combo); ++i)
            items.push_back(GetControlItemText(combo, i, text, sizeof text) ? text : "<none>");
        return items;
    };
    const auto lines = [](int32_t combo) {
        std::vector<std::string> items;
        char text[256] = "";
        for (int32_t i = 0; i < GetControlTextLine(combo, -1, nullptr, 0); ++i)
            items.push_back(GetControlTextLine(combo, i, text, sizeof text) ? text : "<none>");
        return items;
    };
    for (int32_t combo = CTL_BUILTIN_COLOR_FILM; combo <= CTL_BUILTIN_COLOR_FILM + 11; ++combo) {
        const std::vector<std::string> expected = BuiltinComboItems(combo);
        const std::string which = "combo " + std::to_string(combo);
        EXPECT_EQ(windowItems(combo), expected) << which << ": the window";
        EXPECT_EQ(lines(combo), expected) << which << ": the control's lines";
        SetControlFont(combo, -1);
        EXPECT_EQ(windowItems(combo), expected) << which << ": refilled from its text";
    }
}

TEST_F(PresetListWindow, ThumbnailRunLeavesEverySettingAsItWas) {
    ApplyPresetLanguage(0);
    // Some settings of the user's own, a curve among them.
    SetControlValue(CTL_GRAIN_INTENSITY, 77);
    SetControlValue(CTL_VIGNETTE_INTENSITY, 12);
    SetControlValue(CTL_CONVERSION_HUE, 33);
    PutArrayElement(ARRAY_CURVES, 2, 0, 0, 159);
    PutArrayElement(ARRAY_CURVES, 2, 1, 0, 159);
    PutArrayElement(ARRAY_CURVES, 1, 0, 0, 80);
    PutArrayElement(ARRAY_CURVES, 1, 1, 0, 100);
    gSession.curvePointCount[0] = 3;
    PutArrayElement(ARRAY_SELECTIVE_TABLE, 2, 0, 0, 40);
    // The aging's centre, which aging presets place for their thumbnails.
    gSession.centrePointX[0] = 321;
    gSession.centrePointY[0] = 123;
    SettingsState before;
    SettingsStateCapture(before);

    const int32_t categories[] = {CATEGORY_BW_FILM, CATEGORY_FRAME, CATEGORY_AGING, CATEGORY_MASK};
    for (int32_t category : categories) {
        SetControlValue(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(category));
        const int32_t rendered = FillPresetThumbnails(CTL_PRESET_LIST, kMediumThumb, kMediumThumb,
                                                      kThumbnailSlot, category, 1);
        EXPECT_EQ(rendered, gCategoryStart[category + 1] - gCategoryStart[category] - 1);
        EXPECT_EQ(gSession.thumbnailRendering, 0);
        SettingsState after;
        SettingsStateCapture(after);
        for (int32_t n = 0; n < kSettingsValueCount; ++n)
            EXPECT_EQ(after.values[n], before.values[n])
                << "control " << n << " after category " << category;
        EXPECT_EQ(std::memcmp(after.curveCount, before.curveCount, sizeof before.curveCount), 0);
        EXPECT_EQ(std::memcmp(after.curvePoints, before.curvePoints, sizeof before.curvePoints), 0);
        EXPECT_EQ(
            std::memcmp(after.selectiveTable, before.selectiveTable, sizeof before.selectiveTable),
            0);
        EXPECT_EQ(std::memcmp(after.centreX, before.centreX, sizeof before.centreX), 0);
        EXPECT_EQ(std::memcmp(after.centreY, before.centreY, sizeof before.centreY), 0);
        EXPECT_EQ(gContext.X, image.width);
        EXPECT_EQ(GetControlValue(CTL_MULTI_CPU_OFF), 0);
        EXPECT_EQ(gContext.imageWidth, image.width);
    }
    // Nothing new to render for the same category at the same size.
    EXPECT_EQ(FillPresetThumbnails(CTL_PRESET_LIST, kMediumThumb, kMediumThumb, kThumbnailSlot,
                                   CATEGORY_MASK, 0),
              0);
}

TEST_F(PresetListWindow, PresetsApplyToTheDialogHeadingsResetMasksAdd) {
    ApplyPresetLanguage(0);
    const int32_t film = gCategoryStart[CATEGORY_BW_FILM] + 1;
    BuiltinBlock blocks[kBuiltinBlockMax];
    ASSERT_GE(BuiltinPresetBlocks(film, blocks), 1);
    ASSERT_EQ(blocks[0].group, 0);
    const int32_t filmHue = blocks[0].values[1];
    SetControlValue(CTL_GRAIN_INTENSITY, 77);
    SetControlValue(CTL_CONVERSION_HUE_STRIP, 0x123456);

    ASSERT_EQ(ApplyBuiltinPreset(film, 0), 1);
    EXPECT_EQ(GetControlValue(CTL_GRAIN_INTENSITY), 0) << "a preset starts from the defaults";
    EXPECT_EQ(GetControlValue(CTL_CONVERSION_HUE), filmHue);
    EXPECT_EQ(GetControlValue(CTL_CONVERSION_HUE_STRIP), 0x123456) << "a kept value";
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_EQ(std::string(title),
              std::string("Greyloom 2.0 - Last Preset: ") + kBuiltinPresetNamesEnglish[film]);

    const int32_t mask = gCategoryStart[CATEGORY_MASK] + 1;
    ASSERT_EQ(ApplyBuiltinPreset(mask, 0), 1);
    EXPECT_EQ(GetControlValue(CTL_CONVERSION_HUE), filmHue) << "a mask adds to the settings";
    EXPECT_NE(GetControlValue(CTL_MASK_TYPE), 0);

    SetControlValue(CTL_GRAIN_INTENSITY, 55);
    ASSERT_EQ(ApplyBuiltinPreset(film + 1, 1), 1);
    EXPECT_EQ(GetControlValue(CTL_GRAIN_INTENSITY), 55) << "keep holds the settings underneath";

    ASSERT_EQ(ApplyBuiltinPreset(gCategoryStart[CATEGORY_BW_FILTER], 0), 1);
    EXPECT_EQ(GetControlValue(CTL_GRAIN_INTENSITY), 0) << "a heading resets every control";
    EXPECT_EQ(GetControlValue(CTL_MASK_TYPE), 0);
    EXPECT_EQ(GetControlValue(CTL_CONVERSION_HUE), 75);

    EXPECT_EQ(ApplyBuiltinPreset(-1, 0), 0);
    EXPECT_EQ(ApplyBuiltinPreset(kBuiltinPresetCount, 0), 0);
}

TEST_F(PresetListWindow, ThumbnailsFollowTheListViewAndCategory) {
    ApplyPresetLanguage(0);
    SetControlValue(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(CATEGORY_GLOW));
    SetControlValue(CTL_PRESET_MENU, LIST_MODE_SMALL);
    EXPECT_EQ(ShowPresetThumbnails(1),
              gCategoryStart[CATEGORY_GLOW + 1] - gCategoryStart[CATEGORY_GLOW] - 1);
    ASSERT_NE(gImageLists[3], nullptr) << "the Small view keeps its own thumbnails";
    int cx = 0, cy = 0;
    ImageList_GetIconSize(gImageLists[3], &cx, &cy);
    EXPECT_EQ(cx, PresetThumbnailSize(3, false));
    // A plain list shows no thumbnails and renders none.
    SetControlValue(CTL_PRESET_MENU, LIST_MODE_NO_GRID);
    EXPECT_EQ(ShowPresetThumbnails(1), 0);
    DestroyImageList(3);
}

// The list's scroll position is kept over re-fills and in the dialog-state file: it must be
// read in the icon views too, where the list view's own top index always answers 0.
TEST_F(PresetListWindow, TheTopItemIsReadInEveryView) {
    ApplyPresetLanguage(0);
    ControlRecord* list = UsedControlRecord(CTL_PRESET_LIST);
    ASSERT_NE(list, nullptr);
    SetWindowPos(list->window, HWND_TOP, 10, 10, 300, 200, SWP_SHOWWINDOW);
    constexpr int32_t kFarItem = 300;
    for (const DWORD view :
         {DWORD(LV_VIEW_ICON), DWORD(LV_VIEW_SMALLICON), DWORD(LV_VIEW_DETAILS)}) {
        SendMessageA(list->window, LVM_SETVIEW, view, 0);
        ScrollToControlItem(CTL_PRESET_LIST, 0);
        EXPECT_EQ(GetControlTopItem(CTL_PRESET_LIST), 0) << "view " << view;
        ScrollToControlItem(CTL_PRESET_LIST, kFarItem);
        const int32_t top = GetControlTopItem(CTL_PRESET_LIST);
        EXPECT_GT(top, 0) << "view " << view;
        // The item given is one the list shows, at its top.
        RECT bounds = {LVIR_BOUNDS, 0, 0, 0};
        SendMessageA(list->window, LVM_GETITEMRECT, WPARAM(top), LPARAM(&bounds));
        RECT client = {};
        GetClientRect(list->window, &client);
        EXPECT_TRUE(bounds.bottom > 0 && bounds.top < client.bottom)
            << "view " << view << ": item " << top << " at " << bounds.top;
    }
}

// Contact sheets of a few categories on the sample photograph, kept for a person to look at.
TEST_F(PresetListWindow, PicturesOfThumbnails) {
    ApplyPresetLanguage(0);
    SetControlValue(CTL_MAIN_TAB, 0);
    struct Sheet {
        int32_t category;
        const char* name;
    };
    const Sheet sheets[] = {{CATEGORY_BW_FILM, "preset_list_bw_film"},
                            {CATEGORY_VINTAGE_TONING, "preset_list_vintage_toning"},
                            {CATEGORY_FRAME, "preset_list_frame"},
                            {CATEGORY_PHOTO_EFFECTS, "preset_list_photo_effects"},
                            {CATEGORY_COLORKEY, "preset_list_colorkey"},
                            {CATEGORY_BW_FILTER, "preset_list_bw_filter"},
                            {CATEGORY_NIGHT_EFFECT, "preset_list_night_effect"}};
    for (const Sheet& sheet : sheets) {
        SetControlValue(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(sheet.category));
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        const int32_t rendered = FillPresetThumbnails(CTL_PRESET_LIST, kMediumThumb, kMediumThumb,
                                                      kThumbnailSlot, sheet.category, 1);
        QueryPerformanceCounter(&end);
        const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
        std::printf(
            "thumbnails: %d of category %d at %d px in %.3f s, input waited at most %.0f ms\n",
            rendered, sheet.category, kMediumThumb, seconds, gThumbnailFigures.longestBlockMs);
        ControlRecord* list = UsedControlRecord(CTL_PRESET_LIST);
        ASSERT_NE(list, nullptr);
        // The list as its Medium view shows it, big enough to see a few rows of thumbnails.
        SendMessageA(list->window, LVM_SETVIEW, LV_VIEW_ICON, 0);
        SetWindowPos(list->window, HWND_TOP, 10, 10, 740, 600, SWP_SHOWWINDOW);
        EXPECT_EQ(ListView_GetImageList(list->window, LVSIL_NORMAL), gImageLists[kThumbnailSlot]);
        EXPECT_GE(ImageList_GetImageCount(gImageLists[kThumbnailSlot]), kBuiltinPresetCount);
        ShootWindow(window, sheet.name);
    }
}
}  // namespace

namespace {
// Test-image mode: each category's thumbnails are made from the synthetic picture that shows
// what its presets do; the heading's thumbnail is that picture, framed.
TEST_F(PresetListWindow, TestImageModeFramesTheSyntheticPictureOfEachCategory) {
    ApplyPresetLanguage(0);
    SetControlValue(CTL_PRESET_MENU, GetControlValue(CTL_PRESET_MENU) | VIEW_BIT_TEST_IMAGES);
    struct Probe {
        int32_t x, y;  // in the picture, which lies one pixel into the frame
        COLORREF colour;
    };
    struct Case {
        int32_t category;
        const char* picture;
        std::vector<Probe> probes;
    };
    // The picture is 96 x 96: squares of 20, a ramp of 96 steps, the hue circle across with
    // its pure hues on the middle row, eight bars of 12.
    const Case cases[] = {
        {CATEGORY_DIFFUSION,
         "checkerboard",
         {{5, 5, kBlack}, {25, 5, kWhite}, {25, 25, kBlack}, {5, 25, kWhite}, {45, 45, kBlack}}},
        {CATEGORY_DEVELOPMENT,
         "grey ramp",
         {{0, 40, kBlack}, {95, 40, kWhite}, {48, 10, RGB(128, 128, 128)}}},
        {CATEGORY_BW_FILTER,
         "hue chart",
         {{0, 0, kWhite},
          {50, 95, kBlack},
          {0, 47, RGB(255, 0, 0)},
          {32, 47, RGB(0, 255, 0)},
          {64, 47, RGB(0, 0, 255)}}},
        {CATEGORY_NIGHT_EFFECT,
         "colour bars",
         {{6, 50, kWhite},
          {18, 50, RGB(255, 255, 0)},
          {30, 50, RGB(0, 255, 255)},
          {42, 50, RGB(0, 255, 0)},
          {54, 50, RGB(255, 0, 255)},
          {66, 50, RGB(255, 0, 0)},
          {78, 50, RGB(0, 0, 255)},
          {90, 50, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        SetControlValue(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(c.category));
        EXPECT_EQ(FillPresetThumbnails(CTL_PRESET_LIST, kMediumThumb, kMediumThumb, kThumbnailSlot,
                                       c.category, 1),
                  gCategoryStart[c.category + 1] - gCategoryStart[c.category] - 1);
        const int32_t heading = gCategoryStart[c.category];
        for (const Probe& probe : c.probes) {
            const COLORREF seen = ThumbnailPixel(kThumbnailSlot, heading, probe.x + 1, probe.y + 1);
            EXPECT_TRUE(ColourNear(seen, probe.colour, 4))
                << probe.x << "," << probe.y << ": " << Hex(seen) << " for " << Hex(probe.colour);
        }
        EXPECT_EQ(ThumbnailPixel(kThumbnailSlot, heading, 0, 0), RGB(241, 241, 241)) << "the frame";
    }
    // The conversions of the hue chart are grey: the presets were rendered on the picture.
    const int32_t film = gCategoryStart[CATEGORY_BW_FILTER] + 1;
    EXPECT_TRUE(IsGreyPixel(ThumbnailPixel(kThumbnailSlot, film, 33, 48)));
    ControlRecord* list = UsedControlRecord(CTL_PRESET_LIST);
    ASSERT_NE(list, nullptr);
    SendMessageA(list->window, LVM_SETVIEW, LV_VIEW_ICON, 0);
    SetWindowPos(list->window, HWND_TOP, 10, 10, 740, 600, SWP_SHOWWINDOW);
    ShootWindow(window, "preset_list_test_images");
}

// Under a named skin the frames of the thumbnails take the brightness of the skin's face:
// light frames would glare on a dark skin.
TEST_F(PresetListWindow, ThumbnailFramesTakeTheBrightnessOfTheSkinsFace) {
    constexpr int32_t kElementsDark = 7;  // the skin choice's item: skin number 6
    ApplyPresetLanguage(0);
    SetControlValue(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(CATEGORY_PAPER));
    const int32_t heading = gCategoryStart[CATEGORY_PAPER];
    const int32_t edge = kMediumThumb - 2;  // the second ring from the right
    FillPresetThumbnails(CTL_PRESET_LIST, kMediumThumb, kMediumThumb, kThumbnailSlot,
                         CATEGORY_PAPER, 1);
    EXPECT_EQ(ThumbnailPixel(kThumbnailSlot, heading, 0, 0), RGB(241, 241, 241)) << "plain";
    EXPECT_EQ(ThumbnailPixel(kThumbnailSlot, heading, edge, 20), RGB(218, 218, 218)) << "plain";

    ASSERT_EQ(ApplySkin(kElementsDark), 1);
    const COLORREF face = COLORREF(GetSkinFaceColor());
    const int32_t brightness =
        (213 * GetRValue(face) + 715 * GetGValue(face) + 72 * GetBValue(face)) / 1000;
    ASSERT_LT(brightness, 160) << "a dark skin's face";
    FillPresetThumbnails(CTL_PRESET_LIST, kMediumThumb, kMediumThumb, kThumbnailSlot,
                         CATEGORY_PAPER, 1);
    const auto shade = [&](int32_t level) {
        const int32_t v = level * brightness / 255;
        return RGB(v, v, v);
    };
    EXPECT_EQ(ThumbnailPixel(kThumbnailSlot, heading, 0, 0), shade(241));
    EXPECT_EQ(ThumbnailPixel(kThumbnailSlot, heading, edge, 20), shade(218));
    EXPECT_EQ(ThumbnailPixel(kThumbnailSlot, heading, edge - 1, 20), shade(185));
    EXPECT_EQ(ThumbnailPixel(kThumbnailSlot, heading + 1, 0, 0), shade(241)) << "a preset's";
    ResetSkinSubclassFlags();
}

// A preset saved, or a file dialog closed, refills the list from the folder scanned again:
// where the list shows the user's presets as thumbnails, the new file's is rendered too.
TEST_F(PresetListWindow, RefillAfterTheFolderChangedRendersTheUsersPresets) {
    ApplyPresetLanguage(0);
    ScratchFolder folder("own_preset_thumbnails");
    const std::string presets = folder.path() + "\\";
    ControlRecord* list = UsedControlRecord(CTL_PRESET_LIST);
    ASSERT_NE(list, nullptr);
    SendMessageA(list->window, LVM_SETVIEW, LV_VIEW_ICON, 0);
    SetControlValue(CTL_PRESET_GROUP_FILTER, PresetItemOfCategory(CATEGORY_OWN));
    ASSERT_EQ(ScanPresetFolder(presets.c_str()), 0);
    ShowPresetThumbnails(1);
    ASSERT_NE(gImageLists[kThumbnailSlot], nullptr) << "the list shows thumbnails";
    EXPECT_FALSE(IsGreyPixel(ThumbnailPixel(kThumbnailSlot, 0, 50, 50))) << "the photograph";

    WriteFileText(presets + "Plain grey.glp",
                  "Greyloom2.0\n1\ngFX1BW\n8\n2\n0\n0\n0\n0\n0\n0\n0\n");
    ASSERT_EQ(ScanPresetFolder(presets.c_str()), 1);
    PresetDialogCallsReset();
    gPresetDialogCalls.refillPresetList();
    ASSERT_EQ(GetControlItemCount(CTL_PRESET_LIST), 2) << "the heading and the new file";
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = 1;
    ASSERT_TRUE(SendMessageA(list->window, LVM_GETITEMA, 0, LPARAM(&item)));
    EXPECT_EQ(item.iImage, kPresetImageOwnBase);
    EXPECT_EQ(ThumbnailPixel(kThumbnailSlot, kPresetImageOwnBase, 0, 0), RGB(241, 241, 241))
        << "framed";
    const COLORREF middle = ThumbnailPixel(kThumbnailSlot, kPresetImageOwnBase, 50, 50);
    EXPECT_TRUE(middle != CLR_INVALID && IsGreyPixel(middle) && middle != kBlack)
        << "the photograph in black and white: " << Hex(middle);
    ScanPresetFolder(presets.c_str());
}
}  // namespace
