// The host's callbacks: abort and progress, the buffer, handle and property suites and the
// colour services. Each one logs what the plug-in asked.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tools/testhost/host_internal.h"
#include "tools/testhost/raise_fault.h"

using namespace testhost;

namespace {
// Implements the callbacks the host hands a plug-in through the filter record: abort and progress,
// buffer, handle and property suites, and colour services. None of them takes a session argument,
// so each reads gHostSession and returns a failure or neutral value when it is null. Each logs
// what was asked, and abort, progress and property calls can raise a configured fault on a chosen
// call number through HostMaybeFault. HostInstallCallbacks fills the record and the suite tables,
// and options can withhold each of them by leaving its pointer null. Handles are heap records
// tracked in session.handles, so unknown pointers are looked up rather than dereferenced.
// kHandleTag is written into each new record and zeroed before the record is deleted.
constexpr uint32_t kHandleTag = 0x48545348;  // "HSTH"
constexpr OSErr kPropertyUndefined = -30901;
constexpr OSErr kBadColorRequest = -30900;
constexpr OSErr kWrongSignature = -30902;

// --- Faults raised on purpose ------------------------------------------------------------

__attribute__((noinline)) void RaiseFault(HostFault fault) {
    // Maps the configured fault kind to its raising helper. A value outside these four does
    // nothing.
    switch (fault) {
        case HOST_FAULT_DIVIDE_BY_ZERO:
            RaiseDivideByZero();
            break;
        case HOST_FAULT_ACCESS_VIOLATION:
            RaiseAccessViolation();
            break;
        case HOST_FAULT_BREAKPOINT:
            RaiseBreakpoint();
            break;
        case HOST_FAULT_STACK_OVERFLOW:
            RaiseStackOverflow();
            break;
    }
}

// --- Abort and progress ----------------------------------------------------------------

HostBoolean TESTHOST_CALL AbortCallback() {
    HostSession* session = gHostSession;
    if (!session) return 0;
    // With abortAfterCalls 2, calls 1 and 2 return false and call 3 returns true. A limit of 0
    // aborts on the first call, and a negative limit never aborts.
    const int32_t calls = ++session->log.abortCalls;
    HostMaybeFault(*session, CALLBACK_ABORT, calls);
    const int32_t limit = session->options.abortAfterCalls;
    return limit >= 0 && calls > limit;
}

void TESTHOST_CALL ProgressCallback(int32_t done, int32_t total) {
    HostSession* session = gHostSession;
    if (!session) return;
    // The fault trigger counts progressCalls, which is reset per run, while every done/total pair
    // is kept in the log.
    HostMaybeFault(*session, CALLBACK_PROGRESS, ++session->progressCalls);
    session->log.progress.emplace_back(done, total);
}

// --- Buffer suite ---------------------------------------------------------------------------

int64_t BufferBytesInUse(const HostSession& session) {
    // Sums the stored bytes. A zero-size request is stored as 1 byte, so it counts as 1.
    int64_t total = 0;
    for (const auto& entry : session.buffers) total += int64_t(entry.second.bytes.size());
    return total;
}

// bufferId is nulled first, so every failure after the null check leaves the caller with null.
OSErr TESTHOST_CALL AllocateBuffer(int32_t size, void** bufferId) {
    HostSession* session = gHostSession;
    if (!bufferId) return HOST_BAD_PARAMETERS;
    *bufferId = nullptr;
    if (!session || size < 0) return HOST_BAD_PARAMETERS;
    // With bufferSpace 1000 and 600 bytes in use, a request for 500 fails with out of memory.
    if (BufferBytesInUse(*session) + size > session->options.bufferSpace) return HOST_OUT_OF_MEMORY;
    // Ids are opaque map keys, never addresses. The static counter steps by 16 before use, so the
    // first id is 0x1010. It is shared by all sessions and never reset, so ids are not reused
    // within a process.
    static uintptr_t nextId = 0x1000;
    void* id = reinterpret_cast<void*>(nextId += 0x10);
    session->buffers[id].bytes.assign(size_t(size ? size : 1), 0);
    ++session->log.buffersAllocated;
    ++session->log.buffersLive;
    *bufferId = id;
    return 0;
}

HostBuffer* FindBuffer(void* bufferId) {
    HostSession* session = gHostSession;
    if (!session) return nullptr;
    auto found = session->buffers.find(bufferId);
    // An unknown id is noted and yields null, so callers can ignore it without crashing.
    if (found == session->buffers.end()) {
        HostNote(*session, "the plug-in used a buffer the host never gave it");
        return nullptr;
    }
    return &found->second;
}

void* TESTHOST_CALL LockBuffer(void* bufferId, HostBoolean) {
    HostBuffer* buffer = FindBuffer(bufferId);
    if (!buffer) return nullptr;
    // The lock count is tracked only for bookkeeping, and the second argument is ignored. The
    // bytes stay at a fixed address until the buffer is freed.
    ++buffer->lockCount;
    return buffer->bytes.data();
}

void TESTHOST_CALL UnlockBuffer(void* bufferId) {
    if (HostBuffer* buffer = FindBuffer(bufferId))
        if (buffer->lockCount > 0) --buffer->lockCount;
}

void TESTHOST_CALL FreeBuffer(void* bufferId) {
    if (!FindBuffer(bufferId)) return;
    // The buffer is erased whatever its lock count.
    gHostSession->buffers.erase(bufferId);
    --gHostSession->log.buffersLive;
}

int32_t TESTHOST_CALL BufferSpace() {
    HostSession* session = gHostSession;
    if (!session) return 0;
    int64_t left = session->options.bufferSpace - BufferBytesInUse(*session);
    // Reports the remaining budget, clamped at 0 if the budget was lowered below current use.
    return int32_t(left < 0 ? 0 : left);
}

// --- Handle suite ---------------------------------------------------------------------------

HostHandleRecord* CheckedHandle(HostHandle handle, const char* what) {
    HostSession* session = gHostSession;
    if (!session) return nullptr;
    HostHandleRecord* record = HostHandleLookup(*session, handle);
    // A null handle yields null without a note. Only unknown non-null handles are reported, using
    // the given verb.
    if (!record && handle)
        HostNote(*session, std::string(what) + " of a handle the host never made");
    return record;
}

HostHandle TESTHOST_CALL NewHandle(int32_t size) {
    // A negative size, or no session, yields a null handle.
    return gHostSession && size >= 0 ? HostNewHandle(*gHostSession, size) : nullptr;
}

void TESTHOST_CALL DisposeHandle(HostHandle handle) {
    if (CheckedHandle(handle, "dispose")) HostDisposeHandleRecord(*gHostSession, handle);
}

int32_t TESTHOST_CALL GetHandleSize(HostHandle handle) {
    HostHandleRecord* record = CheckedHandle(handle, "size");
    // The handleSizeZero option makes every valid handle report size 0.
    if (!record || gHostSession->options.handleSizeZero) return 0;
    return record->size;
}

OSErr TESTHOST_CALL SetHandleSize(HostHandle handle, int32_t newSize) {
    HostHandleRecord* record = CheckedHandle(handle, "resize");
    if (!record) return HOST_MISSING_HANDLE;
    if (newSize < 0) return HOST_BAD_PARAMETERS;
    // Locked blocks are refused, because realloc could move data the plug-in still points at.
    if (record->lockCount > 0) return HOST_OUT_OF_MEMORY;  // a locked block cannot move
    // At least one byte is allocated, so a size of 0 still keeps a live block. On failure the old
    // block is left as it was.
    char* data = static_cast<char*>(realloc(record->data, size_t(newSize ? newSize : 1)));
    if (!data) return HOST_OUT_OF_MEMORY;
    // New bytes are zeroed: growing from 4 to 10 clears bytes 4..9.
    if (newSize > record->size) memset(data + record->size, 0, size_t(newSize - record->size));
    record->data = data;
    record->size = newSize;
    return 0;
}

void* TESTHOST_CALL LockHandle(HostHandle handle, HostBoolean) {
    HostHandleRecord* record = CheckedHandle(handle, "lock");
    if (!record) return nullptr;
    ++record->lockCount;
    // The returned pointer stays valid until the handle is resized or disposed.
    return record->data;
}

void TESTHOST_CALL UnlockHandle(HostHandle handle) {
    HostHandleRecord* record = CheckedHandle(handle, "unlock");
    if (record && record->lockCount > 0) --record->lockCount;
}

// There is nothing to reclaim, so this accepts any amount and does nothing.
void TESTHOST_CALL RecoverSpace(int32_t) {}

// --- Properties --------------------------------------------------------------------------------

OSErr AnswerProperty(bool viaSuite, OSType signature, OSType key, int32_t index, intptr_t* simple,
                     HostHandle* complex) {
    HostSession* session = gHostSession;
    if (!session) return kPropertyUndefined;
    // Both entry points share one call counter for fault triggering.
    HostMaybeFault(*session, CALLBACK_PROPERTY, ++session->propertyCalls);
    OSErr result = 0;
    if (session->options.propertyAnswersEmpty) {
        result = 0;
    } else if (signature != FourCC("8BIM")) {
        result = kWrongSignature;
    } else if (key == FourCC("titl")) {
        const std::string& title = session->options.documentTitle;
        if (!complex) {
            result = HOST_BAD_PARAMETERS;
        } else {
            *complex = HostNewHandle(*session, int32_t(title.size()));
            memcpy(static_cast<HostHandleRecord*>(*complex)->data, title.data(), title.size());
        }
    } else if (key == FourCC("plip")) {
        // A null simple pointer is tolerated; the call still succeeds and is logged.
        if (simple) *simple = session->options.playInProgress ? 1 : 0;
    } else {
        auto found = session->options.simpleProperties.find(key);
        if (found == session->options.simpleProperties.end())
            result = kPropertyUndefined;
        else if (simple)
            *simple = found->second;
    }
    session->log.properties.push_back({signature, key, index, result, viaSuite});
    return result;
}

OSErr TESTHOST_CALL GetPropertyFromSuite(OSType signature, OSType key, int32_t index,
                                         intptr_t* simple, HostHandle* complex) {
    return AnswerProperty(true, signature, key, index, simple, complex);
}

// The filter record's older property callback.
OSErr TESTHOST_CALL GetPropertyFromRecord(OSType signature, OSType key, int32_t index,
                                          intptr_t* simple, HostHandle* complex) {
    return AnswerProperty(false, signature, key, index, simple, complex);
}

OSErr TESTHOST_CALL SetProperty(OSType signature, OSType key, int32_t index, intptr_t simple,
                                HostHandle) {
    // SetProperty writes into options.simpleProperties, so later get calls return the value, and
    // it persists across runs. The complex argument is ignored.
    HostSession* session = gHostSession;
    if (!session) return kPropertyUndefined;
    OSErr result = signature == FourCC("8BIM") ? 0 : kWrongSignature;
    if (result == 0) session->options.simpleProperties[key] = simple;
    session->log.properties.push_back({signature, key, index, result, true});
    return result;
}

// --- Colour services
// ------------------------------------------------------------------------------ Components: RGB,
// CMYK (ink) and grey 0..255; HSB and HSL hue 0..359 with the others 0..255; Lab L 0..255 for
// 0..100 with a and b -128..127; XYZ 0..255 for 0..1 (D65 white, sRGB).

struct Rgb {
    double r, g, b;  // 0..1
};

double Clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
int16_t Round16(double v) {
    return int16_t(std::lround(v));
}

// These are the sRGB transfer curves, with the linear segment below the thresholds.
double SrgbToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}
double LinearToSrgb(double c) {
    return c <= 0.0031308 ? c * 12.92 : 1.055 * pow(c, 1 / 2.4) - 0.055;
}

