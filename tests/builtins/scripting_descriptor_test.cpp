// Reading and writing the scripting descriptor through the test host's descriptor
// procedures, in-process: key mapping, the dialog decision, checked input, and the texts
// written at the finish.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "host/numbered_arrays.h"
#include "host/parameter_block.h"
#include "host/plugin_data.h"
#include "host/scripting_descriptor.h"
#include "tools/testhost/host_internal.h"
#include "tests/common/plugin_record_view.h"

namespace {
// Every array element and point count is filled with this by MakeArrays, so any value still equal
// to it after a replay was not written by the reader.
constexpr int32_t kSentinel = -7;

// The key parameter takes a four-character string literal plus its terminator, so a key of any
// other length does not compile.
DescriptorItem Integer(const char (&key)[5], int32_t value) {
    DescriptorItem item;
    item.key = FourCC(key);
    item.type = DESC_TYPE_INTEGER;
    item.integer = value;
    return item;
}

DescriptorItem Text(const char (&key)[5], const std::string& text) {
    DescriptorItem item;
    item.key = FourCC(key);
    item.type = DESC_TYPE_TEXT;
    item.text = text;
    return item;
}

// Each test starts from a fresh host run over a 64 x 48 source, a new parameter block, empty array
// tables and reset scripting state. The fixture's own point counts and centre tables are bound as
// the reader's targets, so tests read them directly.
class ScriptingTest : public ::testing::Test {
  protected:
    HostSession session;
    std::unique_ptr<ParameterBlock> block = std::make_unique<ParameterBlock>();
    PluginDataBlock data = {};
    int32_t pointCounts[kScriptCurveCount] = {};
    int32_t centreX[kScriptCentreCount] = {};
    int32_t centreY[kScriptCentreCount] = {};

    void SetUp() override {
        // These sizes come back as the "xwid" and "xhei" items that the finish writes.
        session.source.width = 64;
        session.source.height = 48;
        session.source.samples.assign(64 * 48 * 3, 0);
        HostBeginRun(session);
        InitParameterBlock(*block);
        gParams = block.get();
        data.stuff = PluginView<FilterRecord>(&session.record);
        gDataBlock = &data;
        ResetArrayTables();
        ScriptingReset();
        ScriptingBindTables(pointCounts, centreX, centreY);
    }
    void TearDown() override {
        ReleaseAllArrays();
        // Unbinding keeps later code from writing into this fixture's tables once the fixture is
        // gone.
        ScriptingBindTables(nullptr, nullptr, nullptr);
        gDataBlock = nullptr;
        gParams = nullptr;
    }

