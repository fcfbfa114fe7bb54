// The host's display routine: draws the pixel map the plug-in hands it, read through this
// host's own description of the map, never through the plug-in's headers, so that a plug-in
// that misdescribes its pixels fails here as it would in an editor.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/testhost/host_internal.h"

using namespace testhost;

namespace {
constexpr int32_t kHighestMapVersion = 2;
// Transparent parts are drawn over a checkerboard of these squares, as editors show them.
constexpr int32_t kCheckerSquare = 8;
constexpr uint32_t kCheckerLight = 0xFFFFFF, kCheckerDark = 0xCCCCCC;

// Planes of the 8-bit modes a host draws; 0 for the modes it cannot.
int32_t MapPlanes(int32_t imageMode) {
    switch (imageMode) {
        case IMAGE_MODE_GRAY:
            return 1;
        case IMAGE_MODE_RGB:
        case IMAGE_MODE_LAB:
            return 3;
        case IMAGE_MODE_CMYK:
            return 4;
        default:
            return 0;
    }
}

uint32_t Clamp8(double value) {
    return uint32_t(std::clamp(std::lround(value), 0l, 255l));
}

// Lab as 8-bit samples (L 0..255 for 0..100, a and b 128 for 0) to sRGB under D65: enough to
// see the picture, not a colour-managed conversion.
uint32_t LabToScreen(uint32_t l8, uint32_t a8, uint32_t b8) {
    const double l = l8 * 100.0 / 255, a = double(a8) - 128, b = double(b8) - 128;
    const double fy = (l + 16) / 116, fx = fy + a / 500, fz = fy - b / 200;
    const auto inverse = [](double f) {
        return f > 6.0 / 29 ? f * f * f : (f - 4.0 / 29) * 108.0 / 841;
    };
    const double x = 0.9505 * inverse(fx), y = inverse(fy), z = 1.089 * inverse(fz);
    const auto gamma = [](double c) {
        c = std::clamp(c, 0.0, 1.0);
        return 255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
    };
    const double r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
    const double g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
    const double bl = 0.0557 * x - 0.2040 * y + 1.0570 * z;
    return Clamp8(gamma(r)) << 16 | Clamp8(gamma(g)) << 8 | Clamp8(gamma(bl));
}

// One pixel of the map as a 0xRRGGBB screen colour.
uint32_t ScreenColour(const uint8_t* sample, int32_t planeBytes, int32_t imageMode) {
    const uint32_t first = sample[0];
    if (imageMode == IMAGE_MODE_GRAY) return first << 16 | first << 8 | first;
    const uint32_t second = sample[planeBytes], third = sample[2 * planeBytes];
    if (imageMode == IMAGE_MODE_LAB) return LabToScreen(first, second, third);
    if (imageMode == IMAGE_MODE_CMYK) {
        // The planes come inverted, as hosts keep them: 255 is no ink. Black darkens each.
        const uint32_t black = sample[3 * planeBytes];
        return (first * black + 127) / 255 << 16 | (second * black + 127) / 255 << 8 |
               (third * black + 127) / 255;
    }
    return first << 16 | second << 8 | third;
}

bool Inside(const PixelMapRect& inner, const PixelMapRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// What is wrong with a map this host cannot draw; empty when it can.
std::string MapFault(const PixelMapRecord& map, const PixelMapRect& area) {
    if (map.version < 0 || map.version > kHighestMapVersion)
        return "pixel map version " + std::to_string(map.version);
    if (MapPlanes(map.imageMode) == 0)
        return "pixel map image mode " + std::to_string(map.imageMode);
    if (!map.baseAddr) return "pixel map without pixels";
    if (map.planeBytes < 0 || map.colBytes < 0) return "pixel map with negative strides";
    if (!Inside(area, map.bounds)) return "source rectangle beyond the pixel map's bounds";
    if (map.version >= 1 && map.masks) {
        if (!map.masks->maskData) return "pixel mask without data";
        if (map.masks->maskDescription != PIXEL_MASK_SIMPLE)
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

OSErr TESTHOST_CALL DisplayPixels(const PixelMapRecord* map, const PixelMapRect* area,
                                  int32_t dstRow, int32_t dstCol, void* platformContext) {
    HostSession* session = gHostSession;
    if (!session) return HOST_BAD_PARAMETERS;
    HostMaybeFault(*session, CALLBACK_DISPLAY_PIXELS, ++session->displayCalls);
    if (!map || !area) return HOST_BAD_PARAMETERS;
    const PixelMapMask* mask = map->version >= 1 ? map->masks : nullptr;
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
        return MapPlanes(map->imageMode) == 0 ? OSErr(HOST_BAD_MODE) : OSErr(HOST_BAD_PARAMETERS);
    }
    const int32_t width = area->right - area->left, height = area->bottom - area->top;
    if (!platformContext || width <= 0 || height <= 0) return 0;
    // Drawn as a top-down 32-bit DIB. An editor draws its previews as fast as it can, and the
    // plug-in's preview is timed through this routine: the picture's memory is kept from one
    // call to the next (the host calls from one thread).
    static thread_local std::vector<uint32_t> pixels;
    pixels.resize(size_t(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        const int64_t row = area->top + y - map->bounds.top;
        uint32_t* out = pixels.data() + size_t(y) * width;
        const uint8_t* sample = map->baseAddr + row * map->rowBytes +
                                int64_t(area->left - map->bounds.left) * map->colBytes;
        const uint8_t* opacity = mask ? mask->maskData + row * mask->rowBytes +
                                            int64_t(area->left - map->bounds.left) * mask->colBytes
                                      : nullptr;
        for (int32_t x = 0; x < width; ++x, sample += map->colBytes) {
            out[x] = ScreenColour(sample, map->planeBytes, map->imageMode);
            if (!opacity) continue;
            const bool light = ((dstCol + x) / kCheckerSquare + (dstRow + y) / kCheckerSquare) % 2;
            out[x] = Blend(out[x], light ? kCheckerLight : kCheckerDark,
                           opacity[int64_t(x) * mask->colBytes]);
        }
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(static_cast<HDC>(platformContext), dstCol, dstRow, DWORD(width),
                      DWORD(height), 0, 0, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    return 0;
}
}  // namespace

void HostInstallDisplayPixels(HostSession& session) {
    session.record.displayPixels = session.options.noDisplayPixels ? nullptr : DisplayPixels;
}