// The D65 reference white, with Y = 1.
const double kWhite[3] = {0.95047, 1.0, 1.08883};
// The Lab companding function and its inverse, using epsilon 216/24389 and kappa 24389/27.
double LabF(double t) {
    return t > 216.0 / 24389 ? cbrt(t) : (24389.0 / 27 * t + 16) / 116;
}
double LabFInverse(double f) {
    return f * f * f > 216.0 / 24389 ? f * f * f : (116 * f - 16) / (24389.0 / 27);
}

// The linear sRGB to XYZ matrix for D65.
void RgbToXyz(const Rgb& c, double xyz[3]) {
    double r = SrgbToLinear(c.r), g = SrgbToLinear(c.g), b = SrgbToLinear(c.b);
    xyz[0] = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    xyz[1] = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    xyz[2] = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
}

Rgb XyzToRgb(const double xyz[3]) {
    double r = 3.2404542 * xyz[0] - 1.5371385 * xyz[1] - 0.4985314 * xyz[2];
    double g = -0.9692660 * xyz[0] + 1.8760108 * xyz[1] + 0.0415560 * xyz[2];
    double b = 0.0556434 * xyz[0] - 0.2040259 * xyz[1] + 1.0572252 * xyz[2];
    // Results outside the gamut are clipped to 0..1 per channel after companding.
    return {Clamp01(LinearToSrgb(r)), Clamp01(LinearToSrgb(g)), Clamp01(LinearToSrgb(b))};
}