    // Hands the descriptor to the plug-in side and reads it.
    int16_t Replay(const Descriptor& descriptor, uint8_t* dialogWanted = nullptr) {
        // The reader always gets somewhere to write its decision: a null pointer makes it return
        // -1715, as the DialogDecision test shows.
        uint8_t wanted = 0;
        // The items become a host handle in the slot where the reader looks for them; the reader
        // disposes the handle and clears the slot.
        session.descriptorParameters.descriptor = DescriptorToHandle(session, descriptor);
        return ReadScriptingParameters(dialogWanted ? dialogWanted : &wanted);
    }
    // Runs the writer, turns its handle back into items, then disposes the handle and clears the
    // slot so the next Record or Replay starts with no stale descriptor. A null handle fails the
    // expectation and returns an empty descriptor.
    Descriptor Record() {
        Descriptor recorded;
        EXPECT_EQ(WriteScriptingParameters(), 0);
        HostHandle handle = session.descriptorParameters.descriptor;
        EXPECT_TRUE(handle && DescriptorFromHandle(session, handle, &recorded));
        if (handle) HostDisposeHandleRecord(session, handle);
        session.descriptorParameters.descriptor = nullptr;
        return recorded;
    }
    // Arrays as another part of the plug-in would have made them, full of a sentinel.
    void MakeArrays() {
        // The shapes are indexed as point or row, then coordinate or column, then curve. Curves
        // hold 16 points of 2 coordinates for 7 curves (keys "t000".."t006"), the selective table
        // holds 9 rows of 5 ("t010".."t018"), and the ranges hold 9 rows of 7 ("t020".."t028").
        ASSERT_EQ(CreateArray(ARRAY_CURVES, 16, 2, 7, 4), 1);
        ASSERT_EQ(CreateArray(ARRAY_SELECTIVE_TABLE, 9, 5, 1, 4), 1);
        ASSERT_EQ(CreateArray(ARRAY_SELECTIVE_RANGES, 9, 7, 1, 4), 1);
        for (int32_t n : {ARRAY_CURVES, ARRAY_SELECTIVE_TABLE, ARRAY_SELECTIVE_RANGES})
            SetAllArrayElements(n, kSentinel);
        // The counts get the sentinel too, so a count the reader left alone shows as -7.
        for (int32_t& count : pointCounts) count = kSentinel;
    }
};

TEST_F(ScriptingTest, TextKeysLandInTheirCurvesRowsAndCentres) {
    Descriptor descriptor;
    // A curve text is a point count and then x,y pairs. Curve 3 gets "2,3,1,103,2,", so its count
    // is 2 and its points are (3,1) and (103,2).
    for (int curve = 0; curve < 7; ++curve) {
        char key[5];
        snprintf(key, sizeof key, "t%03d", curve);
        const std::string text =
            "2," + std::to_string(curve) + ",1," + std::to_string(100 + curve) + ",2,";
        // snprintf fills the five-byte buffer with four characters and a terminator, which matches
        // the array reference that Text takes.
        descriptor.push_back(Text(reinterpret_cast<const char(&)[5]>(key), text));
    }
    // Row r writes five values to "t010"+r and seven to "t020"+r. The first range value is 200+r;
    // at most 208 here, it stays below the 255 limit in the check.
    for (int row = 0; row < 9; ++row) {
        char key[5];
        snprintf(key, sizeof key, "t%03d", 10 + row);
        descriptor.push_back(
            Text(reinterpret_cast<const char(&)[5]>(key), std::to_string(row) + ",1,2,3,40,"));
        snprintf(key, sizeof key, "t%03d", 20 + row);
        descriptor.push_back(Text(reinterpret_cast<const char(&)[5]>(key),
                                  std::to_string(200 + row) + ",1,2,3,4,5,6,"));
    }
    // Six centres as x,y pairs: centre 0 gets x 10 and y 11, and centre 5 gets x 60 and y 61.
    descriptor.push_back(Text("t030", "10,11,20,21,30,31,40,41,50,51,60,61,"));
    ASSERT_EQ(Replay(descriptor), 0);
    for (int curve = 0; curve < 7; ++curve) {
        EXPECT_EQ(pointCounts[curve], 2);
        EXPECT_EQ(GetArrayElement(ARRAY_CURVES, 0, 0, curve), curve);
        EXPECT_EQ(GetArrayElement(ARRAY_CURVES, 0, 1, curve), 1);
        EXPECT_EQ(GetArrayElement(ARRAY_CURVES, 1, 0, curve), 100 + curve);
        EXPECT_EQ(GetArrayElement(ARRAY_CURVES, 1, 1, curve), 2);
    }
    for (int row = 0; row < 9; ++row) {  // "t016".."t018" are rows 6..8 (slots 13..15)
        EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_TABLE, row, 0, 0), row) << row;
        EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_TABLE, row, 4, 0), 40) << row;
        EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_RANGES, row, 0, 0), std::min(200 + row, 255));
        EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_RANGES, row, 6, 0), 6);
    }
    for (int i = 0; i < 6; ++i) {  // "t030": the centres as x, y pairs (slot 25)
        EXPECT_EQ(centreX[i], 10 * (i + 1));
        EXPECT_EQ(centreY[i], 10 * (i + 1) + 1);
    }
}

