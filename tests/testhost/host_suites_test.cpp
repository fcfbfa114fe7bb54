// The test host's suites as a plug-in calls them: properties, the colour picker, the
// display routine, buffers within the host's budget and resizable handles.

#include <gtest/gtest.h>

#include <cstring>

#include "tools/testhost/host_internal.h"

using namespace testhost;

namespace {
struct FilterRun {
    FilterRun() {
        EXPECT_TRUE(HostSetImage(host, HostImageMake(4, 4, 3, 8)));
        HostBeginRun(host);
    }
    HostSession host;
    FilterRecord& r = host.record;
};

TEST(HostSuites, PropertiesAnswerTitlePlayStateAndTheTestsOwn) {
    FilterRun run;
    run.host.options.documentTitle = "coffee.png";
    run.host.options.simpleProperties[FourCC("abcd")] = -5;
    GetPropertyProc get = run.r.propertyProcs->getPropertyProc;
    intptr_t simple = 99;
    HostHandle complex = nullptr;
    ASSERT_EQ(get(FourCC("8BIM"), FourCC("titl"), 0, &simple, &complex), 0);
    ASSERT_NE(complex, nullptr);
    const HostHandleRecord* title = static_cast<HostHandleRecord*>(complex);
    EXPECT_EQ(std::string(title->data, size_t(title->size)), "coffee.png");
    EXPECT_EQ(*static_cast<char**>(complex), title->data);  // a pointer to the master pointer
    run.r.handleProcs->disposeProc(complex);

    struct Case {
        OSType signature, key;
        OSErr result;
        intptr_t value;
    };
    const Case cases[] = {
        {FourCC("8BIM"), FourCC("plip"), 0, 0},
        {FourCC("8BIM"), FourCC("abcd"), 0, -5},
        {FourCC("8BIM"), FourCC("none"), -30901, 99},
        {FourCC("XXXX"), FourCC("plip"), -30902, 99},
    };
    for (const Case& c : cases) {
        simple = 99;
        EXPECT_EQ(get(c.signature, c.key, 0, &simple, nullptr), c.result);
        EXPECT_EQ(simple, c.value);
    }
    run.host.options.playInProgress = true;
    run.host.options.propertyAnswersEmpty = true;
    simple = 99;
    EXPECT_EQ(get(FourCC("8BIM"), FourCC("plip"), 0, &simple, nullptr), 0);
    EXPECT_EQ(simple, 99);  // success, and nothing written
    EXPECT_EQ(run.host.log.properties.size(), 6u);
}

TEST(HostSuites, ColourPickerAnswersOrCancels) {
    FilterRun run;
    ColorServicesInfo info;
    memset(&info, 0, sizeof info);
    info.infoSize = sizeof info;
    info.selector = COLOR_SERVICES_CHOOSE_COLOR;
    info.sourceSpace = info.resultSpace = COLOR_SPACE_RGB;
    const uint8_t prompt[] = {6, 'P', 'i', 'c', 'k', ' ', '!'};
    info.selectorParameter.pickerPrompt = const_cast<uint8_t*>(prompt);
    run.host.options.pickerColor = {0xFFFF, 0x8080, 0};
    ASSERT_EQ(run.r.colorServices(&info), 0);
    EXPECT_EQ(info.colorComponents[0], 255);
    EXPECT_EQ(info.colorComponents[1], 128);
    EXPECT_EQ(info.colorComponents[2], 0);
    ASSERT_EQ(run.host.log.colors.size(), 1u);
    EXPECT_EQ(run.host.log.colors[0].prompt, "Pick !");

    run.host.options.pickerCancels = true;
    EXPECT_EQ(run.r.colorServices(&info), HOST_USER_CANCELLED);
    info.infoSize = 8;  // a record from an interface this host does not know
    EXPECT_NE(run.r.colorServices(&info), 0);
}

// A pixel map as editors lay it out, written field by field at its published offsets
// (x86-64, i686): version 0, bounds 4, image mode 20, row bytes 24, column bytes 28, plane
// bytes 32, base address 40/36, colour matrix 48/40, masks 56/44; a mask: next 0, data 8/4,
// row bytes 16/8, column bytes 20/12, description 24/16.
struct RawPixelMap {
    static constexpr bool k64 = sizeof(void*) == 8;
    alignas(8) uint8_t bytes[72] = {};
    alignas(8) uint8_t maskBytes[32] = {};
    template <typename T>
    static void Put(uint8_t* at, T value) {
        memcpy(at, &value, sizeof value);
    }
    RawPixelMap(int32_t version, const int32_t (&bounds)[4], int32_t mode, int32_t rowBytes,
                int32_t colBytes, int32_t planeBytes, const void* base) {
        Put(bytes + 0, version);
        for (int i = 0; i < 4; ++i) Put(bytes + 4 + 4 * i, bounds[i]);
        Put(bytes + 20, mode);
        Put(bytes + 24, rowBytes);
        Put(bytes + 28, colBytes);
        Put(bytes + 32, planeBytes);
        Put(bytes + (k64 ? 40 : 36), base);
    }
    void SetMask(const void* data, int32_t rowBytes, int32_t colBytes, int32_t description) {
        Put(maskBytes + (k64 ? 8 : 4), data);
        Put(maskBytes + (k64 ? 16 : 8), rowBytes);
        Put(maskBytes + (k64 ? 20 : 12), colBytes);
        Put(maskBytes + (k64 ? 24 : 16), description);
        Put(bytes + (k64 ? 56 : 44), static_cast<const void*>(maskBytes));
    }
    const PixelMapRecord* Map() const { return reinterpret_cast<const PixelMapRecord*>(bytes); }
};

struct MemoryCanvas {
    MemoryCanvas() {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, 32, 32);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
    }
    ~MemoryCanvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// The host reads the map at the offsets editors use: the source rectangle in the map's own
// coordinates (bounds need not start at 0, 0), interleaved or planar samples, grey maps,
// and a transparency mask drawn over the checkerboard. Maps it cannot draw are refused.
TEST(HostSuites, DisplayPixelsReadsThePixelMapAsEditorsDo) {
    FilterRun run;
    MemoryCanvas canvas;
    // 3 x 2 pixels of interleaved RGB in rows of 12 bytes; the map covers rows 10..12 and
    // columns 20..23 of its picture; draw its last 2 x 2 at (5, 7).
    uint8_t pixels[24] = {};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* at = pixels + y * 12 + x * 3;
            at[0] = uint8_t(40 * x + 10), at[1] = uint8_t(100 * y + 5), at[2] = 200;
        }
    const RawPixelMap interleaved(1, {10, 20, 12, 23}, 3, 12, 3, 1, pixels);
    PixelMapRect area = {10, 21, 12, 23};
    ASSERT_EQ(run.r.displayPixels(interleaved.Map(), &area, 7, 5, canvas.dc), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 1; x < 3; ++x)
            EXPECT_EQ(GetPixel(canvas.dc, 5 + x - 1, 7 + y), RGB(40 * x + 10, 100 * y + 5, 200))
                << x << "," << y;
    ASSERT_EQ(run.host.log.displays.size(), 1u);
    const DisplayCall& call = run.host.log.displays[0];
    EXPECT_EQ(call.dstRow, 7);
    EXPECT_EQ(call.bounds.left, 20);
    EXPECT_EQ(call.imageMode, 3);
    EXPECT_EQ(call.colBytes, 3);
    EXPECT_TRUE(call.hadContext);
    EXPECT_FALSE(call.hadMask);