// A grey colour (delta 0) gets hue 0. For pure green (0,1,0), max is g and delta is 1, so (0-0)/1
// + 2 = 2, which times 60 gives 120.
double HueOf(const Rgb& c, double max, double delta) {
    if (delta <= 0) return 0;
    double hue = max == c.r   ? fmod((c.g - c.b) / delta, 6.0)
                 : max == c.g ? (c.b - c.r) / delta + 2
                              : (c.r - c.g) / delta + 4;
    hue *= 60;
    return hue < 0 ? hue + 360 : hue;
}

// Picks the colour from the hue's sixtieth sector. Hue 120 with chroma 1 and match 0 gives h=2,
// x=0, and so {0,1,0}.
Rgb FromHueChromaMatch(double hue, double chroma, double match) {
    double h = fmod(hue, 360.0) / 60;
    double x = chroma * (1 - fabs(fmod(h, 2.0) - 1));
    Rgb c = {0, 0, 0};
    if (h < 1)
        c = {chroma, x, 0};
    else if (h < 2)
        c = {x, chroma, 0};
    else if (h < 3)
        c = {0, chroma, x};
    else if (h < 4)
        c = {0, x, chroma};
    else if (h < 5)
        c = {x, 0, chroma};
    else
        c = {chroma, 0, x};
    return {Clamp01(c.r + match), Clamp01(c.g + match), Clamp01(c.b + match)};
}