// Only keys of four decimal digits naming a control below 310 count. "xver", "xwid" and "xhei",
// "0310", "0999", "1234" and "0a12" are not counted. "0043" carries a text rather than an integer
// and is not counted either. That leaves three values: 0, 309 and 42.
TEST_F(ScriptingTest, OnlyControlKeysBelow310BecomeScriptedValues) {
    ASSERT_EQ(
        Replay({Integer("xver", 100), Integer("xwid", 64), Integer("xhei", 48), Integer("0000", 5),
                Integer("0309", 7), Integer("0310", 9), Integer("0999", 11), Integer("1234", 13),
                Integer("0a12", 15), Integer("0042", -3), Text("0043", "12,")}),
        0);
    EXPECT_EQ(gScripting.valueCount, 3);
    for (int n = 0; n < kSettingsControlCount; ++n) {
        const bool scripted = n == 0 || n == 309 || n == 42;
        EXPECT_EQ(gScripting.scriptedFlags[n] != 0, scripted) << n;
    }
    EXPECT_EQ(gScripting.scriptedValues[0], 5) << "the size keys never reach control 0";
    EXPECT_EQ(gScripting.scriptedValues[309], 7);
    EXPECT_EQ(gScripting.scriptedValues[42], -3);
}

// Each row sets the query flag, the host signature, the play info and whether a descriptor is
// handed over, then gives the expected decision. With the signature and a descriptor, REQUIRED
// gives 1 and OPTIONAL or NONE give 0, whatever the query. With the signature and no descriptor,
// the query decides.
TEST_F(ScriptingTest, DialogDecision) {
    const uint32_t kSignature = FourCC("8BIM");
    const struct {
        int16_t query;
        uint32_t signature;
        int16_t playInfo;
        bool descriptor;
        uint8_t wanted;
    } cases[] = {
        {1, kSignature, PLAY_DIALOG_OPTIONAL, true, 0},
        {1, kSignature, PLAY_DIALOG_NONE, true, 0},
        {0, kSignature, PLAY_DIALOG_REQUIRED, true, 1},
        {1, kSignature, PLAY_DIALOG_OPTIONAL, false, 1},  // no descriptor: as asked before
        {0, kSignature, PLAY_DIALOG_OPTIONAL, false, 0},
        {0, 0, PLAY_DIALOG_OPTIONAL, false, 1},  // a host without signature shows it
        {0, 0, PLAY_DIALOG_OPTIONAL, true, 1},
        {1, 0, PLAY_DIALOG_REQUIRED, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "query " << c.query << " signature " << c.signature << " playInfo "
                     << c.playInfo << " descriptor " << c.descriptor);
        gParams->queryForParameters = c.query;
        session.record.hostSig = c.signature;
        session.descriptorParameters.playInfo = c.playInfo;
        // The value 7 is neither decision, so a row the reader never wrote fails.
        uint8_t wanted = 7;
        if (c.descriptor)
            EXPECT_EQ(Replay({Integer("0001", 1)}, &wanted), 0);
        else
            EXPECT_EQ(ReadScriptingParameters(&wanted), 0);
        EXPECT_EQ(wanted, c.wanted);
        // This also holds in rows where no descriptor was handed over: the slot stays null.
        EXPECT_EQ(session.descriptorParameters.descriptor, nullptr) << "disposed and cleared";
    }
    // Without descriptor support the earlier decision stands.
    gParams->queryForParameters = 1;
    // A record without descriptor parameters leaves the query flag, here 1, as the decision.
    session.record.descriptorParameters = nullptr;
    uint8_t wanted = 0;
    EXPECT_EQ(ReadScriptingParameters(&wanted), 0);
    EXPECT_EQ(wanted, 1);
    EXPECT_EQ(ReadScriptingParameters(nullptr), -1715);
}