    // Planar: each plane a row of 3 bytes after the other.
    const uint8_t planar[9] = {1, 2, 3, 101, 102, 103, 201, 202, 203};
    const RawPixelMap planes(0, {0, 0, 1, 3}, 3, 9, 1, 3, planar);
    area = {0, 0, 1, 3};
    ASSERT_EQ(run.r.displayPixels(planes.Map(), &area, 0, 0, canvas.dc), 0);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), RGB(3, 103, 203));

    const uint8_t grey[2] = {30, 220};
    const RawPixelMap greyMap(1, {0, 0, 1, 2}, 1, 2, 1, 1, grey);
    area = {0, 0, 1, 2};
    ASSERT_EQ(run.r.displayPixels(greyMap.Map(), &area, 20, 20, canvas.dc), 0);
    EXPECT_EQ(GetPixel(canvas.dc, 21, 20), RGB(220, 220, 220));

    // RGBA: an opaque and a clear pixel; the clear one shows the checkerboard's light square.
    const uint8_t rgba[8] = {0, 0, 255, 255, 0, 0, 255, 0};
    RawPixelMap masked(1, {0, 0, 1, 2}, 3, 8, 4, 1, rgba);
    masked.SetMask(rgba + 3, 8, 4, 0);
    area = {0, 0, 1, 2};
    ASSERT_EQ(run.r.displayPixels(masked.Map(), &area, 24, 0, canvas.dc), 0);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 24), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 24), RGB(255, 255, 255));
    EXPECT_TRUE(run.host.log.displays.back().hadMask);

    // CMYK comes with inverted planes (255 no ink): full cyan, then no ink at all; Lab with
    // a and b around 128: black, then white.
    const uint8_t cmyk[8] = {0, 255, 255, 255, 255, 255, 255, 255};
    const RawPixelMap cmykMap(1, {0, 0, 1, 2}, 4, 8, 4, 1, cmyk);
    area = {0, 0, 1, 2};
    ASSERT_EQ(run.r.displayPixels(cmykMap.Map(), &area, 26, 0, canvas.dc), 0);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 26), RGB(0, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 26), RGB(255, 255, 255));
    const uint8_t lab[6] = {0, 128, 128, 255, 128, 128};
    const RawPixelMap labMap(1, {0, 0, 1, 2}, 9, 6, 3, 1, lab);
    ASSERT_EQ(run.r.displayPixels(labMap.Map(), &area, 28, 0, canvas.dc), 0);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 28), RGB(0, 0, 0));
    const COLORREF white = GetPixel(canvas.dc, 1, 28);
    EXPECT_GE(GetRValue(white), 250);
    EXPECT_GE(GetGValue(white), 250);
    EXPECT_GE(GetBValue(white), 250);

    struct Refused {
        const char* name;
        RawPixelMap map;
        PixelMapRect area;
        OSErr result;
    };
    const Refused refused[] = {
        {"area beyond the bounds",
         RawPixelMap(1, {10, 20, 12, 23}, 3, 12, 3, 1, pixels),
         {0, 0, 2, 3},
         HOST_BAD_PARAMETERS},
        {"a 16-bit mode",
         RawPixelMap(1, {0, 0, 2, 3}, 11, 12, 3, 1, pixels),
         {0, 0, 2, 3},
         HOST_BAD_MODE},
        {"no pixels",
         RawPixelMap(1, {0, 0, 2, 3}, 3, 12, 3, 1, nullptr),
         {0, 0, 2, 3},
         HOST_BAD_PARAMETERS},
        {"an unknown version",
         RawPixelMap(7, {0, 0, 2, 3}, 3, 12, 3, 1, pixels),
         {0, 0, 2, 3},
         HOST_BAD_PARAMETERS},
    };
    for (const Refused& c : refused)
        EXPECT_EQ(run.r.displayPixels(c.map.Map(), &c.area, 0, 0, canvas.dc), c.result) << c.name;
}