// Returns false for an unknown space and leaves out unchanged.
bool ToRgb(int16_t space, const int16_t in[4], Rgb* out) {
    switch (space) {
        case COLOR_SPACE_RGB:
            *out = {in[0] / 255.0, in[1] / 255.0, in[2] / 255.0};
            break;
        case COLOR_SPACE_HSB: {
            double v = in[2] / 255.0, chroma = v * in[1] / 255.0;
            *out = FromHueChromaMatch(in[0], chroma, v - chroma);
            break;
        }
        case COLOR_SPACE_HSL: {
            double l = in[2] / 255.0, chroma = (1 - fabs(2 * l - 1)) * in[1] / 255.0;
            *out = FromHueChromaMatch(in[0], chroma, l - chroma / 2);
            break;
        }
        case COLOR_SPACE_CMYK: {
            // CMYK (0,0,0,255) has k=1, so every channel is 0, which is black.
            double k = in[3] / 255.0;
            *out = {(1 - in[0] / 255.0) * (1 - k), (1 - in[1] / 255.0) * (1 - k),
                    (1 - in[2] / 255.0) * (1 - k)};
            break;
        }
        case COLOR_SPACE_GRAY:
            *out = {in[0] / 255.0, in[0] / 255.0, in[0] / 255.0};
            break;
        case COLOR_SPACE_LAB: {
            // L is scaled from 0..255 to 0..100. L=255 with a=b=0 gives fy=1, which yields the
            // white point and roughly (1,1,1).
            double fy = (in[0] * 100.0 / 255 + 16) / 116;
            double xyz[3] = {kWhite[0] * LabFInverse(fy + in[1] / 500.0), LabFInverse(fy),
                             kWhite[2] * LabFInverse(fy - in[2] / 200.0)};
            *out = XyzToRgb(xyz);
            break;
        }
        case COLOR_SPACE_XYZ: {
            double xyz[3] = {in[0] / 255.0, in[1] / 255.0, in[2] / 255.0};
            *out = XyzToRgb(xyz);
            break;
        }
        default:
            return false;
    }
    return true;
}

