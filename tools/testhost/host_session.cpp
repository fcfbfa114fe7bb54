// The test host's session: loading the plug-in, the document, the filter record and the
// order of selectors an image editor uses.

#include <cstring>

#include "tools/testhost/host_internal.h"

using namespace testhost;

// Drives one plug-in through a filter run the way an image editor would. HostLoadPlugin first
// reads the plug-in's property list from the file as plain data, then loads it for real and
// resolves the entry point that list names. HostSetImage, HostSetSelection and HostSetFilterRect
// stage the document. HostRunFilter checks the image mode, has HostBeginRun rebuild the filter
// record, then sends parameters, prepare, start, repeated continue and finish through
// HostCallSelector. Callbacks get no session argument, so gHostSession points at the active
// session; the constructor, HostBeginRun and every entry call re-point it. The plug-in's data word
// and parameters handle survive from run to run until the plug-in is unloaded.
HostSession* gHostSession = nullptr;

namespace {
constexpr wchar_t kMainWindowClass[] = L"GreyloomTestHost";

// Converts UTF-8 to UTF-16. The first call measures the length including the terminator, so "ab"
// gives 3 and a 3-unit buffer, which the resize trims to 2. If conversion fails, length is 0 and
// the result is empty.
std::wstring Widen(const std::string& text) {
    int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? size_t(length) : 1, L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

// Builds the error text as the number, followed by the system's message in parentheses when one
// exists. With no message it is just the number, for example "5".
std::string SystemErrorText(DWORD code) {
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    size_t length = strlen(text);
    while (length && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = 0;
    return std::to_string(code) + (length ? " (" + std::string(text) + ")" : "");
}

HWND CreateMainWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kMainWindowClass;
    RegisterClassW(&windowClass);  // fails harmlessly when a second session registers again
    return CreateWindowExW(0, kMainWindowClass, L"Greyloom test host", WS_OVERLAPPEDWINDOW, 0, 0,
                           640, 480, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Published filter cases: 1 flat image, 2 flat with selection, 4/5 editable transparency,
// 6/7 preserved transparency (without/with selection).
int16_t FilterCaseFor(const HostSession& session) {
    const bool selected = !session.selection.empty();
    // A 3-plane image has no transparency plane and gets case 1 or 2. For example, an RGB image
    // with a selection gives 2.
    if (session.source.planes < 4) return selected ? 2 : 1;
    if (session.options.preserveTransparency) return selected ? 7 : 6;
    return selected ? 5 : 4;
}

// Returns the bounding box of the nonzero mask bytes, with bottom and right exclusive. One
// selected pixel at y=5, x=7 gives {5,7,6,8}. If no byte is set, bottom stays 0 and top stays at
// the image height, so the result is false. The mask must hold width*height bytes, because it is
// indexed without a size check. The int16 casts hold because HostSetImage caps sides at 30000.
bool SelectionBounds(const HostSession& session, HostRect* rect) {
    const HostImage& image = session.source;
    int32_t top = image.height, left = image.width, bottom = 0, right = 0;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (session.selection[size_t(y) * image.width + x]) {
                if (y < top) top = y;
                if (x < left) left = x;
                if (y + 1 > bottom) bottom = y + 1;
                if (x + 1 > right) right = x + 1;
            }
    *rect = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
    return bottom > top;
}
}  // namespace

// Takes watchLock, the same lock that guards the selector log, so notes and selector entries are
// appended one at a time.
void HostNote(HostSession& session, const std::string& note) {
    std::lock_guard<std::mutex> lock(session.watchLock);
    session.log.notes.push_back(note);
}

// "/tmp/a.8bf" becomes "Z:/tmp/a.8bf". A path starting with "//" is left alone, so UNC-style names
// pass through unchanged.
std::string HostNativePath(const std::string& path) {
    // Under Wine a Unix path names a file on drive Z:, whatever the current drive is.
    if (!path.empty() && path[0] == '/' && (path.size() < 2 || path[1] != '/')) return "Z:" + path;
    return path;
}

// The mirror image of Widen: measures first, converts, then trims the terminator. Failure gives an
// empty string.
std::string HostNarrowText(const wchar_t* text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(length > 0 ? size_t(length) : 1, '\0');
    if (length > 0) WideCharToMultiByte(CP_UTF8, 0, text, -1, &narrow[0], length, nullptr, nullptr);
    narrow.resize(strlen(narrow.c_str()));
    return narrow;
}

// The C structures are zeroed before platform.hwnd is filled in, so the window handle is not
// wiped. The session then becomes the global one and starts the watcher.
HostSession::HostSession() {
    memset(&record, 0, sizeof record);
    memset(&about, 0, sizeof about);
    memset(&platform, 0, sizeof platform);
    memset(&bufferProcs, 0, sizeof bufferProcs);
    memset(&handleProcs, 0, sizeof handleProcs);
    memset(&propertyProcs, 0, sizeof propertyProcs);
    memset(&descriptorParameters, 0, sizeof descriptorParameters);
    memset(&readProcs, 0, sizeof readProcs);
    memset(&writeProcs, 0, sizeof writeProcs);
    memset(&bigDocument, 0, sizeof bigDocument);
    memset(errorString, 0, sizeof errorString);
    // A plug-in that fails to load must not stop an unattended run with a system dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    mainWindow = CreateMainWindow();
    platform.hwnd = reinterpret_cast<intptr_t>(mainWindow);
    gHostSession = this;
    WatcherStart(*this);
}

// Unloading comes first, because it commits and releases while the module is still mapped. Only
// then are the watcher, any remaining blocks and the window torn down. The global is cleared only
// if no later session has taken it over.
HostSession::~HostSession() {
    HostUnloadPlugin(*this);
    WatcherStop(*this);
    HostReleaseBuffersAndHandles(*this);
    if (mainWindow) DestroyWindow(mainWindow);
    if (gHostSession == this) gHostSession = nullptr;
}

// Cuts the executable's path at the last backslash and converts it to UTF-8. The buffer is three
// times MAX_PATH because one UTF-16 unit can need up to three UTF-8 bytes.
std::string HostProgramFolder() {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (wchar_t* slash = wcsrchr(path, L'\\')) *slash = 0;
    char folder[MAX_PATH * 3] = "";
    WideCharToMultiByte(CP_UTF8, 0, path, -1, folder, sizeof folder, nullptr, nullptr);
    return folder;
}

std::string HostDefaultPluginPath() {
#if defined(_WIN64)
    // The file name follows the pointer width of this build, so the host always looks for a
    // plug-in of the same bitness.
    const char* name = "Greyloom64.8bf";
#else
    const char* name = "Greyloom32.8bf";
#endif
    const char* binDir = getenv("GREYLOOM_BIN_DIR");
    // GREYLOOM_BIN_DIR overrides the folder only when it is set and not empty.
    std::string folder = binDir && *binDir ? std::string(binDir) : HostProgramFolder();
    return folder + "/" + name;
}

bool HostLoadPlugin(HostSession& session, const std::string& path) {
    // Any earlier plug-in is unloaded first, so a failed load leaves the session with none.
    HostUnloadPlugin(session);
    const std::wstring widePath = Widen(HostNativePath(path));
    // Read the property list without running any of the plug-in's code, as editors do when
    // they build their menus.
    HMODULE data = LoadLibraryExW(widePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!data) {
        HostNote(session, "cannot open " + path + ": " + SystemErrorText(GetLastError()));
        return false;
    }
    PiplInfo info;
    std::string error;
    bool valid = PiplReadModule(data, session.options.piplLengthsAsStored, &info, &error);
    // The data-file mapping is released before the real load. The parsed PiplInfo keeps what is
    // needed from it.
    FreeLibrary(data);
    if (!valid) {
        HostNote(session, "refused " + path + ": " + error);
        return false;
    }
    HMODULE module = LoadLibraryW(widePath.c_str());
    if (!module) {
        HostNote(session, "cannot load " + path + ": " + SystemErrorText(GetLastError()));
        return false;
    }
    // The entry symbol is the one the property list names, not a fixed export.
    auto entry = reinterpret_cast<PluginEntryProc>(
        reinterpret_cast<void*>(GetProcAddress(module, info.entryName.c_str())));
    if (!entry) {
        FreeLibrary(module);
        HostNote(session, "refused " + path + ": entry point " + info.entryName + " not exported");
        return false;
    }
    // Session state changes only after every check has passed. Clearing dataWord and parameters
    // gives the new plug-in a fresh start.
    session.pluginPath = path;
    session.module = module;
    session.entry = entry;
    session.pipl = info;
    session.dataWord = 0;
    session.parameters = nullptr;
    return true;
}

void HostUnloadPlugin(HostSession& session) {
    if (!session.module) return;
    // Pending work is committed and released while the plug-in's code is still loaded. FreeLibrary
    // comes after it.
    HostCommitAndRelease(session);
    FreeLibrary(session.module);
    session.module = nullptr;
    session.entry = nullptr;
    // The plug-in's blocks went with it.
    session.dataWord = 0;
    session.parameters = nullptr;
}

bool HostSetImage(HostSession& session, const HostImage& image) {
    // Only 8- or 16-bit images with 3 or 4 planes and sides of 1 to 30000 are accepted. This keeps
    // every dimension within the int16 fields of the filter record.
    if (image.depth != 8 && image.depth != 16) return false;
    if (image.planes != 3 && image.planes != 4) return false;
    if (image.width < 1 || image.height < 1 || image.width > 30000 || image.height > 30000)
        return false;
    if (session.options.only8BitRgb && image.depth != 8) {
        HostNote(session, "this host filters 8-bit images only");
        return false;
    }
    session.source = image;
    session.output = image;
    // The selection and the explicit filter rectangle describe the old image's geometry, so both
    // are dropped.
    session.selection.clear();
    session.haveFilterRect = false;
    return true;
}

void HostSetSelection(HostSession& session, const std::vector<uint8_t>& mask) {
    // The mask needs one byte per pixel, width*height in all, because SelectionBounds reads that
    // many.
    session.selection = mask;
}

void HostSetFilterRect(HostSession& session, HostRect rect) {
    session.filterRect = rect;
    session.haveFilterRect = true;
}

int16_t HostImageMode(const HostSession& session) {
    // An option can announce a mode that differs from the image's depth. It is used both in the
    // record and in the enablement check.
    if (session.options.announcedImageMode) return *session.options.announcedImageMode;
    return session.source.depth == 16 ? IMAGE_MODE_RGB48 : IMAGE_MODE_RGB;
}

void HostResetLog(HostSession& session) {
    std::lock_guard<std::mutex> lock(session.watchLock);
    session.log = HostLog();
}

void HostBeginRun(HostSession& session) {
    gHostSession = &session;
    // The previous run's state is committed and released before the record is wiped.
    HostCommitAndRelease(session);
    const HostOptions& options = session.options;
    const HostImage& image = session.source;
    FilterRecord& r = session.record;
    memset(&r, 0, sizeof r);
    // Callbacks are installed after the memset, which would otherwise erase them.
    HostInstallCallbacks(session);
    HostInstallDescriptorProcs(session);

    // Precedence is an explicit rectangle, then the selection's bounds, then the whole image. A
    // mask with no set byte yields the empty rectangle {0,0,0,0}.
    HostRect filterRect = {0, 0, int16_t(image.height), int16_t(image.width)};
    if (session.haveFilterRect)
        filterRect = session.filterRect;
    else if (!session.selection.empty() && !SelectionBounds(session, &filterRect))
        filterRect = {0, 0, 0, 0};

    // The parameters handle a plug-in stored in an earlier run is handed back to it.
    r.parameters = session.parameters;
    r.imageSize = {int16_t(image.height), int16_t(image.width)};
    r.planes = int16_t(image.planes);
    r.filterRect = filterRect;
    r.background = options.background;
    r.foreground = options.foreground;
    r.maxSpace = options.maxSpace;
    r.bufferSpace = options.bufferSpace;
    r.haveMask = !session.selection.empty();
    r.autoMask = 1;
    // The 16-bit colour channels keep only their high byte, so 0xFFFF becomes 0xFF and 0x8040
    // becomes 0x80.
    r.backColor[0] = uint8_t(options.background.red >> 8);
    r.backColor[1] = uint8_t(options.background.green >> 8);
    r.backColor[2] = uint8_t(options.background.blue >> 8);
    r.foreColor[0] = uint8_t(options.foreground.red >> 8);
    r.foreColor[1] = uint8_t(options.foreground.green >> 8);
    r.foreColor[2] = uint8_t(options.foreground.blue >> 8);
    r.hostSig = options.hostSignature;
    r.imageMode = HostImageMode(session);
    // Resolution is 72 in 16.16 fixed point, which is 72 << 16 = 4718592.
    r.imageHRes = r.imageVRes = 72 << 16;
    r.wholeSize = r.imageSize;
    // These are 16.16 fixed-point values; 2.2 * 65536 = 144179.2, truncated to 144179.
    r.monitor.gamma = Fixed(2.2 * 65536);
    r.monitor.whiteX = Fixed(0.3127 * 65536);
    r.monitor.whiteY = Fixed(0.3290 * 65536);
    r.platformData = &session.platform;
    r.wantLayout = 0;  // planes interleaved within rows
    r.filterCase = FilterCaseFor(session);
    r.dummyPlaneValue = -1;
    r.supportsPadding = 1;
    r.inputPadding = r.outputPadding = r.maskPadding = -2;
    r.samplingSupport = 1;  // integral input rates
    r.inputRate = r.maskRate = 1 << 16;
    r.inLayerPlanes = r.outLayerPlanes = r.absLayerPlanes = 3;
    r.inTransparencyMask = r.outTransparencyMask = r.absTransparencyMask =
        int16_t(image.planes == 4 ? 1 : 0);
    // Every input, output, mask and absolute tile edge uses the single tileSize option.
    r.inTileHeight = r.inTileWidth = r.outTileHeight = r.outTileWidth = options.tileSize;
    r.maskTileHeight = r.maskTileWidth = r.absTileHeight = r.absTileWidth = options.tileSize;
    memset(session.errorString, 0, sizeof session.errorString);
    r.errorString = session.errorString;
    r.depth = image.depth;

    // These hold the same geometry as 32-bit values. An option can withhold the whole block so
    // plug-ins must rely on the 16-bit fields.
    HostBigDocumentData& big = session.bigDocument;
    memset(&big, 0, sizeof big);
    big.imageSize32[0] = image.height;
    big.imageSize32[1] = image.width;
    big.filterRect32[0] = filterRect.top;
    big.filterRect32[1] = filterRect.left;
    big.filterRect32[2] = filterRect.bottom;
    big.filterRect32[3] = filterRect.right;
    big.wholeSize32[0] = image.height;
    big.wholeSize32[1] = image.width;
    r.bigDocumentData = options.noBigDocumentData ? nullptr : &big;

    memset(&session.about, 0, sizeof session.about);
    session.about.platformData = &session.platform;

    // The working copy starts from the source. Per-run call counters and abortCalls are reset
    // here, while the rest of the log is cleared only by HostResetLog.
    session.working = image;
    session.progressCalls = session.propertyCalls = session.advanceCalls = 0;
    session.displayCalls = 0;
    session.log.abortCalls = 0;
}

// The result is preset to resultBeforeCall, so the log can flag a result the plug-in changed;
// writing the same value goes unflagged. The lock is taken only after the call returns, because
// callbacks made during the call, such as HostNote, take the same lock.
int16_t HostCallEntryRaw(HostSession& session, int16_t selector, void* stuff) {
    gHostSession = &session;
    WatcherAttachThread(session);
    int16_t result = session.options.resultBeforeCall;
    session.entry(selector, stuff, &session.dataWord, &result);
    std::lock_guard<std::mutex> lock(session.watchLock);
    session.log.selectors.push_back({selector, result, result != session.options.resultBeforeCall});
    return result;
}

int16_t HostCallSelector(HostSession& session, int16_t selector) {
    if (!session.entry) {
        HostNote(session, "no plug-in loaded");
        return HOST_BAD_PARAMETERS;
    }
    // The about selector gets the about record; every other selector gets the filter record.
    void* stuff = selector == SELECTOR_ABOUT ? static_cast<void*>(&session.about)
                                             : static_cast<void*>(&session.record);
    int16_t result = HostCallEntryRaw(session, selector, stuff);
    // A parameters handle the plug-in set or replaced during this call is kept for later runs.
    if (selector != SELECTOR_ABOUT) session.parameters = session.record.parameters;
    return result;
}

int16_t HostShowAbout(HostSession& session) {
    // Each about call gets a freshly zeroed record that carries only the platform data.
    memset(&session.about, 0, sizeof session.about);
    session.about.platformData = &session.platform;
    return HostCallSelector(session, SELECTOR_ABOUT);
}

static bool CheckRunnable(HostSession& session) {
    if (!session.entry) {
        HostNote(session, "no plug-in loaded");
        return false;
    }
    // A width below 1 means no image has been set yet.
    if (session.source.width < 1) {
        HostNote(session, "no image");
        return false;
    }
    const int16_t mode = HostImageMode(session);
    // Modes outside 0..31 count as disabled, since the shift would otherwise exceed 32 bits. Mode
    // 3 tests bit 1 << 3 = 8 of enabledModes.
    const bool enabled = mode >= 0 && mode < 32 && (session.pipl.enabledModes & (1u << mode));
    if (!session.options.ignoreModeEnablement && !enabled) {
        HostNote(session, "the filter is not enabled in image mode " + std::to_string(mode));
        return false;
    }
    return true;
}

int16_t HostRunFilter(HostSession& session, bool withParameters) {
    if (!CheckRunnable(session)) return HOST_BAD_MODE;
    HostBeginRun(session);
    FilterRecord& r = session.record;
    // filterCase is 1..7 from FilterCaseFor, hence the -1 index. An inputHandling of 0 marks a
    // case the plug-in declares it cannot handle.
    if (session.pipl.haveFilterCases &&
        session.pipl.filterCases[r.filterCase - 1].inputHandling == 0) {
        HostNote(session, "the filter cannot filter case " + std::to_string(r.filterCase));
        return HOST_BAD_MODE;
    }
    // A descriptor to replay is turned into a handle before any selector, so the plug-in sees it
    // from the first call.
    if (session.replayDescriptor)
        session.descriptorParameters.descriptor = DescriptorToHandle(session, session.replay);

    int16_t result = 0;
    // Each stage runs only if every earlier one returned 0. Without withParameters the plug-in
    // reuses its stored parameters.
    if (withParameters) result = HostCallSelector(session, SELECTOR_PARAMETERS);
    if (result == 0) result = HostCallSelector(session, SELECTOR_PREPARE);
    if (result == 0) result = HostCallSelector(session, SELECTOR_START);
    // Without advanceState the plug-in names the next rectangles and the host calls continue
    // with their pixels until all are empty.
    while (result == 0 &&
           !(HostRectEmpty(r.inRect) && HostRectEmpty(r.outRect) && HostRectEmpty(r.maskRect))) {
        // The cap stops a plug-in that never empties its rectangles from looping forever. Passing
        // it ends the run with bad parameters.
        if (++session.log.continueCalls > session.options.maxContinueCalls) {
            HostNote(session, "the plug-in never emptied its rectangles");
            result = HOST_BAD_PARAMETERS;
            break;
        }
        result = HostDeliverRects(session);
        if (result == 0) result = HostCallSelector(session, SELECTOR_CONTINUE);
    }
    // Everything is committed before finish, whether the loop ended normally or failed.
    HostCommitAndRelease(session);
    // Finish runs after an error only when finishAfterError is set. Its own result is then
    // ignored, so the first error wins.
    if (result == 0 || session.options.finishAfterError) {
        int16_t finish = HostCallSelector(session, SELECTOR_FINISH);
        if (result == 0) result = finish;
    }

    // A descriptor the plug-in left behind is parsed into recorded, then disposed and cleared, so
    // the next run starts without it.
    HostHandle recorded = session.descriptorParameters.descriptor;
    session.haveRecorded = false;
    if (recorded) {
        session.haveRecorded = DescriptorFromHandle(session, recorded, &session.recorded);
        HostDisposeHandleRecord(session, recorded);
        session.descriptorParameters.descriptor = nullptr;
    }
    // On failure the output is the untouched source.
    session.output = result == 0 ? HostComposeResult(session) : session.source;
    return result;
}
