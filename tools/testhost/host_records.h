// The records this host hands a filter plug-in and reads back from it, defined by the host
// itself: a plug-in's own headers could share its misreading of the interface with the host.
#pragma once

#include <cstddef>
#include <cstdint>

// Host callbacks and the plug-in's entry point use the platform's default C convention.
#define TESTHOST_CALL __cdecl

namespace testhost {

using OSErr = int16_t;
using OSType = uint32_t;
using Fixed = int32_t;  // 16.16 fixed point
using HostBoolean = uint8_t;
using HostHandle = void*;  // opaque to the plug-in; this host's are HostHandleRecord pointers

// Four-character codes are read as big-endian integers: 'abcd' == FourCC("abcd").
constexpr OSType FourCC(const char (&code)[5]) {
    // Each byte goes through uint8_t before widening, so a character above 0x7F cannot sign-extend
    // into the upper bits. The array-of-5 parameter accepts only a four-character literal with its
    // terminator, so FourCC("abc") or FourCC("abcde") does not compile.
    return (OSType(uint8_t(code[0])) << 24) | (OSType(uint8_t(code[1])) << 16) |
           (OSType(uint8_t(code[2])) << 8) | OSType(uint8_t(code[3]));
}

// The values travel as int16_t OSErr results, so each must fit -32768..32767. Zero is success, the
// failures are negative, and 1 is the one positive value, the one that goes with
// FilterRecord::errorString.
enum HostResult : int16_t {
    HOST_NO_ERROR = 0,
    HOST_ERROR_REPORTED = 1,  // the plug-in told the user already: the host says nothing more
    HOST_OUT_OF_MEMORY = -108,
    HOST_MISSING_HANDLE = -109,
    HOST_USER_CANCELLED = -128,
    HOST_BAD_PARAMETERS = -30100,
    HOST_BAD_MODE = -30101,
};

// Passed as the first argument of PluginEntryProc. The numbers are part of the interface the
// records follow, so renumbering them changes what a plug-in is asked to do.
enum FilterSelector : int16_t {
    SELECTOR_ABOUT = 0,
    SELECTOR_PARAMETERS = 1,
    SELECTOR_PREPARE = 2,
    SELECTOR_START = 3,
    SELECTOR_CONTINUE = 4,
    SELECTOR_FINISH = 5,
};

// The image modes this host hands out, and the 8-bit ones its display routine draws.
enum HostImageModeNumber : int16_t {
    // The codes are not consecutive. They are stored as int16_t in FilterRecord::imageMode but as
    // int32_t in PixelMapRecord::imageMode, and a cast between the two keeps the value.
    IMAGE_MODE_GRAY = 1,
    IMAGE_MODE_RGB = 3,
    IMAGE_MODE_CMYK = 4,
    IMAGE_MODE_LAB = 9,
    IMAGE_MODE_RGB48 = 11,
};

// Two 16-bit fields with no padding make four bytes, which the FilterRecord checks rely on:
// imageSize at 28 and planes at 32 on x86-64.
struct HostPoint {
    int16_t v, h;
};
// Eight bytes. HostRectEmpty reads bottom and right as exclusive: top 0, bottom 10 spans ten rows,
// while top 5 with bottom 5 or bottom 4 is empty.
struct HostRect {
    int16_t top, left, bottom, right;
};
// Three 16-bit channels with no padding, six bytes.
struct HostRGBColor {
    uint16_t red, green, blue;
};
// Ten Fixed values, 40 bytes. In 16.16 a value of 1.0 is 65536, so a gamma of 2.2 is about 144179.
struct HostMonitor {
    Fixed gamma, redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY, ambient;
};
struct HostPlatformData {
    // intptr_t keeps the field pointer-sized on both architectures, holding the window handle as
    // an integer.
    intptr_t hwnd;  // the host's main window, the parent of the plug-in's dialogs
};

// --- Suites: naturally aligned (a version and a count, then the procedures) -------------------
struct BufferProcs {
    // With the five procedures here, the suite is 8 + 5 * 8 = 48 bytes on x86-64 (four bytes of
    // padding after the two counts) and 4 + 5 * 4 = 24 on x86, as the checks below confirm.
    int16_t bufferProcsVersion;
    int16_t numBufferProcs;
    OSErr(TESTHOST_CALL* allocateProc)(int32_t size, void** bufferID);
    void*(TESTHOST_CALL* lockProc)(void* bufferID, HostBoolean moveHigh);
    void(TESTHOST_CALL* unlockProc)(void* bufferID);
    void(TESTHOST_CALL* freeProc)(void* bufferID);
    int32_t(TESTHOST_CALL* spaceProc)();
};

// Eight procedures: 8 + 8 * 8 = 72 bytes on x86-64 and 4 + 8 * 4 = 36 on x86. Their order is the
// layout, so moving a slot changes which procedure a plug-in calls there.
struct HandleProcs {
    int16_t handleProcsVersion;
    int16_t numHandleProcs;
    HostHandle(TESTHOST_CALL* newProc)(int32_t size);
    void(TESTHOST_CALL* disposeProc)(HostHandle handle);
    int32_t(TESTHOST_CALL* getSizeProc)(HostHandle handle);
    OSErr(TESTHOST_CALL* setSizeProc)(HostHandle handle, int32_t newSize);
    void*(TESTHOST_CALL* lockProc)(HostHandle handle, HostBoolean moveHigh);
    void(TESTHOST_CALL* unlockProc)(HostHandle handle);
    void(TESTHOST_CALL* recoverSpaceProc)(int32_t size);
    void(TESTHOST_CALL* disposeRegularHandleProc)(HostHandle handle);
};

using GetPropertyProc = OSErr(TESTHOST_CALL*)(OSType signature, OSType key, int32_t index,
                                              intptr_t* simpleProperty,
                                              HostHandle* complexProperty);
// Two procedures after the counts: 24 bytes on x86-64, 12 on x86.
struct PropertyProcs {
    int16_t propertyProcsVersion;
    int16_t numPropertyProcs;
    GetPropertyProc getPropertyProc;
    OSErr(TESTHOST_CALL* setPropertyProc)(OSType signature, OSType key, int32_t index,
                                          intptr_t simpleProperty, HostHandle complexProperty);
};

// One colour request: the colour goes in and comes back converted (or picked).
struct ColorServicesInfo {
    // Naturally aligned. On x86-64 the int32_t and three int16_t take ten bytes, the two
    // HostBoolean bring that to 12, and padding puts the first reserved pointer at 16, the
    // components at 32 and the union at 48, for 56 bytes. On x86 the same fields fall at 12, 20
    // and 32, for 36 bytes.
    int32_t infoSize;
    int16_t selector;  // COLOR_SERVICES_*
    int16_t sourceSpace;
    int16_t resultSpace;
    HostBoolean resultGamutInfoValid;
    HostBoolean resultInGamut;
    void* reservedSourceSpaceInfo;
    void* reservedResultSpaceInfo;
    int16_t colorComponents[4];
    void* reserved;
    // Only the member that selector calls for is meaningful. All three are at most pointer-sized,
    // so the union is 8 bytes on x86-64 and 4 on x86.
    union {
        // The first byte is the count of characters that follow, so a five-character prompt takes
        // six bytes and the count, not a terminator, marks its end.
        uint8_t* pickerPrompt;  // length-prefixed text
        HostPoint* globalSamplePoint;
        int32_t specialColorID;
    } selectorParameter;
};
enum ColorServicesSelector : int16_t {
    COLOR_SERVICES_CHOOSE_COLOR = 0,
    COLOR_SERVICES_CONVERT_COLOR = 1,
};
enum ColorSpace : int16_t {
    // ColorServicesInfo::sourceSpace and resultSpace hold these values; -1 sits outside the 0..6
    // run of actual spaces.
    COLOR_SPACE_CHOSEN = -1,
    COLOR_SPACE_RGB = 0,
    COLOR_SPACE_HSB = 1,
    COLOR_SPACE_CMYK = 2,
    COLOR_SPACE_LAB = 3,
    COLOR_SPACE_GRAY = 4,
    COLOR_SPACE_HSL = 5,
    COLOR_SPACE_XYZ = 6,
};

// --- Scripting descriptors: keys and types are four-character codes ---------------------------
using DescriptorKeyID = OSType;
using DescriptorType = OSType;
using ReadDescriptorRef = void*;
using WriteDescriptorRef = void*;
using DescriptorKeyIDArray = DescriptorKeyID*;  // zero-terminated list of expected keys
// FourCC("long") is 0x6C6F6E67 ('l' 0x6C, 'o' 0x6F, 'n' 0x6E, 'g' 0x67) and FourCC("TEXT") is
// 0x54455854. These match the integer and text procedures, which have their own signatures below.
constexpr DescriptorType DESC_TYPE_INTEGER = FourCC("long");
constexpr DescriptorType DESC_TYPE_TEXT = FourCC("TEXT");

// The reading procedures this host implements; the others are there for the count and fail.
using UnusedReadProc = OSErr(TESTHOST_CALL*)(ReadDescriptorRef reader, void* value);
// Eighteen procedure slots follow the counts: 8 + 18 * 8 bytes on x86-64 and 4 + 18 * 4 on x86. A
// plug-in finds each slot by position, so the unused slots keep the later ones in place, and their
// shared type only has to be a pointer.
struct ReadDescriptorProcs {
    int16_t readDescriptorProcsVersion;
    int16_t numReadDescriptorProcs;
    ReadDescriptorRef(TESTHOST_CALL* openReadDescriptorProc)(HostHandle descriptor,
                                                             DescriptorKeyIDArray keys);
    OSErr(TESTHOST_CALL* closeReadDescriptorProc)(ReadDescriptorRef reader);
    HostBoolean(TESTHOST_CALL* getKeyProc)(ReadDescriptorRef reader, DescriptorKeyID* key,
                                           DescriptorType* type, int32_t* flags);
    OSErr(TESTHOST_CALL* getIntegerProc)(ReadDescriptorRef reader, int32_t* value);
    UnusedReadProc getFloatProc;
    UnusedReadProc getUnitFloatProc;
    UnusedReadProc getBooleanProc;
    OSErr(TESTHOST_CALL* getTextProc)(ReadDescriptorRef reader, HostHandle* text);
    UnusedReadProc getAliasProc;
    UnusedReadProc getEnumeratedProc;
    UnusedReadProc getClassProc;
    UnusedReadProc getSimpleReferenceProc;
    UnusedReadProc getObjectProc;
    UnusedReadProc getCountProc;
    UnusedReadProc getStringProc;
    UnusedReadProc getPinnedIntegerProc;
    UnusedReadProc getPinnedFloatProc;
    UnusedReadProc getPinnedUnitFloatProc;
};

using UnusedWriteProc = OSErr(TESTHOST_CALL*)(WriteDescriptorRef writer, DescriptorKeyID key,
                                              const void* value);
// Sixteen slots follow the counts, sized and ordered the same way as the reading suite. The unused
// ones hold their places for the same reason.
struct WriteDescriptorProcs {
    int16_t writeDescriptorProcsVersion;
    int16_t numWriteDescriptorProcs;
    WriteDescriptorRef(TESTHOST_CALL* openWriteDescriptorProc)();
    OSErr(TESTHOST_CALL* closeWriteDescriptorProc)(WriteDescriptorRef writer,
                                                   HostHandle* descriptor);
    OSErr(TESTHOST_CALL* putIntegerProc)(WriteDescriptorRef writer, DescriptorKeyID key,
                                         int32_t value);
    UnusedWriteProc putFloatProc;
    UnusedWriteProc putUnitFloatProc;
    UnusedWriteProc putBooleanProc;
    OSErr(TESTHOST_CALL* putTextProc)(WriteDescriptorRef writer, DescriptorKeyID key,
                                      HostHandle text);
    UnusedWriteProc putAliasProc;
    UnusedWriteProc putEnumeratedProc;
    UnusedWriteProc putClassProc;
    UnusedWriteProc putSimpleReferenceProc;
    UnusedWriteProc putObjectProc;
    UnusedWriteProc putCountProc;
    UnusedWriteProc putStringProc;
    UnusedWriteProc putScopedClassProc;
    UnusedWriteProc putScopedObjectProc;
};

enum PlayInfo : int16_t {
    PLAY_DIALOG_OPTIONAL = 0,
    PLAY_DIALOG_REQUIRED = 1,
    PLAY_DIALOG_NONE = 2,
};
enum RecordInfo : int16_t {
    RECORD_DIALOG_OPTIONAL = 0,
    RECORD_DIALOG_REQUIRED = 1,
    RECORD_DIALOG_NONE = 2,
};

// Three int16_t fields take six bytes, and pointer alignment pads descriptor to offset 8 on both
// architectures. So readDescriptorProcs sits at 24 of 32 bytes on x86-64 and at 16 of 20 on x86.
struct DescriptorParameters {
    int16_t descriptorParametersVersion;
    int16_t playInfo;       // PLAY_*: set by the host
    int16_t recordInfo;     // RECORD_*: set by the host
    HostHandle descriptor;  // in: the action's values; out: the values the plug-in recorded
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};

// --- The pixel map the display routine draws: naturally aligned -------------------------------
struct PixelMapRect {
    // Unlike HostRect, these edges are 32-bit, 16 bytes in all, in the same top, left, bottom,
    // right order.
    int32_t top, left, bottom, right;
};
// A transparency plane with the map: the pixels are drawn as opaque as its byte says.
struct PixelMapMask {
    // Masks are chained through next. On x86-64 the two pointers fill 16 bytes, the three int32_t
    // bring the total to 28 and padding to 32; x86 packs the same fields into 20.
    const PixelMapMask* next;
    const uint8_t* maskData;
    int32_t rowBytes;
    int32_t colBytes;
    int32_t maskDescription;  // PIXEL_MASK_SIMPLE: the byte is the opacity
};
constexpr int32_t PIXEL_MASK_SIMPLE = 0;
// Pixel (row, col) of `bounds` is at baseAddr + (row - top) * rowBytes + (col - left) *
// colBytes, plane p another p * planeBytes on.
struct PixelMapRecord {
    // bounds follows this int32_t at offset 4 on both architectures. On x86-64, four bytes of
    // padding after planeBytes put baseAddr at 40 and the record ends at 72; on x86, baseAddr is
    // at 36 and the record ends at 56.
    int32_t version;  // from 1 on, the fields from `mat` are read
    // Worked addressing: with bounds top 10 and left 20, rowBytes 300, colBytes 3 and planeBytes
    // 1, pixel (12, 25) is at baseAddr + 2 * 300 + 5 * 3 = baseAddr + 615, and its third plane (p
    // = 2) is at 617.
    PixelMapRect bounds;
    int32_t imageMode;  // an 8-bit mode: IMAGE_MODE_GRAY, _RGB, _CMYK or _LAB
    int32_t rowBytes;
    int32_t colBytes;
    int32_t planeBytes;
    const uint8_t* baseAddr;
    const void* mat;
    const PixelMapMask* masks;
    int32_t maskPhaseRow, maskPhaseCol;
};
using AdvanceStateProc = OSErr(TESTHOST_CALL*)();
using DisplayPixelsProc = OSErr(TESTHOST_CALL*)(const PixelMapRecord* source,
                                                const PixelMapRect* srcRect, int32_t dstRow,
                                                int32_t dstCol, void* platformContext);

// --- The filter record: packed to four bytes (pointers may sit at 4 mod 8 on x86-64) ---------
#pragma pack(push, 4)
struct FilterRecord {
    // Four-byte packing lets abortProc follow this int32_t at offset 4 on x86-64, where natural
    // alignment would leave a gap to 8. With two procedures after it, parameters lands at 4 + 8 +
    // 8 = 20.
    int32_t serialNumber;
    HostBoolean(TESTHOST_CALL* abortProc)();
    void(TESTHOST_CALL* progressProc)(int32_t done, int32_t total);
    HostHandle parameters;  // the plug-in's own; kept by the host between runs
    HostPoint imageSize;
    int16_t planes;
    HostRect filterRect;
    HostRGBColor background;
    HostRGBColor foreground;
    // After the two six-byte colours this field would start at 54 on x86-64 or 42 on x86. Packing
    // aligns it to 56 or 44.
    int32_t maxSpace;
    int32_t bufferSpace;
    // The pixels the plug-in asks for (set by the plug-in) and gets (set by advanceState).
    HostRect inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    HostRect outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    void* inData;
    int32_t inRowBytes;
    // On x86-64 this pointer sits at 100, which is 4 mod 8: inData is at 88, inRowBytes at 96,
    // then outData with no gap.
    void* outData;
    int32_t outRowBytes;
    // The three HostBoolean bytes sit at 112..114 on x86-64 (92..94 on x86), so one byte of
    // padding starts maskRect at 116 (96).
    HostBoolean isFloating;
    HostBoolean haveMask;
    HostBoolean autoMask;
    HostRect maskRect;
    void* maskData;
    int32_t maskRowBytes;
    uint8_t backColor[4];
    uint8_t foreColor[4];
    OSType hostSig;
    void(TESTHOST_CALL* hostProc)(int16_t selector, intptr_t* data);
    int16_t imageMode;
    // In 16.16, 72 pixels per inch is 72 * 65536 = 4718592. On x86-64, imageHRes starts at 160,
    // after two bytes of padding behind imageMode at 156.
    Fixed imageHRes;  // pixels per inch
    Fixed imageVRes;
    HostPoint floatCoord;
    HostPoint wholeSize;
    // 40 bytes from 176 on x86-64 or 148 on x86, which puts platformData at 216 or 188.
    HostMonitor monitor;
    HostPlatformData* platformData;
    BufferProcs* bufferProcs;
    void* resourceProcs;
    void(TESTHOST_CALL* processEvent)(void* event);
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;
    HostBoolean supportsDummyChannels;
    HostBoolean supportsAlternateLayouts;
    int16_t wantLayout;
    int16_t filterCase;
    int16_t dummyPlaneValue;
    void* premiereHook;
    AdvanceStateProc advanceState;
    HostBoolean supportsAbsolute;
    HostBoolean wantsAbsolute;
    GetPropertyProc getPropertyObsolete;
    HostBoolean cannotUndo;
    HostBoolean supportsPadding;
    int16_t inputPadding;
    int16_t outputPadding;
    int16_t maskPadding;
    char samplingSupport;
    char reservedByte;
    Fixed inputRate;
    Fixed maskRate;
    OSErr(TESTHOST_CALL* colorServices)(ColorServicesInfo* info);
    int16_t inLayerPlanes;
    int16_t inTransparencyMask;
    int16_t inLayerMasks;
    int16_t inInvertedLayerMasks;
    int16_t inNonLayerPlanes;
    int16_t outLayerPlanes;
    int16_t outTransparencyMask;
    int16_t outLayerMasks;
    int16_t outInvertedLayerMasks;
    int16_t outNonLayerPlanes;
    int16_t absLayerPlanes;
    int16_t absTransparencyMask;
    int16_t absLayerMasks;
    int16_t absInvertedLayerMasks;
    int16_t absNonLayerPlanes;
    int16_t inPreDummyPlanes;
    int16_t inPostDummyPlanes;
    int16_t outPreDummyPlanes;
    int16_t outPostDummyPlanes;
    int32_t inColumnBytes;
    int32_t inPlaneBytes;
    int32_t outColumnBytes;
    int32_t outPlaneBytes;
    void* imageServicesProcs;
    PropertyProcs* propertyProcs;
    int16_t inTileHeight;
    int16_t inTileWidth;
    HostPoint inTileOrigin;
    int16_t absTileHeight;
    int16_t absTileWidth;
    HostPoint absTileOrigin;
    int16_t outTileHeight;
    int16_t outTileWidth;
    HostPoint outTileOrigin;
    int16_t maskTileHeight;
    int16_t maskTileWidth;
    HostPoint maskTileOrigin;
    DescriptorParameters* descriptorParameters;
    uint8_t* errorString;  // length-prefixed text shown for a result of 1
    void* channelPortProcs;
    void* documentInfo;
    void* sSPBasic;
    void* plugInRef;
    int32_t depth;  // bits per sample: 8 or 16
    HostHandle iCCprofileData;
    int32_t iCCprofileSize;
    int32_t canUseICCProfiles;
    int32_t hasImageScrap;
    void* bigDocumentData;
    void* input3DScene;
    void* output3DScene;
    HostBoolean createNewLayer;
    // Pads the record to the size the checks fix. On x86-64 createNewLayer is at 528 and 27 bytes
    // reach 556; on x86 it is at 412 and 39 bytes reach 452.
    char reserved[sizeof(void*) == 8 ? 27 : 39];
};
#pragma pack(pop)

// Handed with the about selector in place of the filter record.
struct AboutRecord {
    // Outside the packed region, so natural alignment holds. Three pointers and 244 bytes make 268
    // on x86-64, rounded up to 272 by eight-byte alignment, and exactly 256 on x86.
    HostPlatformData* platformData;
    void* sSPBasic;
    void* plugInRef;
    char reserved[244];
};

using PluginEntryProc = void(TESTHOST_CALL*)(int16_t selector, void* stuff, intptr_t* data,
                                             int16_t* result);

// The layouts as hosts of each architecture lay them out. The record probe of the third-party
// host test reads pspiHost's records through these definitions and checks what it finds.
static_assert(sizeof(HostRect) == 8 && sizeof(HostRGBColor) == 6 && sizeof(HostMonitor) == 40);
// These checks hold on both architectures. The ones below are split by pointer size.
static_assert(sizeof(PixelMapRect) == 16);
static_assert(offsetof(PixelMapRecord, bounds) == 4 && offsetof(PixelMapRecord, imageMode) == 20);
static_assert(offsetof(PixelMapRecord, rowBytes) == 24 && offsetof(PixelMapRecord, colBytes) == 28);
static_assert(offsetof(PixelMapRecord, planeBytes) == 32);
#if defined(_WIN64)
// Filter record.
static_assert(offsetof(FilterRecord, abortProc) == 4 && offsetof(FilterRecord, parameters) == 20);
// A failing check means a field at or before the named one changed size, type or alignment, which
// moves it away from the layout these offsets record.
static_assert(offsetof(FilterRecord, imageSize) == 28 && offsetof(FilterRecord, planes) == 32);
static_assert(offsetof(FilterRecord, filterRect) == 34 && offsetof(FilterRecord, maxSpace) == 56);
static_assert(offsetof(FilterRecord, inRect) == 64 && offsetof(FilterRecord, outRect) == 76);
static_assert(offsetof(FilterRecord, inData) == 88 && offsetof(FilterRecord, inRowBytes) == 96);
static_assert(offsetof(FilterRecord, outData) == 100 && offsetof(FilterRecord, outRowBytes) == 108);
static_assert(offsetof(FilterRecord, haveMask) == 113 && offsetof(FilterRecord, maskRect) == 116);
static_assert(offsetof(FilterRecord, maskData) == 124 && offsetof(FilterRecord, hostSig) == 144);
static_assert(offsetof(FilterRecord, hostProc) == 148 && offsetof(FilterRecord, imageMode) == 156);
static_assert(offsetof(FilterRecord, imageHRes) == 160 && offsetof(FilterRecord, monitor) == 176);
static_assert(offsetof(FilterRecord, platformData) == 216);
static_assert(offsetof(FilterRecord, bufferProcs) == 224);
static_assert(offsetof(FilterRecord, displayPixels) == 248);
static_assert(offsetof(FilterRecord, handleProcs) == 256);
static_assert(offsetof(FilterRecord, filterCase) == 268);
static_assert(offsetof(FilterRecord, advanceState) == 280);
static_assert(offsetof(FilterRecord, supportsPadding) == 301);
static_assert(offsetof(FilterRecord, samplingSupport) == 308);
static_assert(offsetof(FilterRecord, inputRate) == 312);
static_assert(offsetof(FilterRecord, colorServices) == 320);
static_assert(offsetof(FilterRecord, inColumnBytes) == 368);
static_assert(offsetof(FilterRecord, propertyProcs) == 392);
static_assert(offsetof(FilterRecord, descriptorParameters) == 432);
static_assert(offsetof(FilterRecord, errorString) == 440);
static_assert(offsetof(FilterRecord, depth) == 480);
static_assert(offsetof(FilterRecord, bigDocumentData) == 504);
// The total includes the reserved tail. Any change to a field's size must be balanced there to
// keep 556.
static_assert(sizeof(FilterRecord) == 556);
// Suites and other records.
static_assert(offsetof(BufferProcs, allocateProc) == 8 && sizeof(BufferProcs) == 48);
static_assert(offsetof(HandleProcs, newProc) == 8 && sizeof(HandleProcs) == 72);
static_assert(offsetof(PropertyProcs, getPropertyProc) == 8 && sizeof(PropertyProcs) == 24);
static_assert(offsetof(ReadDescriptorProcs, openReadDescriptorProc) == 8);
// Eighteen procedure slots. Adding or removing one in ReadDescriptorProcs without changing this
// count fails the build.
static_assert(sizeof(ReadDescriptorProcs) == 8 + 18 * 8);
static_assert(offsetof(WriteDescriptorProcs, openWriteDescriptorProc) == 8);
static_assert(sizeof(WriteDescriptorProcs) == 8 + 16 * 8);
static_assert(offsetof(DescriptorParameters, descriptor) == 8);
static_assert(offsetof(DescriptorParameters, readDescriptorProcs) == 24);
static_assert(sizeof(DescriptorParameters) == 32);
static_assert(offsetof(ColorServicesInfo, reservedSourceSpaceInfo) == 16);
static_assert(offsetof(ColorServicesInfo, colorComponents) == 32);
static_assert(offsetof(ColorServicesInfo, selectorParameter) == 48);
static_assert(sizeof(ColorServicesInfo) == 56);
static_assert(sizeof(AboutRecord) == 272);
static_assert(offsetof(PixelMapRecord, baseAddr) == 40 && offsetof(PixelMapRecord, mat) == 48);
static_assert(offsetof(PixelMapRecord, masks) == 56);
static_assert(offsetof(PixelMapRecord, maskPhaseRow) == 64 && sizeof(PixelMapRecord) == 72);
static_assert(offsetof(PixelMapMask, maskData) == 8 && offsetof(PixelMapMask, rowBytes) == 16);
static_assert(offsetof(PixelMapMask, maskDescription) == 24 && sizeof(PixelMapMask) == 32);
#else
// Filter record.
static_assert(offsetof(FilterRecord, abortProc) == 4 && offsetof(FilterRecord, parameters) == 12);
// Every build without _WIN64 takes this branch, so it checks layouts with 4-byte pointers. A
// 64-bit target that does not define _WIN64 stops compiling here.
static_assert(offsetof(FilterRecord, imageSize) == 16 && offsetof(FilterRecord, planes) == 20);
static_assert(offsetof(FilterRecord, filterRect) == 22 && offsetof(FilterRecord, maxSpace) == 44);
static_assert(offsetof(FilterRecord, inRect) == 52 && offsetof(FilterRecord, outRect) == 64);
static_assert(offsetof(FilterRecord, inData) == 76 && offsetof(FilterRecord, inRowBytes) == 80);
static_assert(offsetof(FilterRecord, outData) == 84 && offsetof(FilterRecord, outRowBytes) == 88);
static_assert(offsetof(FilterRecord, haveMask) == 93 && offsetof(FilterRecord, maskRect) == 96);
static_assert(offsetof(FilterRecord, maskData) == 104 && offsetof(FilterRecord, hostSig) == 120);
static_assert(offsetof(FilterRecord, hostProc) == 124 && offsetof(FilterRecord, imageMode) == 128);
static_assert(offsetof(FilterRecord, imageHRes) == 132 && offsetof(FilterRecord, monitor) == 148);
static_assert(offsetof(FilterRecord, platformData) == 188);
static_assert(offsetof(FilterRecord, bufferProcs) == 192);
static_assert(offsetof(FilterRecord, displayPixels) == 204);
static_assert(offsetof(FilterRecord, handleProcs) == 208);
static_assert(offsetof(FilterRecord, filterCase) == 216);
static_assert(offsetof(FilterRecord, advanceState) == 224);
static_assert(offsetof(FilterRecord, supportsPadding) == 237);
static_assert(offsetof(FilterRecord, samplingSupport) == 244);
static_assert(offsetof(FilterRecord, inputRate) == 248);
static_assert(offsetof(FilterRecord, colorServices) == 256);
static_assert(offsetof(FilterRecord, inColumnBytes) == 300);
static_assert(offsetof(FilterRecord, propertyProcs) == 320);
static_assert(offsetof(FilterRecord, descriptorParameters) == 356);
static_assert(offsetof(FilterRecord, errorString) == 360);
static_assert(offsetof(FilterRecord, depth) == 380);
static_assert(offsetof(FilterRecord, bigDocumentData) == 400);
static_assert(sizeof(FilterRecord) == 452);
// Suites and other records.
static_assert(offsetof(BufferProcs, allocateProc) == 4 && sizeof(BufferProcs) == 24);
static_assert(offsetof(HandleProcs, newProc) == 4 && sizeof(HandleProcs) == 36);
static_assert(offsetof(PropertyProcs, getPropertyProc) == 4 && sizeof(PropertyProcs) == 12);
static_assert(offsetof(ReadDescriptorProcs, openReadDescriptorProc) == 4);
static_assert(sizeof(ReadDescriptorProcs) == 4 + 18 * 4);
static_assert(offsetof(WriteDescriptorProcs, openWriteDescriptorProc) == 4);
static_assert(sizeof(WriteDescriptorProcs) == 4 + 16 * 4);
// descriptor is at 8 here too, because the six bytes of int16_t fields round up to the four-byte
// pointer alignment.
static_assert(offsetof(DescriptorParameters, descriptor) == 8);
static_assert(offsetof(DescriptorParameters, readDescriptorProcs) == 16);
static_assert(sizeof(DescriptorParameters) == 20);
static_assert(offsetof(ColorServicesInfo, reservedSourceSpaceInfo) == 12);
static_assert(offsetof(ColorServicesInfo, colorComponents) == 20);
static_assert(offsetof(ColorServicesInfo, selectorParameter) == 32);
static_assert(sizeof(ColorServicesInfo) == 36);
static_assert(sizeof(AboutRecord) == 256);
static_assert(offsetof(PixelMapRecord, baseAddr) == 36 && offsetof(PixelMapRecord, mat) == 40);
static_assert(offsetof(PixelMapRecord, masks) == 44);
static_assert(offsetof(PixelMapRecord, maskPhaseRow) == 48 && sizeof(PixelMapRecord) == 56);
static_assert(offsetof(PixelMapMask, maskData) == 4 && offsetof(PixelMapMask, rowBytes) == 8);
static_assert(offsetof(PixelMapMask, maskDescription) == 16 && sizeof(PixelMapMask) == 20);
#endif

}  // namespace testhost