// MakeArrays runs again for each case, so one case's writes cannot satisfy the next case's checks.
TEST_F(ScriptingTest, BadTextsAreClampedOrIgnored) {
    // A first value of 300 digits is clamped to 100, the top of column 0 in the selective table
    // ("t013").
    const std::string longText(300, '7');
    // The bytes 0x01 and 0xFF form a field that is not a number. In "t006" it keeps the sentinel
    // in x of point 0, and the 9 after it still lands in y.
    std::string binary = "3,";
    binary += char(0x01);
    binary += char(0xFF);
    binary += ",9,";
    const struct {
        const char* key;
        std::string text;
        // what must hold afterwards: array, x, y, z, value (x -1: the point count of curve z)
        struct Check {
            // The six checks are zero-initialized after the last one given. The loop stops at the
            // first entry whose array is 0, which relies on no array id being 0.
            int32_t array, x, y, z, value;
        } checks[6];
    } cases[] = {
        // more than 16 points: 16 kept, the count clamped, nothing written past them
        {"t000",
         "20," +
             [] {
                 std::string s;
                 for (int i = 0; i < 40; ++i) s += std::to_string(i + 1) + ",";
                 return s;
             }(),
         {{ARRAY_CURVES, -1, 0, 0, 16},
          {ARRAY_CURVES, 15, 0, 0, 31},
          {ARRAY_CURVES, 15, 1, 0, 32},
          {ARRAY_CURVES, 0, 0, 1, kSentinel}}},
        // fewer points than counted: the count follows the points
        {"t001",
         "3,10,20,30,40,",
         {{ARRAY_CURVES, -1, 0, 1, 2}, {ARRAY_CURVES, 2, 0, 1, kSentinel}}},
        // coordinates outside 0..159, a negative count
        {"t002",
         "2,-5,500,170,80,",
         {{ARRAY_CURVES, 0, 0, 2, 0},
          {ARRAY_CURVES, 0, 1, 2, 159},
          {ARRAY_CURVES, 1, 0, 2, 159},
          {ARRAY_CURVES, -1, 0, 2, 2}}},
        {"t003", "-4,1,2,", {{ARRAY_CURVES, -1, 0, 3, 0}, {ARRAY_CURVES, 0, 1, 3, 2}}},
        // empty fields and non-numbers keep what was there
        {"t004",
         "2,,5,abc,7,",
         {{ARRAY_CURVES, 0, 0, 4, kSentinel},
          {ARRAY_CURVES, 0, 1, 4, 5},
          {ARRAY_CURVES, 1, 0, 4, kSentinel},
          {ARRAY_CURVES, 1, 1, 4, 7},
          {ARRAY_CURVES, -1, 0, 4, 2}}},
        {"t005", "99999999999999999999,1,1,", {{ARRAY_CURVES, -1, 0, 5, 1}}},
        {"t006", binary, {{ARRAY_CURVES, 0, 0, 6, kSentinel}, {ARRAY_CURVES, 0, 1, 6, 9}}},
        // more than 5 values, values outside the columns' ranges
        {"t010",
         "1,2,3,4,5,6,7,8,",
         {{ARRAY_SELECTIVE_TABLE, 0, 4, 0, 5}, {ARRAY_SELECTIVE_TABLE, 1, 0, 0, kSentinel}}},
        {"t011",
         "-500,500,0,0,95,",
         {{ARRAY_SELECTIVE_TABLE, 1, 0, 0, -100},
          {ARRAY_SELECTIVE_TABLE, 1, 1, 0, 100},
          {ARRAY_SELECTIVE_TABLE, 1, 4, 0, 90}}},
        {"t012",
         "12",
         {{ARRAY_SELECTIVE_TABLE, 2, 0, 0, 12}, {ARRAY_SELECTIVE_TABLE, 2, 1, 0, kSentinel}}},
        {"t013",
         longText,
         {{ARRAY_SELECTIVE_TABLE, 3, 0, 0, 100}, {ARRAY_SELECTIVE_TABLE, 4, 0, 0, kSentinel}}},
        // more than 7 values
        {"t020",
         "300,-1,10,20,150,-150,0,9,9,",
         {{ARRAY_SELECTIVE_RANGES, 0, 0, 0, 255},
          {ARRAY_SELECTIVE_RANGES, 0, 1, 0, 0},
          {ARRAY_SELECTIVE_RANGES, 0, 4, 0, 100},
          {ARRAY_SELECTIVE_RANGES, 0, 5, 0, -100},
          {ARRAY_SELECTIVE_RANGES, 1, 0, 0, kSentinel}}},
        // keys outside the table go nowhere
        {"t007", "1,1,1,", {{ARRAY_CURVES, -1, 0, 6, kSentinel}}},
        {"t019", "1,1,1,", {{ARRAY_SELECTIVE_RANGES, 0, 6, 0, kSentinel}}},
        {"t031", "1,1,1,", {{ARRAY_SELECTIVE_RANGES, 8, 0, 0, kSentinel}}},
    };
    for (const auto& c : cases) {
        // The trace is cut to 40 characters so the 300-digit case stays readable.
        SCOPED_TRACE(std::string(c.key) + " = " + c.text.substr(0, 40));
        MakeArrays();
        // Dereferencing the key gives its first char, and the cast treats it as the four-character
        // array Text expects. Every key literal here is exactly four characters.
        ASSERT_EQ(Replay({Text(reinterpret_cast<const char(&)[5]>(*c.key), c.text)}), 0);
        for (const auto& check : c.checks) {
            if (check.array == 0) break;
            // For "t000", the count 20 is clamped to 16, so point 15 holds the 31st and 32nd
            // values, 31 and 32. For "t005", the overflowing count is bounded and then follows the
            // single pair given, which leaves 1. For "t003", the count -4 becomes 0 even though
            // point 0 is still written.
            if (check.x < 0)
                EXPECT_EQ(pointCounts[check.z], check.value) << "count of curve " << check.z;
            else
                EXPECT_EQ(GetArrayElement(check.array, check.x, check.y, check.z), check.value)
                    << "array " << check.array << " at " << check.x << "," << check.y << ","
                    << check.z;
        }
    }
}