bool FromRgb(int16_t space, const Rgb& c, int16_t out[4]) {
    const double max = std::max(c.r, std::max(c.g, c.b));
    const double min = std::min(c.r, std::min(c.g, c.b));
    const double delta = max - min;
    // Zeroed for every space; only CMYK fills the fourth component.
    out[3] = 0;
    switch (space) {
        case COLOR_SPACE_RGB:
            out[0] = Round16(c.r * 255), out[1] = Round16(c.g * 255), out[2] = Round16(c.b * 255);
            break;
        case COLOR_SPACE_HSB:
            // The modulo folds a hue like 359.6 that rounds to 360 back to 0.
            out[0] = Round16(HueOf(c, max, delta)) % 360;
            out[1] = Round16(max > 0 ? delta / max * 255 : 0);
            out[2] = Round16(max * 255);
            break;
        case COLOR_SPACE_HSL: {
            double l = (max + min) / 2;
            out[0] = Round16(HueOf(c, max, delta)) % 360;
            out[1] = Round16(delta > 0 ? delta / (1 - fabs(2 * l - 1)) * 255 : 0);
            out[2] = Round16(l * 255);
            break;
        }
        case COLOR_SPACE_CMYK: {
            double k = 1 - max;
            for (int i = 0; i < 3; ++i) {
                double channel = i == 0 ? c.r : i == 1 ? c.g : c.b;
                // Pure black gives k=1, so the inks are forced to 0 rather than dividing by zero,
                // and K becomes 255.
                out[i] = Round16(k < 1 ? (1 - channel - k) / (1 - k) * 255 : 0);
            }
            out[3] = Round16(k * 255);
            break;
        }
        case COLOR_SPACE_GRAY:
            out[0] = Round16((0.299 * c.r + 0.587 * c.g + 0.114 * c.b) * 255);
            out[1] = out[2] = 0;
            break;
        case COLOR_SPACE_LAB: {
            double xyz[3];
            RgbToXyz(c, xyz);
            double fx = LabF(xyz[0] / kWhite[0]), fy = LabF(xyz[1]), fz = LabF(xyz[2] / kWhite[2]);
            // L is scaled back to 0..255: white gives 116*1-16 = 100, which becomes 255.
            out[0] = Round16((116 * fy - 16) * 255 / 100);
            out[1] = Round16(500 * (fx - fy));
            out[2] = Round16(200 * (fy - fz));
            break;
        }
        case COLOR_SPACE_XYZ: {
            double xyz[3];
            RgbToXyz(c, xyz);
            for (int i = 0; i < 3; ++i) out[i] = Round16(xyz[i] * 255);
            break;
        }
        default:
            return false;
    }
    return true;
}

OSErr TESTHOST_CALL ColorServices(ColorServicesInfo* info) {
    HostSession* session = gHostSession;
    if (!session || !info) return kBadColorRequest;
    // Records the request before it is handled, so refused calls are logged too.
    ColorRequest request = {info->selector, info->sourceSpace, info->resultSpace, {}, {}, 0};
    memcpy(request.componentsIn, info->colorComponents, sizeof request.componentsIn);
    OSErr result = 0;
    // A caller whose structure is smaller than the host's is refused before any field past the
    // header is used.
    if (info->infoSize < int32_t(sizeof(ColorServicesInfo))) {
        result = kBadColorRequest;
    } else if (info->selector == COLOR_SERVICES_CHOOSE_COLOR) {
        if (const uint8_t* prompt = info->selectorParameter.pickerPrompt)
            request.prompt.assign(reinterpret_cast<const char*>(prompt) + 1, prompt[0]);
        if (session->options.pickerCancels) {
            result = HOST_USER_CANCELLED;
        } else {
            const HostRGBColor& chosen = session->options.pickerColor;
            Rgb rgb = {chosen.red / 65535.0, chosen.green / 65535.0, chosen.blue / 65535.0};
            // A result space of "chosen" resolves to RGB, and the space actually used is written
            // back for the caller.
            int16_t space = info->resultSpace == COLOR_SPACE_CHOSEN ? int16_t(COLOR_SPACE_RGB)
                                                                    : info->resultSpace;
            if (!FromRgb(space, rgb, info->colorComponents)) result = kBadColorRequest;
            info->resultSpace = space;
        }
    } else if (info->selector == COLOR_SERVICES_CONVERT_COLOR) {
        Rgb rgb;
        if (!ToRgb(info->sourceSpace, info->colorComponents, &rgb) ||
            !FromRgb(info->resultSpace, rgb, info->colorComponents))
            result = kBadColorRequest;
        // Gamut information is never supplied for conversions.
        info->resultGamutInfoValid = 0;
    } else {
        result = kBadColorRequest;
    }
    request.result = result;
    session->log.colors.push_back(request);
    return result;
}

}  // namespace

