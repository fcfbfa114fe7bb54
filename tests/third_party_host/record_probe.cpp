// A filter plug-in for tests only, built on the test host's own description of the records: run
// by an independent host, it reads what that host hands it at the test host's offsets and
// writes what it saw to the file GREYLOOM_RECORD_REPORT names, one "name value" a line. If
// the test host's offsets were wrong, the values (or the calls through the suites) would be.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/testhost/host_records.h"

using namespace testhost;

namespace {

// Appends a line to the report.
void Report(const char* name, long long value) {
    wchar_t path[MAX_PATH] = L"";
    if (!GetEnvironmentVariableW(L"GREYLOOM_RECORD_REPORT", path, MAX_PATH)) return;
    if (FILE* file = _wfopen(path, L"a")) {
        fprintf(file, "%s %lld\n", name, value);
        fclose(file);
    }
}

void ReportText(const char* name, const std::string& text) {
    wchar_t path[MAX_PATH] = L"";
    if (!GetEnvironmentVariableW(L"GREYLOOM_RECORD_REPORT", path, MAX_PATH)) return;
    if (FILE* file = _wfopen(path, L"a")) {
        fprintf(file, "%s %s\n", name, text.c_str());
        fclose(file);
    }
}

std::string CodeText(OSType code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += char(code >> shift & 0xFF);
    return text;
}

// The record's scalar fields as this host's definition places them.
void ReportFields(const FilterRecord& r) {
    ReportText("hostSig", CodeText(r.hostSig));
    Report("imageMode", r.imageMode);
    Report("depth", r.depth);
    Report("planes", r.planes);
    Report("imageWidth", r.imageSize.h);
    Report("imageHeight", r.imageSize.v);
    Report("filterRight", r.filterRect.right);
    Report("filterBottom", r.filterRect.bottom);
    Report("imageHRes", r.imageHRes);
    Report("imageVRes", r.imageVRes);
    Report("filterCase", r.filterCase);
    Report("samplingSupport", r.samplingSupport);
    Report("supportsPadding", r.supportsPadding);
    Report("haveMask", r.haveMask);
    Report("hasAdvanceState", r.advanceState != nullptr);
    Report("hasDisplayPixels", r.displayPixels != nullptr);
    Report("hasAbortProc", r.abortProc != nullptr);
    Report("hasPlatformWindow", r.platformData && r.platformData->hwnd);
}

// The suites' version and count, and a call through each: a procedure read at a wrong offset
// would not be the one called.
void ReportSuites(const FilterRecord& r) {
    if (const BufferProcs* buffers = r.bufferProcs) {
        Report("bufferProcsVersion", buffers->bufferProcsVersion);
        Report("numBufferProcs", buffers->numBufferProcs);
        void* id = nullptr;
        bool works = buffers->allocateProc(1000, &id) == 0 && id;
        if (works) {
            auto* bytes = static_cast<uint8_t*>(buffers->lockProc(id, 0));
            works = bytes != nullptr;
            if (bytes) bytes[0] = bytes[999] = 7;
            buffers->unlockProc(id);
            buffers->freeProc(id);
        }
        Report("bufferWorks", works);
    }
    if (const HandleProcs* handles = r.handleProcs) {
        Report("handleProcsVersion", handles->handleProcsVersion);
        Report("numHandleProcs", handles->numHandleProcs);
        HostHandle handle = handles->newProc(16);
        Report("handleSize", handle ? handles->getSizeProc(handle) : -1);
        bool works = handle != nullptr;
        if (works) {
            auto* bytes = static_cast<uint8_t*>(handles->lockProc(handle, 0));
            works = bytes != nullptr;
            if (bytes) bytes[0] = bytes[15] = 7;
            handles->unlockProc(handle);
            handles->disposeProc(handle);
        }
        Report("handleWorks", works);
    }
    if (const PropertyProcs* properties = r.propertyProcs) {
        Report("propertyProcsVersion", properties->propertyProcsVersion);
        Report("numPropertyProcs", properties->numPropertyProcs);
    }
    Report("hasColorServices", r.colorServices != nullptr);
    if (r.colorServices) {
        // The host's colour picker, asked through the request record: the colour it answers
        // comes back where this host's definition puts the components.
        ColorServicesInfo request = {};
        request.infoSize = sizeof request;
        request.selector = COLOR_SERVICES_CHOOSE_COLOR;
        request.sourceSpace = request.resultSpace = COLOR_SPACE_RGB;
        request.colorComponents[0] = 10, request.colorComponents[1] = 20;
        request.colorComponents[2] = 30;
        Report("colorResult", r.colorServices(&request));
        Report("colorRed", request.colorComponents[0]);
        Report("colorGreen", request.colorComponents[1]);
        Report("colorBlue", request.colorComponents[2]);
        Report("colorSpace", request.resultSpace);
    }
    if (const DescriptorParameters* descriptors = r.descriptorParameters) {
        Report("hasReadDescriptorProcs", descriptors->readDescriptorProcs != nullptr);
        Report("hasWriteDescriptorProcs", descriptors->writeDescriptorProcs != nullptr);
        Report("descriptorParametersVersion", descriptors->descriptorParametersVersion);
        Report("playInfo", descriptors->playInfo);
        if (const ReadDescriptorProcs* read = descriptors->readDescriptorProcs) {
            Report("readDescriptorProcsVersion", read->readDescriptorProcsVersion);
            Report("numReadDescriptorProcs", read->numReadDescriptorProcs);
        }
        if (const WriteDescriptorProcs* write = descriptors->writeDescriptorProcs) {
            Report("writeDescriptorProcsVersion", write->writeDescriptorProcsVersion);
            Report("numWriteDescriptorProcs", write->numWriteDescriptorProcs);
        }
    }
}

// Asks for the whole image at once, inverts it, and hands it back through advanceState.
void InvertImage(FilterRecord& r) {
    r.inRect = r.outRect = r.filterRect;
    r.inLoPlane = r.outLoPlane = 0;
    r.inHiPlane = r.outHiPlane = int16_t(r.planes - 1);
    const OSErr delivered = r.advanceState();
    Report("advanceResult", delivered);
    Report("inRowBytes", r.inRowBytes);
    Report("outRowBytes", r.outRowBytes);
    if (delivered != 0 || !r.inData || !r.outData) return;
    const int32_t width = r.filterRect.right - r.filterRect.left;
    const int32_t height = r.filterRect.bottom - r.filterRect.top;
    for (int32_t y = 0; y < height; ++y) {
        const auto* in = static_cast<const uint8_t*>(r.inData) + int64_t(y) * r.inRowBytes;
        auto* out = static_cast<uint8_t*>(r.outData) + int64_t(y) * r.outRowBytes;
        for (int32_t x = 0; x < width * r.planes; ++x) out[x] = uint8_t(255 - in[x]);
    }
    r.inRect = r.outRect = {0, 0, 0, 0};
    Report("emptyAdvanceResult", r.advanceState());
}

}  // namespace

extern "C" __declspec(dllexport) void TESTHOST_CALL
    ENTRYPOINT(int16_t selector, void* stuff, intptr_t* data, int16_t* result) {
    *result = 0;
    (void)data;
    Report("selector", selector);
    if (selector == SELECTOR_ABOUT) {
        const auto* about = static_cast<const AboutRecord*>(stuff);
        Report("aboutHasWindow", about->platformData && about->platformData->hwnd);
        return;
    }
    auto& r = *static_cast<FilterRecord*>(stuff);
    if (selector == SELECTOR_START) {
        ReportFields(r);
        ReportSuites(r);
        InvertImage(r);
    }
}