TEST(HostSuites, BuffersStayWithinTheBudgetAndHandlesResize) {
    FilterRun run;
    run.host.options.bufferSpace = 1000;
    const BufferProcs* buffers = run.r.bufferProcs;
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(buffers->allocateProc(600, &first), 0);
    EXPECT_EQ(buffers->spaceProc(), 400);
    EXPECT_EQ(buffers->allocateProc(600, &second), HOST_OUT_OF_MEMORY);
    EXPECT_EQ(second, nullptr);
    buffers->freeProc(first);
    EXPECT_EQ(buffers->allocateProc(600, &second), 0);
    buffers->freeProc(second);
    EXPECT_EQ(run.host.log.buffersLive, 0);

    const HandleProcs* handles = run.r.handleProcs;
    HostHandle handle = handles->newProc(4);
    memcpy(handles->lockProc(handle, 0), "abcd", 4);
    EXPECT_EQ(handles->setSizeProc(handle, 10), HOST_OUT_OF_MEMORY);  // locked blocks stay put
    handles->unlockProc(handle);
    ASSERT_EQ(handles->setSizeProc(handle, 10), 0);
    EXPECT_EQ(handles->getSizeProc(handle), 10);
    const char* data = static_cast<const char*>(handles->lockProc(handle, 0));
    EXPECT_EQ(std::string(data, 10), std::string("abcd\0\0\0\0\0\0", 10));
    handles->unlockProc(handle);
    run.host.options.handleSizeZero = true;
    EXPECT_EQ(handles->getSizeProc(handle), 0);
    handles->disposeProc(handle);
    EXPECT_EQ(run.host.log.handlesLive, 0);
    // A handle the host never made is refused and noted, never freed.
    int notMine = 0;
    handles->disposeProc(&notMine);
    EXPECT_EQ(handles->getSizeProc(&notMine), 0);
    EXPECT_FALSE(run.host.log.notes.empty());
}
}  // namespace
