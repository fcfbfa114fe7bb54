// The host's display routine: draws the pixel map the plug-in hands it, read through this
// host's own description of the map, never through the plug-in's headers, so that a plug-in
// that misdescribes its pixels fails here as it would in an editor.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dialog/bitmap_info.h"
#include "tools/testhost/host_internal.h"

namespace {
// The map as editors read it: natural alignment on both architectures.
struct MapRect {
    int32_t top, left, bottom, right;
};
struct MapMask {
    const MapMask* next;
    const uint8_t* maskData;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t maskDescription;
};
struct PixelMapRecord {
    int32_t version;
    MapRect bounds;
    int32_t imageMode;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    const uint8_t* baseAddr;
    const void* mat;       // read from version 1 on
    const MapMask* masks;  // read from version 1 on
    int32_t maskPhaseRow, maskPhaseCol;
};
#if defined(_WIN64)
static_assert(offsetof(PixelMapRecord, bounds) == 4 && offsetof(PixelMapRecord, imageMode) == 20);
static_assert(offsetof(PixelMapRecord, rowBytes) == 24 && offsetof(PixelMapRecord, colBytes) == 28);
static_assert(offsetof(PixelMapRecord, planeBytes) == 32);
static_assert(offsetof(PixelMapRecord, baseAddr) == 40 && offsetof(PixelMapRecord, mat) == 48);
static_assert(offsetof(PixelMapRecord, masks) == 56);
static_assert(offsetof(PixelMapRecord, maskPhaseRow) == 64);
static_assert(offsetof(PixelMapRecord, maskPhaseCol) == 68 && sizeof(PixelMapRecord) == 72);
static_assert(offsetof(MapMask, maskData) == 8 && offsetof(MapMask, rowBytes) == 16);
static_assert(offsetof(MapMask, colBytes) == 20 && offsetof(MapMask, maskDescription) == 24);
static_assert(sizeof(MapMask) == 32);
#else
static_assert(offsetof(PixelMapRecord, bounds) == 4 && offsetof(PixelMapRecord, imageMode) == 20);
static_assert(offsetof(PixelMapRecord, rowBytes) == 24 && offsetof(PixelMapRecord, colBytes) == 28);
static_assert(offsetof(PixelMapRecord, planeBytes) == 32);
static_assert(offsetof(PixelMapRecord, baseAddr) == 36 && offsetof(PixelMapRecord, mat) == 40);
static_assert(offsetof(PixelMapRecord, masks) == 44);
static_assert(offsetof(PixelMapRecord, maskPhaseRow) == 48);
static_assert(offsetof(PixelMapRecord, maskPhaseCol) == 52 && sizeof(PixelMapRecord) == 56);
static_assert(offsetof(MapMask, maskData) == 4 && offsetof(MapMask, rowBytes) == 8);
static_assert(offsetof(MapMask, colBytes) == 12 && offsetof(MapMask, maskDescription) == 16);
static_assert(sizeof(MapMask) == 20);
#endif
static_assert(sizeof(MapRect) == 16);

constexpr int32_t kMapModeGray = 1;
constexpr int32_t kMapModeRgb = 3;
constexpr int32_t kMaskSimple = 0;
constexpr int32_t kHighestMapVersion = 2;
// Transparent parts are drawn over a checkerboard of these squares, as editors show them.
constexpr int32_t kCheckerSquare = 8;
constexpr uint32_t kCheckerLight = 0xFFFFFF, kCheckerDark = 0xCCCCCC;

bool Inside(const MapRect& inner, const MapRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// What is wrong with a map this host cannot draw; empty when it can.
std::string MapFault(const PixelMapRecord& map, const MapRect& area) {
    if (map.version < 0 || map.version > kHighestMapVersion)
        return "pixel map version " + std::to_string(map.version);
    if (map.imageMode != kMapModeGray && map.imageMode != kMapModeRgb)
        return "pixel map image mode " + std::to_string(map.imageMode);
    if (!map.baseAddr) return "pixel map without pixels";
    if (map.planeBytes < 0 || map.colBytes < 0) return "pixel map with negative strides";
    if (!Inside(area, map.bounds)) return "source rectangle beyond the pixel map's bounds";
    if (map.version >= 1 && map.masks) {
        if (!map.masks->maskData) return "pixel mask without data";
        if (map.masks->maskDescription != kMaskSimple)
            return "pixel mask description " + std::to_string(map.masks->maskDescription);
    }
    return "";
}

uint32_t Blend(uint32_t over, uint32_t under, uint32_t alpha) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
        out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

OSErr HOSTAPI DisplayPixels(const PixelMapRecord* map, const MapRect* area, int32_t dstRow,
                            int32_t dstCol, void* platformContext) {
    HostSession* session = gHostSession;
    if (!session) return HOST_BAD_PARAMETERS;
    HostMaybeFault(*session, CALLBACK_DISPLAY_PIXELS, ++session->displayCalls);
    if (!map || !area) return HOST_BAD_PARAMETERS;
    const MapMask* mask = map->version >= 1 ? map->masks : nullptr;
    session->log.displays.push_back(
        {{area->top, area->left, area->bottom, area->right},
         {map->bounds.top, map->bounds.left, map->bounds.bottom, map->bounds.right},
         dstRow,
         dstCol,
         map->version,
         map->imageMode,
         map->colBytes,
         map->planeBytes,
         mask != nullptr,
         platformContext != nullptr});
    const std::string fault = MapFault(*map, *area);
    if (!fault.empty()) {
        HostNote(*session, "displayPixels refused: " + fault);
        return map->imageMode != kMapModeGray && map->imageMode != kMapModeRgb
                   ? OSErr(HOST_BAD_MODE)
                   : OSErr(HOST_BAD_PARAMETERS);
    }
    const int32_t width = area->right - area->left, height = area->bottom - area->top;
    if (!platformContext || width <= 0 || height <= 0) return 0;
    // Drawn as a top-down 32-bit DIB. An editor draws its previews as fast as it can, and the
    // plug-in's preview is timed through this routine: the picture's memory is kept from one
    // call to the next (the host calls from one thread).
    static thread_local std::vector<uint32_t> pixels;
    pixels.resize(size_t(width) * height);
    const bool grey = map->imageMode == kMapModeGray;
    for (int32_t y = 0; y < height; ++y) {
        const int64_t row = area->top + y - map->bounds.top;
        uint32_t* out = pixels.data() + size_t(y) * width;
        const uint8_t* sample = map->baseAddr + row * map->rowBytes +
                                int64_t(area->left - map->bounds.left) * map->colBytes;
        const uint8_t* opacity = mask ? mask->maskData + row * mask->rowBytes +
                                            int64_t(area->left - map->bounds.left) * mask->colBytes
                                      : nullptr;
        for (int32_t x = 0; x < width; ++x, sample += map->colBytes) {
            const uint32_t r = sample[0];
            const uint32_t g = grey ? r : sample[map->planeBytes];
            const uint32_t b = grey ? r : sample[2 * map->planeBytes];
            out[x] = r << 16 | g << 8 | b;
            if (!opacity) continue;
            const bool light = ((dstCol + x) / kCheckerSquare + (dstRow + y) / kCheckerSquare) % 2;
            out[x] = Blend(out[x], light ? kCheckerLight : kCheckerDark,
                           opacity[int64_t(x) * mask->colBytes]);
        }
    }
    const BITMAPINFO info = TopDownBitmapInfo32(width, height);
    SetDIBitsToDevice(static_cast<HDC>(platformContext), dstCol, dstRow, DWORD(width),
                      DWORD(height), 0, 0, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    return 0;
}
}  // namespace

void HostInstallDisplayPixels(HostSession& session) {
    // The record's type for the routine comes from the plug-in's headers; this host's routine
    // has its own, which the call shares at the machine level.
    session.record.displayPixels = session.options.noDisplayPixels
                                       ? nullptr
                                       : reinterpret_cast<DisplayPixelsProc>(DisplayPixels);
}