std::string HostFourCCText(OSType code) {
    std::string text(4, ' ');
    // Takes the most significant byte first, so each code reads in its stored order.
    for (int i = 0; i < 4; ++i) text[i] = char(code >> (24 - 8 * i));
    return text;
}

void HostMaybeFault(HostSession& session, HostCallback where, int32_t callNumber) {
    const CallbackFault& fault = session.options.callbackFault;
    // Fires only when both the callback and the call number match. onCall 3 fires on the third
    // call of that callback.
    if (fault.where == where && fault.onCall == callNumber) RaiseFault(fault.fault);
}

HostHandle HostNewHandle(HostSession& session, int32_t size) {
    // The block is zeroed and at least one byte long. It is registered in handles so
    // HostHandleLookup can recognise it.
    auto* record = new HostHandleRecord{nullptr, size, kHandleTag, 0};
    record->data = static_cast<char*>(calloc(1, size_t(size > 0 ? size : 1)));
    session.handles[record] = true;
    ++session.log.handlesAllocated;
    ++session.log.handlesLive;
    return record;
}

HostHandleRecord* HostHandleLookup(HostSession& session, HostHandle handle) {
    auto* record = static_cast<HostHandleRecord*>(handle);
    // Membership is checked before any cast pointer is used, so stray pointers are rejected
    // without being read.
    return session.handles.count(record) ? record : nullptr;
}

void HostDisposeHandleRecord(HostSession& session, HostHandle handle) {
    HostHandleRecord* record = HostHandleLookup(session, handle);
    if (!record) return;
    session.handles.erase(record);
    --session.log.handlesLive;
    free(record->data);
    // The tag is cleared before delete, and the handle has already left the map, so later lookups
    // reject it.
    record->tag = 0;
    delete record;
}

void HostReleaseBuffersAndHandles(HostSession& session) {
    session.buffers.clear();
    // Handles are disposed one at a time, so handlesLive and the tags are updated for each.
    while (!session.handles.empty())
        HostDisposeHandleRecord(session, session.handles.begin()->first);
}

void HostInstallCallbacks(HostSession& session) {
    const HostOptions& options = session.options;
    FilterRecord& r = session.record;
    // HostBeginRun calls this after wiping the record. Each callback can be withheld individually
    // by its option.
    r.abortProc = options.noAbortProc ? nullptr : AbortCallback;
    r.progressProc = options.noProgressProc ? nullptr : ProgressCallback;
    r.advanceState = options.noAdvanceState ? nullptr : HostAdvanceStateProc;
    HostInstallDisplayPixels(session);
    r.colorServices = options.noColorServices ? nullptr : ColorServices;
    r.getPropertyObsolete = options.noObsoleteGetProperty ? nullptr : GetPropertyFromRecord;

    // The suite tables live in the session, so the record's pointers to them stay valid for the
    // session's lifetime. Version and count fields come from options to test version checks.
    BufferProcs& buffers = session.bufferProcs;
    buffers = {options.bufferSuiteVersion,
               options.bufferSuiteCount,
               AllocateBuffer,
               LockBuffer,
               UnlockBuffer,
               FreeBuffer,
               BufferSpace};
    r.bufferProcs = options.noBufferSuite ? nullptr : &buffers;

    HandleProcs& handles = session.handleProcs;
    handles = {options.handleSuiteVersion,
               options.handleSuiteCount,
               NewHandle,
               DisposeHandle,
               GetHandleSize,
               SetHandleSize,
               LockHandle,
               UnlockHandle,
               RecoverSpace,
               DisposeHandle};
    r.handleProcs = options.noHandleSuite ? nullptr : &handles;

    PropertyProcs& properties = session.propertyProcs;
    properties = {options.propertySuiteVersion, options.propertySuiteCount, GetPropertyFromSuite,
                  SetProperty};
    r.propertyProcs = options.noPropertySuite ? nullptr : &properties;
}