TEST_F(ScriptingTest, BadCentresAndIntegersAreClamped) {
    // Control 3 was made as a slider of -50..50, control 4 with an inverted range 100..0;
    // control 5 was never made, so its range is unknown and its value stays as read.
    ControlRecord* slider = ControlRecordAt(3);
    // The range goes straight into the control record: 999 is clamped to 50. The inverted 100..0
    // range turns -20 into 0, so its smaller end is used as the floor.
    slider->controlClass = CONTROL_SLIDER;
    slider->min = -50;
    slider->max = 50;
    ControlRecord* inverted = ControlRecordAt(4);
    inverted->controlClass = CONTROL_SLIDER;
    inverted->min = 100;
    inverted->max = 0;
    // Of the 14 centre values, only the first 12 are used, as six pairs: centre i gets 2i+1 and
    // 2i+2.
    ASSERT_EQ(Replay({Integer("0003", 999), Integer("0004", -20), Integer("0005", -123456),
                      Text("t030", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,"), Text("t000", "")}),
              0);
    EXPECT_EQ(gScripting.scriptedValues[3], 50);
    EXPECT_EQ(gScripting.scriptedValues[4], 0);
    EXPECT_EQ(gScripting.scriptedValues[5], -123456);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(centreX[i], 2 * i + 1);
        EXPECT_EQ(centreY[i], 2 * i + 2);
    }
    ScriptingReset();
    // Centres are clamped to the 16-bit range: x to 32767 and y to -32768.
    ASSERT_EQ(Replay({Text("t030", "99999999999,-99999999999,")}), 0);
    EXPECT_EQ(centreX[0], 32767);
    EXPECT_EQ(centreY[0], -32768);
}

TEST_F(ScriptingTest, ArraysOfAnotherShapeAreNeverWrittenPast) {
    // Each array is 2 x 2 x 1. "t018" (row 8) and "t006" (curve 6) fall outside and go nowhere.
    // "t011" writes only the two columns of row 1. "t000" puts its second point, (3,4), at point
    // 1.
    ASSERT_EQ(CreateArray(ARRAY_SELECTIVE_TABLE, 2, 2, 1, 4), 1);  // too small for 9 x 5
    ASSERT_EQ(CreateArray(ARRAY_CURVES, 2, 2, 1, 4), 1);
    SetAllArrayElements(ARRAY_SELECTIVE_TABLE, kSentinel);
    ASSERT_EQ(Replay({Text("t018", "1,2,3,4,5,"), Text("t011", "1,2,3,4,5,"),
                      Text("t006", "3,1,2,3,4,5,6,"), Text("t000", "2,1,2,3,4,")}),
              0);
    EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_TABLE, 1, 0, 0), 1);
    EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_TABLE, 1, 1, 0), 2);
    EXPECT_EQ(GetArrayElement(ARRAY_CURVES, 1, 1, 0), 4);
    // The dimension stays 2, so the reader did not make a larger array in place of the small one.
    EXPECT_EQ(GetArrayDimension(ARRAY_SELECTIVE_TABLE, 0), 2);
}

// The writer emits the version, then the sizes, then only the flagged controls in control order,
// then every curve, table row and range row, then the centres. A curve gives its count and then
// that many pairs: curve 0 with (0,0), (80,90), (159,159) gives "3,0,0,80,90,159,159,". A curve of
// count 0 gives "0,".
TEST_F(ScriptingTest, FinishWritesSizesScriptedValuesAndTexts) {
    ASSERT_EQ(CreateArray(ARRAY_CURVES, 16, 2, 7, 4), 1);
    ASSERT_EQ(CreateArray(ARRAY_SELECTIVE_TABLE, 9, 5, 1, 4), 1);
    ASSERT_EQ(CreateArray(ARRAY_SELECTIVE_RANGES, 9, 7, 1, 4), 1);
    for (int32_t n : {ARRAY_CURVES, ARRAY_SELECTIVE_TABLE, ARRAY_SELECTIVE_RANGES})
        SetAllArrayElements(n, 0);
    pointCounts[0] = 3;
    const int32_t points[3][2] = {{0, 0}, {80, 90}, {159, 159}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 2; ++c) PutArrayElement(ARRAY_CURVES, i, c, 0, points[i][c]);
    pointCounts[6] = 2;
    PutArrayElement(ARRAY_CURVES, 1, 1, 6, 44);
    for (int c = 0; c < 5; ++c) PutArrayElement(ARRAY_SELECTIVE_TABLE, 6, c, 0, c - 2);
    for (int c = 0; c < 7; ++c) PutArrayElement(ARRAY_SELECTIVE_RANGES, 8, c, 0, 10 * c);
    // The centres are written interleaved: x0, y0, x1, y1, and so on, as in "t030" below.
    for (int i = 0; i < 6; ++i) centreX[i] = i, centreY[i] = 100 + i;
    gScripting.scriptedFlags[2] = gScripting.scriptedFlags[301] = 1;
    gScripting.scriptedValues[2] = -9;
    gScripting.scriptedValues[301] = 123;
    // The writer is expected to reset this to 0, as checked after the items.
    session.descriptorParameters.recordInfo = RECORD_DIALOG_REQUIRED;

    const Descriptor recorded = Record();
    std::vector<std::pair<std::string, std::string>> items;
    for (const DescriptorItem& item : recorded)
        items.push_back({DescriptorKeyText(item.key), item.type == DESC_TYPE_INTEGER
                                                          ? std::to_string(item.integer)
                                                          : "\"" + item.text + "\""});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"xver", "100"},
        {"xwid", "64"},
        {"xhei", "48"},
        {"0002", "-9"},
        {"0301", "123"},
        {"t000", "\"3,0,0,80,90,159,159,\""},
        {"t001", "\"0,\""},
        {"t002", "\"0,\""},
        {"t003", "\"0,\""},
        {"t004", "\"0,\""},
        {"t005", "\"0,\""},
        {"t006", "\"2,0,0,0,44,\""},
        {"t010", "\"0,0,0,0,0,\""},
        {"t011", "\"0,0,0,0,0,\""},
        {"t012", "\"0,0,0,0,0,\""},
        {"t013", "\"0,0,0,0,0,\""},
        {"t014", "\"0,0,0,0,0,\""},
        {"t015", "\"0,0,0,0,0,\""},
        {"t016", "\"-2,-1,0,1,2,\""},
        {"t017", "\"0,0,0,0,0,\""},
        {"t018", "\"0,0,0,0,0,\""},
        {"t020", "\"0,0,0,0,0,0,0,\""},
        {"t021", "\"0,0,0,0,0,0,0,\""},
        {"t022", "\"0,0,0,0,0,0,0,\""},
        {"t023", "\"0,0,0,0,0,0,0,\""},
        {"t024", "\"0,0,0,0,0,0,0,\""},
        {"t025", "\"0,0,0,0,0,0,0,\""},
        {"t026", "\"0,0,0,0,0,0,0,\""},
        {"t027", "\"0,0,0,0,0,0,0,\""},
        {"t028", "\"0,10,20,30,40,50,60,\""},
        {"t030", "\"0,100,1,101,2,102,3,103,4,104,5,105,\""},
    };
    EXPECT_EQ(items, expected);
    EXPECT_EQ(session.descriptorParameters.recordInfo, 0);

    // What was written reads back into the same curves, rows and centres.
    ReleaseAllArrays();
    for (int i = 0; i < 6; ++i) centreX[i] = centreY[i] = 0;
    for (int32_t& count : pointCounts) count = 0;
    ScriptingReset();
    ASSERT_EQ(Replay(recorded), 0);
    EXPECT_EQ(pointCounts[0], 3);
    EXPECT_EQ(GetArrayElement(ARRAY_CURVES, 1, 1, 0), 90);
    EXPECT_EQ(GetArrayElement(ARRAY_CURVES, 1, 1, 6), 44);
    EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_TABLE, 6, 0, 0), -2);
    EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_RANGES, 8, 6, 0), 60);
    EXPECT_EQ(centreY[5], 105);
    EXPECT_EQ(gScripting.scriptedValues[301], 123);
}

TEST_F(ScriptingTest, CorruptTablesStillFitTheirSlots) {
    ASSERT_EQ(CreateArray(ARRAY_CURVES, 16, 2, 7, 4), 1);
    // INT_MIN elements and counts of 1000 push every text toward its largest form. Each text must
    // still fit 254 characters and end in a comma, with no number cut short.
    SetAllArrayElements(ARRAY_CURVES, INT_MIN);
    for (int32_t& count : pointCounts) count = 1000;
    for (int i = 0; i < 6; ++i) centreX[i] = centreY[i] = INT_MIN;
    const Descriptor recorded = Record();
    ASSERT_FALSE(recorded.empty());
    for (const DescriptorItem& item : recorded) {
        if (item.type != DESC_TYPE_TEXT) continue;
        EXPECT_LE(item.text.size(), 254u) << DescriptorKeyText(item.key);
        if (!item.text.empty()) {
            EXPECT_EQ(item.text.back(), ',') << "whole numbers only";
        }
    }
    // Item 3 is "t000" because no control was flagged, so only "xver", "xwid" and "xhei" come
    // before it.
    EXPECT_EQ(recorded[3].text.substr(0, 3), "16,") << "t000: the count clamped to 16";
    // No arrays at all: the texts are empty, the keys are all there.
    ReleaseAllArrays();
    const Descriptor empty = Record();
    // Three header items plus 26 texts: 7 curves, 9 table rows, 9 range rows and the centres.
    // Without arrays even a curve text is empty, not "0,".
    EXPECT_EQ(empty.size(), 3u + 26u);
    EXPECT_EQ(empty[3].text, "");
}

TEST_F(ScriptingTest, MissingWriteSupportIsSkippedAndARefusedOpenReported) {
    // The writer returns 0 both when there are no descriptor parameters and when there are no
    // write procedures, and leaves no descriptor behind.
    session.record.descriptorParameters = nullptr;
    EXPECT_EQ(WriteScriptingParameters(), 0);
    session.record.descriptorParameters = &session.descriptorParameters;
    session.descriptorParameters.writeDescriptorProcs = nullptr;
    EXPECT_EQ(WriteScriptingParameters(), 0);
    EXPECT_EQ(session.descriptorParameters.descriptor, nullptr);
    session.descriptorParameters.writeDescriptorProcs = &session.writeProcs;
    session.writeProcs.openWriteDescriptorProc = []() -> WriteDescriptorRef { return nullptr; };
    // An open procedure that gives no descriptor makes the writer return -1715, the same code as a
    // missing output pointer in the reader.
    EXPECT_EQ(WriteScriptingParameters(), -1715);
}
}  // namespace
