// "Greyloom.ini" and "Greyloomdialog.ini": their bytes against files written by hand, strict
// reading of damaged files, and saves that fail without losing the file the user had.

#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialog/control_creation.h"
#include "dialog/control_layout.h"
#include "dialog/control_record.h"
#include "effect/control_ids.h"
#include "effect/setting_ranges.h"
#include "effect/settings_files.h"
#include "host/effect_context.h"
#include "host/numbered_arrays.h"
#include "host/parameter_block.h"
#include "host/system_calls.h"
#include "tests/common/file_faults.h"
#include "tests/common/scratch_folder.h"
#include "tests/common/test_files.h"
#include "tests/common/fresh_parameter_block.h"

namespace {
// Nine entries of seven values each, copied by GoldenSettings into slots 587 to 649 of every row
// (587 + 7 * entry + value); the ninth entry is all zeros. The clamping test below expects slot
// 587, this table's first value, to be held to 255 when read.
const int32_t kSelectiveRanges[9][7] = {
    {225, 235, 10, 15, 100, -50, -50},
    {5, 10, 30, 35, 66, 33, -100},
    {25, 30, 45, 50, 50, 50, -100},
    {40, 45, 117, 127, -50, 100, -50},
    {107, 117, 137, 147, -100, 50, 50},
    {127, 137, 185, 195, -50, -50, 100},
    {175, 185, 235, 245, 50, -100, 50},
    {251, 7, 29, 40, 100, -50, -50},
    {0, 0, 0, 0, 0, 0, 0},
};

// What fixtures/settings_golden.ini holds, built slot by slot from the row layout.
SettingsFileContents GoldenSettings() {
    // The sheet is written once, ahead of the three sets; the read tests expect it back as 1.
    SettingsFileContents contents;
    contents.sheet = 1;
    for (int32_t r = 0; r < 3; ++r) {
        SettingsRow& row = contents.rows[r];
        // Every slot not set below stays 0, and the byte comparison with the fixture sees these
        // zeros too.
        row.fill(0);
        row[0] = 3;
        // Gives each set its own value: set 2 holds 152, which the CRLF test and the disk round
        // trip use to check that the third set was read.
        row[20] = 150 + r;
        row[31] = 25;
        row[55] = 4;
        row[77] = 80;
        row[93] = 128;
        row[122] = 50;
        row[167] = 100;
        row[273] = 160;
        row[281] = 10;
        row[141] = r;
        row[59] = -300 + r;
        // The disk round trip checks that this -1 comes back in set 0.
        row[310] = -1;
        // Seven curves follow slot 310, each in a block of 33 slots: the point count at 311 + 33 *
        // k, then up to 16 (x, y) pairs. 311 + 33 * 7 = 542 is where the next block starts.
        const int32_t counts[7] = {2, 3, 16, 0, 2, 2, 2};
        for (int32_t k = 0; k < 7; ++k) {
            // Only set 0 has varied counts, including a curve with no points (k = 3) and a full
            // one of 16. Sets 1 and 2 have two points per curve.
            const int32_t c = r == 0 ? counts[k] : 2;
            row[311 + 33 * k] = c;
            for (int32_t i = 0; i < c; ++i) {
                // The first x is 0, the last is 159, and the inner ones rise in steps of 9. For k
                // = 2 with 16 points this gives 0, 11, 20, ..., 128, 159.
                const int32_t x = i == 0 ? 0 : (i == c - 1 ? 159 : i * 9 + k);
                row[312 + 33 * k + 2 * i] = x;
                // y equals x, except on curve 0, where it is shifted by the set number and held to
                // 159. In set 1, the point (0, 0) becomes (0, 1). In set 2, (159, 161) becomes
                // (159, 159).
                row[313 + 33 * k + 2 * i] = k ? x : std::min(159, x + r);
            }
        }
        // Nine entries of five slots each, 542 to 586. The fifth slot of each entry is 50, and
        // entry 2 holds -40 and 200 in its first and third slots.
        for (int32_t a = 0; a < 9; ++a) row[542 + 5 * a + 4] = 50;
        row[542 + 5 * 2 + 0] = -40;
        row[542 + 5 * 2 + 2] = 200;
        for (int32_t a = 0; a < 9; ++a)
            for (int32_t b = 0; b < 7; ++b) row[587 + 7 * a + b] = kSelectiveRanges[a][b];
        // Six (x, y) pairs in slots 650 to 661: set r gets 100r + m and 200r + m. For example, set
        // 0, m = 1 puts 1 in slot 652, which the clamping test checks stays as written.
        for (int32_t m = 0; m < 6; ++m) {
            row[650 + 2 * m] = 100 * r + m;
            row[651 + 2 * m] = 200 * r + m;
        }
    }
    return contents;
}

// Matches fixtures/dialog_golden.ini, written in full form.
DialogStateContents GoldenDialogState() {
    DialogStateContents contents;
    contents.width = 1008;
    contents.height = 700;
    contents.tool = 2;
    contents.ownDefaultsPath = "C:\\Users\\me\\Presets\\Dark.glp";
    contents.topItem = 5;
    // Values run 0..6 in turn. Some fall outside their control's range, and the reading test
    // clamps them.
    for (int32_t i = 0; i < 90; ++i) contents.values[i] = i % 7;
    // The flags alternate 0 and 3. A nonzero flag comes back as 1, so the reader expects i % 2.
    for (int32_t i = 0; i < 22; ++i) contents.groupFlags.push_back(i % 2 ? 3 : 0);
    return contents;
}

// The golden text with line `line` (0-based) replaced, or removed when replacement is null.
// A fixture file of tests/settings_files/fixtures, written by hand from the file formats.
std::string Fixture(const char* name) {
    // Reads the fixture by its path under the source tree, so the test does not depend on the
    // current folder.
    return FileText(SourceFile(std::string("tests/settings_files/fixtures/") + name));
}

std::string WithLine(const std::string& text, size_t line, const char* replacement) {
    size_t start = 0;
    for (size_t i = 0; i < line; ++i) start = text.find('\n', start) + 1;
    const size_t end = text.find('\n', start) + 1;
    return text.substr(0, start) + (replacement ? std::string(replacement) + "\n" : "") +
           text.substr(end);
}

// Keeps the first `count` lines with their newlines, so FirstLines(text, 1) is the tag line alone,
// and a count of 0 gives "".
std::string FirstLines(const std::string& text, size_t count) {
    size_t end = 0;
    for (size_t i = 0; i < count; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}

TEST(SettingsFileFormat, WritesTheBytesOfTheHandWrittenFile) {
    const std::string golden = Fixture("settings_golden.ini");
    // Stops the test if the fixture text came back empty, so the byte comparison never runs
    // against an empty expectation.
    ASSERT_NE(golden, "");
    EXPECT_EQ(FormatSettingsFile(kSettingsFileTag, GoldenSettings()), golden);
}

TEST(SettingsFileFormat, ReadsTheHandWrittenFileIntoStoredRows) {
    SettingsFileContents read;
    for (SettingsRow& row : read.rows) row.fill(7777);  // what the rows held before
    ASSERT_EQ(ParseSettingsFile(Fixture("settings_golden.ini"), kSettingsFileTag, &read),
              SETTINGS_FILE_OK);
    // Slots that a read leaves alone must hold 7777 in the expectation too, so the whole rows can
    // be compared at once.
    SettingsFileContents expected = GoldenSettings();
    // Slots behind a curve's last point are not in the file: they keep what they held.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t k = 0; k < 7; ++k) {
            const int32_t count = expected.rows[r][311 + 33 * k];
            // Runs from the first pair past the last point to the end of the curve's block. For
            // example, set 0 curve 0 has 2 points, which covers slots 316..343. Curve 3 has 0
            // points, which covers 410..443.
            for (int32_t slot = 312 + 33 * k + 2 * count; slot < 311 + 33 * (k + 1); ++slot)
                expected.rows[r][slot] = 7777;
        }
    EXPECT_EQ(read.sheet, 1);
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(read.rows[r], expected.rows[r]) << "row " << r;
}

TEST(SettingsFileFormat, PointCountsOutsideTheCurveAreWrittenAsItsBounds) {
    SettingsFileContents contents = GoldenSettings();
    // The first is above the 16 points a curve holds and the second below zero. The writer must
    // hold both to 0..16, because the reader refuses 17 or -1 as a damaged count.
    contents.rows[1][311] = 40;
    contents.rows[2][311] = -3;
    SettingsFileContents read;
    ASSERT_EQ(
        ParseSettingsFile(FormatSettingsFile(kSettingsFileTag, contents), kSettingsFileTag, &read),
        SETTINGS_FILE_OK);
    EXPECT_EQ(read.rows[1][311], 16);
    EXPECT_EQ(read.rows[2][311], 0);
}

TEST(SettingsFileFormat, ValuesAreClampedToWhatTheyStandFor) {
    std::string text = Fixture("settings_golden.ini");
    // Set 0 starts at line 3: control 31 (radius 1..100), control 20 (-300..300); curve 0's
    // first output; the selective table's first brightness; a hue point of the ranges.
    text = WithLine(text, 3 + 31, "0");
    text = WithLine(text, 3 + 20, "-5000");
    text = WithLine(text, 3 + 310 + 2, "900");
    // Set 0's curves take 61 lines after curve 0's count line: 4 more for curve 0, then 7 + 33 + 1
    // + 5 + 5 + 5 for counts 3, 16, 0, 2, 2, 2. That lands on slot 542.
    text = WithLine(text, 3 + 310 + 7 + 54, "-500");
    // 45 lines further, past the nine five-slot entries, lands on slot 587, the first value of the
    // selective table.
    text = WithLine(text, 3 + 310 + 7 + 54 + 45, "999");
    // The first centre's x and y, beyond any image's coordinates.
    text = WithLine(text, 3 + 310 + 7 + 54 + 45 + 63, "100000");
    text = WithLine(text, 3 + 310 + 7 + 54 + 45 + 63 + 1, "-100000");
    SettingsFileContents read;
    ASSERT_EQ(ParseSettingsFile(text, kSettingsFileTag, &read), SETTINGS_FILE_OK);
    EXPECT_EQ(read.rows[0][31], 1);
    EXPECT_EQ(read.rows[0][20], -300);
    EXPECT_EQ(read.rows[0][313], 159);
    EXPECT_EQ(read.rows[0][542], -100);
    EXPECT_EQ(read.rows[0][587], 255);
    // The centre coordinates are held to the 16-bit signed range, -32768..32767.
    EXPECT_EQ(read.rows[0][650], 32767);
    EXPECT_EQ(read.rows[0][651], -32768);
    EXPECT_EQ(read.rows[0][652], 1) << "a centre within the range stays";
}

TEST(SettingsFileFormat, EditorLineEndsAndTrailingBlankLinesAreRead) {
    std::string text = Fixture("settings_golden.ini");
    std::string crlf;
    // Turns every LF into CRLF, as a Windows editor would save it.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    SettingsFileContents read;
    // Two blank CRLF lines after the last number are accepted as trailing space.
    EXPECT_EQ(ParseSettingsFile(crlf + "\r\n\r\n", kSettingsFileTag, &read), SETTINGS_FILE_OK);
    EXPECT_EQ(read.rows[2][20], 152);
    // An editor saving in UTF-8 puts a byte-order mark before the tag.
    const std::string mark = "\xEF\xBB\xBF";
    // The mark is accepted together with CRLF endings and no trailing blank lines.
    EXPECT_EQ(ParseSettingsFile(mark + crlf, kSettingsFileTag, &read), SETTINGS_FILE_OK);
    DialogStateContents state;
    // The dialog file accepts the same mark, with LF endings and two trailing blank lines.
    EXPECT_EQ(ParseDialogStateFile(mark + Fixture("dialog_golden.ini") + "\n\n", &state),
              SETTINGS_FILE_OK);
    EXPECT_EQ(state.tool, 2);
}

TEST(SettingsFileFormat, DamagedFilesAreRefused) {
    const std::string golden = Fixture("settings_golden.ini");
    // Holds a NUL at the start, so the 12-byte length is given explicitly instead of stopping at
    // the first zero.
    const std::string garbage("\x00\xff\x13\x37PK\x03\x04\n\n\x01", 12);
    // A number too big for 32 bits is a bad number, while an in-range count of -1 or 17 is a bad
    // point count. An empty line among the numbers is refused even though blank lines at the end
    // are not. The file's last line is 1423 (0-based), so keeping 1423 lines cuts it.
    const struct {
        const char* what;
        std::string text;
        SettingsFileStatus status;
    } cases[] = {
        {"empty", "", SETTINGS_FILE_TRUNCATED},
        {"binary garbage", garbage, SETTINGS_FILE_BAD_TAG},
        {"another tag", WithLine(golden, 0, "Greyloom1.0"), SETTINGS_FILE_BAD_TAG},
        {"a tag line of 10,000 characters", WithLine(golden, 0, std::string(10000, 'G').c_str()),
         SETTINGS_FILE_BAD_TAG},
        {"two sets", WithLine(golden, 1, "2"), SETTINGS_FILE_BAD_SET_COUNT},
        {"four sets", WithLine(golden, 1, "4"), SETTINGS_FILE_BAD_SET_COUNT},
        {"sheet 3", WithLine(golden, 2, "3"), SETTINGS_FILE_BAD_SHEET},
        {"sheet -1", WithLine(golden, 2, "-1"), SETTINGS_FILE_BAD_SHEET},
        {"point count -1", WithLine(golden, 3 + 310, "-1"), SETTINGS_FILE_BAD_POINT_COUNT},
        {"point count 17", WithLine(golden, 3 + 310, "17"), SETTINGS_FILE_BAD_POINT_COUNT},
        {"point count 2^31", WithLine(golden, 3 + 310, "2147483648"), SETTINGS_FILE_BAD_NUMBER},
        {"a number of 10,000 digits", WithLine(golden, 40, std::string(10000, '7').c_str()),
         SETTINGS_FILE_BAD_NUMBER},
        {"a word for a number", WithLine(golden, 40, "seven"), SETTINGS_FILE_BAD_NUMBER},
        {"a number with a tail", WithLine(golden, 40, "12x"), SETTINGS_FILE_BAD_NUMBER},
        {"an empty line for a number", WithLine(golden, 40, ""), SETTINGS_FILE_BAD_NUMBER},
        {"only the tag", FirstLines(golden, 1), SETTINGS_FILE_TRUNCATED},
        {"cut inside set 0", FirstLines(golden, 200), SETTINGS_FILE_TRUNCATED},
        {"cut inside the curves", FirstLines(golden, 3 + 310 + 5), SETTINGS_FILE_TRUNCATED},
        {"last line missing", FirstLines(golden, 1423), SETTINGS_FILE_TRUNCATED},
        {"more than three sets", golden + "7\n", SETTINGS_FILE_EXTRA_LINES},
        {"a number with a plus", WithLine(golden, 40, "+3"), SETTINGS_FILE_BAD_NUMBER},
        {"an empty line among the numbers", WithLine(golden, 40, "") + "\n",
         SETTINGS_FILE_BAD_NUMBER},
        {"a mark that is not UTF-8's", "\xFF\xFE" + golden, SETTINGS_FILE_BAD_TAG},
    };
    for (const auto& c : cases) {
        SettingsFileContents read;
        // Each case parses into fresh contents, so no case sees what an earlier one left behind.
        EXPECT_EQ(ParseSettingsFile(c.text, kSettingsFileTag, &read), c.status) << c.what;
    }
}

TEST(DialogStateFileFormat, WritesAndReadsTheHandWrittenFile) {
    const std::string golden = Fixture("dialog_golden.ini");
    // The writer must reproduce the hand-written dialog file byte for byte.
    EXPECT_EQ(FormatDialogStateFile(kSettingsFileTag, GoldenDialogState()), golden);
    DialogStateContents read;
    ASSERT_EQ(ParseDialogStateFile(golden, &read), SETTINGS_FILE_OK);
    const DialogStateContents expected = GoldenDialogState();
    EXPECT_TRUE(read.full);
    EXPECT_EQ(read.width, 1008);
    EXPECT_EQ(read.height, 700);
    EXPECT_EQ(read.tool, 2);
    EXPECT_EQ(read.ownDefaultsPath, expected.ownDefaultsPath);
    EXPECT_EQ(read.topItem, 5);
    // The golden file holds values outside some controls' ranges (a check box at 6): those
    // come back held to the range, the rest as written.
    auto clamped = expected.values;
    // Value i belongs to control kDialogStateFirstControl + i, so the expectation clamps each
    // value with that control's range.
    for (size_t i = 0; i < clamped.size(); ++i)
        clamped[i] = ClampSettingValue(kDialogStateFirstControl + int32_t(i), clamped[i]);
    EXPECT_EQ(read.values, clamped);
    ASSERT_EQ(read.groupFlags.size(), 22u);
    for (int32_t i = 0; i < 22; ++i) EXPECT_EQ(read.groupFlags[i], i % 2);
}

TEST(DialogStateFileFormat, NoneStandsForNoOwnDefaults) {
    DialogStateContents contents = GoldenDialogState();
    contents.ownDefaultsPath.clear();
    const std::string text = FormatDialogStateFile(kSettingsFileTag, contents);
    EXPECT_EQ(WithLine(text, 6, "X"), WithLine(Fixture("dialog_golden.ini"), 6, "X"));
    EXPECT_NE(text.find("\nNone\n"), std::string::npos);
    DialogStateContents read;
    // The parser must clear a path left over from earlier, not keep it when the file says None.
    read.ownDefaultsPath = "left over";
    ASSERT_EQ(ParseDialogStateFile(text, &read), SETTINGS_FILE_OK);
    EXPECT_EQ(read.ownDefaultsPath, "");
}

TEST(DialogStateFileFormat, OnlyTheFirst22GroupFlagsAreTaken) {
    std::string text = Fixture("dialog_golden.ini");
    text = WithLine(text, 103, "25") + "1\n0\n1\n";
    DialogStateContents read;
    ASSERT_EQ(ParseDialogStateFile(text, &read), SETTINGS_FILE_OK);
    EXPECT_EQ(read.groupFlags.size(), 22u);
}

TEST(DialogStateFileFormat, TheShortFileHoldsTheSizesAlone) {
    DialogStateContents contents = GoldenDialogState();
    contents.full = false;
    contents.restoredWidth = 800;
    contents.restoredHeight = 600;
    const std::string text = FormatDialogStateFile(kSettingsFileTag, contents);
    // Five lines: the tag, width, height, and the two restored sizes.
    EXPECT_EQ(text, "Greyloom2.0\n1008\n700\n800\n600\n");
    DialogStateContents read;
    ASSERT_EQ(ParseDialogStateFile(text, &read), SETTINGS_FILE_OK);
    EXPECT_FALSE(read.full);
    EXPECT_EQ(read.restoredWidth, 800);
}

// A path line too long is reported as a bad number. A flag count of 23 reads past the 22 flags
// present and so is truncated. One line past the flags is refused as extra.
TEST(DialogStateFileFormat, DamagedFilesAreRefused) {
    const std::string golden = Fixture("dialog_golden.ini");
    const struct {
        const char* what;
        std::string text;
        SettingsFileStatus status;
    } cases[] = {
        {"empty", "", SETTINGS_FILE_TRUNCATED},
        {"another tag", WithLine(golden, 0, "Skin1.1"), SETTINGS_FILE_BAD_TAG},
        {"a path line of 10,000 characters", WithLine(golden, 6, std::string(10000, 'p').c_str()),
         SETTINGS_FILE_BAD_NUMBER},
        {"a flag count of -1", WithLine(golden, 103, "-1"), SETTINGS_FILE_BAD_POINT_COUNT},
        {"a flag count of 2^31", WithLine(golden, 103, "2147483648"), SETTINGS_FILE_BAD_NUMBER},
        {"more flags announced than there are", WithLine(golden, 103, "23"),
         SETTINGS_FILE_TRUNCATED},
        {"cut among the control values", FirstLines(golden, 50), SETTINGS_FILE_TRUNCATED},
        {"a value that is no number", WithLine(golden, 20, "--"), SETTINGS_FILE_BAD_NUMBER},
        {"a value with a plus", WithLine(golden, 20, "+3"), SETTINGS_FILE_BAD_NUMBER},
        {"a value with a tail", WithLine(golden, 20, "12a"), SETTINGS_FILE_BAD_NUMBER},
        {"a line too many", golden + "1\n", SETTINGS_FILE_EXTRA_LINES},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\x00\x00", 10), SETTINGS_FILE_BAD_TAG},
    };
    for (const auto& c : cases) {
        DialogStateContents read;
        EXPECT_EQ(ParseDialogStateFile(c.text, &read), c.status) << c.what;
    }
}

// --- Files on disk -----------------------------------------------------------------------------

class SettingsFilesOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fresh block must be installed before the arrays and controls below are made.
        block = InstallFreshParameterBlock();
        ResetArrayTables();
        SystemCallsReset();
        // Starts a session with the dialog present; the damaged-file tests depend on this to move
        // files aside and record notices.
        SettingsFilesBegin(true);
        // The settings functions read and set these two controls, the mode and the preview tab.
        CreateControl(CTL_MODE, CONTROL_COMBOBOX, "Easy\nQuick", 1, 1, 50, 50, 0, 0, 0, -1);
        CreateControl(CTL_PREVIEW_TAB, CONTROL_TAB, "1\n2\n3", 1, 1, 50, 50, 0, 0, 0, -1);
        path = folder.File("Greyloom.ini");
    }
    void TearDown() override {
        SystemCallsReset();
        // Ends the session so no held paths or notices carry into the next test.
        SettingsFilesBegin(true);
        ReleaseAllArrays();
        // The block is freed when the fixture is destroyed, after TearDown, so gParams is cleared
        // first and points at nothing in between.
        gParams = nullptr;
        EffectContextReset();
    }
    // Copies all three rows into the array the settings functions read and write.
    void FillRows(const SettingsFileContents& contents) {
        CreateArray(ARRAY_SETTINGS_ROWS, kSettingsRowLength, 3, 1, 4);
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t slot = 0; slot < kSettingsRowLength; ++slot)
                PutArrayElement(ARRAY_SETTINGS_ROWS, slot, r, 0, contents.rows[r][slot]);
    }
    // Reads one row back from that array slot by slot.
    SettingsRow Row(int32_t r) {
        SettingsRow row;
        for (int32_t slot = 0; slot < kSettingsRowLength; ++slot)
            row[slot] = GetArrayElement(ARRAY_SETTINGS_ROWS, slot, r, 0);
        return row;
    }
    std::unique_ptr<ParameterBlock> block;
    ScratchFolder folder{"greyloom_settings"};
    std::string path;
};

TEST_F(SettingsFilesOnDisk, WrittenAndReadBack) {
    FillRows(GoldenSettings());
    SetControlValue(CTL_PREVIEW_TAB, 1);
    ASSERT_EQ(
        WriteSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, CTL_PREVIEW_TAB), 1);
    EXPECT_EQ(FileText(path), Fixture("settings_golden.ini"));
    // A finished save leaves no temporary file beside the settings file.
    EXPECT_FALSE(PathExists(path + ".tmp"));

    // With the array released, the rows checked below can only come from the file.
    ReleaseArray(ARRAY_SETTINGS_ROWS);
    SetControlValue(CTL_PREVIEW_TAB, 0);
    SetControlValue(CTL_MODE, 0);
    // Per the messages below, the last argument is the keepMode: nonzero here, so the mode stays
    // 0.
    ASSERT_EQ(ReadSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, "Greyloom 2.0",
                               CTL_PREVIEW_TAB, CTL_PREVIEW_ON),
              1);
    EXPECT_EQ(GetControlValue(CTL_PREVIEW_TAB), 1);
    EXPECT_EQ(GetControlValue(CTL_MODE), 0) << "a nonzero keepMode keeps the mode";
    const SettingsFileContents golden = GoldenSettings();
    // Only each curve's count and its written pairs are compared, since slots past the count are
    // not in the file.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t k = 0; k < 7; ++k)
            for (int32_t slot = 311 + 33 * k;
                 slot <= 311 + 33 * k + 2 * golden.rows[r][311 + 33 * k]; ++slot)
                EXPECT_EQ(Row(r)[slot], golden.rows[r][slot]) << "row " << r << " slot " << slot;
    EXPECT_EQ(Row(2)[20], 152);
    EXPECT_EQ(Row(0)[310], -1);

    // A last argument of 0 makes the read set the mode to 1.
    ReadSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, "", CTL_PREVIEW_TAB, 0);
    EXPECT_EQ(GetControlValue(CTL_MODE), 1) << "keepMode 0 sets the mode to 1";
}

TEST_F(SettingsFilesOnDisk, AFailedSaveKeepsTheFileTheUserHad) {
    const std::string old = "the user's settings\n";
    FillRows(GoldenSettings());
    for (const FileFault& fault : kFileFaults) {
        WriteFileText(path, old);
        // Arms one kind of failing system call before the save.
        fault.inject();
        EXPECT_EQ(
            WriteSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, CTL_PREVIEW_TAB),
            0)
            << fault.what;
        // Restores the normal calls before reading the file back, so the next round starts clean.
        SystemCallsReset();
        EXPECT_EQ(FileText(path), old) << fault.what;
        EXPECT_FALSE(PathExists(path + ".tmp")) << fault.what;
    }
    // Saving into a folder that does not exist fails and returns 0.
    EXPECT_EQ(WriteDialogStateFile(folder.File("none\\Greyloomdialog.ini").c_str(),
                                   kSettingsFileTag, 1, 0, "", 0, nullptr, 0, CTL_PRESET_LIST),
              0)
        << "a folder that is not there";
}

TEST_F(SettingsFilesOnDisk, AReadOnlyFileIsNotReplaced) {
    const std::string old = Fixture("settings_golden.ini");
    WriteFileText(path, old);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    SettingsFileContents other = GoldenSettings();
    other.rows[0][20] = 1;
    FillRows(other);
    EXPECT_EQ(
        WriteSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, CTL_PREVIEW_TAB), 0);
    EXPECT_EQ(FileText(path), old);
    EXPECT_FALSE(PathExists(path + ".tmp"));
    // Reading it still works.
    EXPECT_EQ(ReadSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, "",
                               CTL_PREVIEW_TAB, 1),
              1);
    // Slot 20 holds 150 from the file, not the 1 filled into the rows before the save.
    EXPECT_EQ(Row(0)[20], 150);
}

TEST_F(SettingsFilesOnDisk, AFolderWhereTheFileIsExpected) {
    CreateDirectoryA(path.c_str(), nullptr);
    FillRows(GoldenSettings());
    EXPECT_EQ(ReadSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, "",
                               CTL_PREVIEW_TAB, 1),
              0);
    EXPECT_EQ(
        WriteSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, CTL_PREVIEW_TAB), 0);
    // The folder stays where it is, and no backup is made of it.
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(PathExists(path + ".bak"));
}

TEST_F(SettingsFilesOnDisk, ADamagedFileChangesNothingAndIsKeptBesideItsEarlierBackups) {
    const std::string golden = Fixture("settings_golden.ini");
    const std::string damaged[] = {
        "",
        std::string("\x89PNG\r\n\x1a\n\x00\x00", 10),
        WithLine(golden, 3 + 310, "17"),
        FirstLines(golden, 700),
        WithLine(golden, 50, "12a"),
        golden + std::string(10 << 20, '9'),  // 10 MB: longer than any settings file
    };
    // A backup name that a folder has taken is passed over.
    CreateDirectoryA((path + ".bak2").c_str(), nullptr);
    // The expected backup name for each damaged input in turn. .bak2 is missing because a folder
    // holds that name.
    const char* kBackups[] = {".bak", ".bak1", ".bak3", ".bak4", ".bak5", ".bak6"};
    SettingsFileContents before;
    for (SettingsRow& row : before.rows) row.fill(4321);
    for (size_t i = 0; i < std::size(damaged); ++i) {
        const std::string& bytes = damaged[i];
        SCOPED_TRACE(i);
        // Refills the rows every round, so a read that changed them would show at once.
        FillRows(before);
        SetControlValue(CTL_PREVIEW_TAB, 2);
        SetControlValue(CTL_MODE, 0);
        WriteFileText(path, bytes);
        EXPECT_EQ(ReadSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, "",
                                   CTL_PREVIEW_TAB, 0),
                  0);
        for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(Row(r), before.rows[r]);
        EXPECT_EQ(GetControlValue(CTL_PREVIEW_TAB), 2);
        EXPECT_EQ(GetControlValue(CTL_MODE), 0);
        // The damaged file has been moved out of the way, not copied.
        EXPECT_FALSE(PathExists(path)) << "the first start writes a fresh file";
        // The moved file keeps its bytes, so whatever the user had is still there.
        EXPECT_EQ(FileText(path + kBackups[i]), bytes);
        // Every earlier backup is still there as it was.
        for (size_t earlier = 0; earlier < i; ++earlier)
            EXPECT_EQ(FileText(path + kBackups[earlier]), damaged[earlier]) << earlier;
        // Notices add up across the session, one for each damaged file moved aside.
        ASSERT_EQ(gSettingsFiles.notices.size(), i + 1) << "each damage is noted for the user";
        EXPECT_EQ(gSettingsFiles.notices[i].path, path);
        EXPECT_EQ(gSettingsFiles.notices[i].backup, path + kBackups[i]);
    }
    // Every damaged file was moved, so no path is held against saving.
    EXPECT_TRUE(gSettingsFiles.heldPaths.empty());
    ASSERT_EQ(
        WriteSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, CTL_PREVIEW_TAB), 1)
        << "the fresh file takes the damaged one's place";

    DialogStateContents state;
    const std::string statePath = folder.File("Greyloomdialog.ini");
    WriteFileText(statePath + ".bak", "an older backup\n");
    // A tag and one number is too short for a dialog file, so it is damaged.
    WriteFileText(statePath, "Greyloom2.0\n12\n");
    EXPECT_EQ(ReadDialogStateFile(statePath.c_str(), &state), 0);
    // The older .bak is left alone, and the damaged file goes to the next free name, .bak1.
    EXPECT_EQ(FileText(statePath + ".bak"), "an older backup\n");
    EXPECT_EQ(FileText(statePath + ".bak1"), "Greyloom2.0\n12\n");
    EXPECT_EQ(gSettingsFiles.notices.back().backup, statePath + ".bak1");
}

// A damaged or unreadable file that cannot be moved aside may still hold what the user had: it
// stays where it is, as it is, and no save of this session writes over it.
TEST_F(SettingsFilesOnDisk, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    const std::string golden = Fixture("settings_golden.ini");
    const std::string statePath = folder.File("Greyloomdialog.ini");
    // Three ways a file can resist being moved: a rename that fails, a handle that allows reading
    // but not deleting, and a handle that allows nothing, so even valid bytes cannot be read.
    struct Case {
        const char* what;
        std::string bytes;
        bool heldByOther;  // another program has the file open,
        DWORD share;       // sharing this with others
        bool failMove;     // the rename fails (a folder the user may not write in)
    } cases[] = {
        {"the rename fails", WithLine(golden, 50, "12a"), false, 0, true},
        {"held without delete sharing", WithLine(golden, 50, "12a"), true, FILE_SHARE_READ, false},
        {"held without any sharing", golden, true, 0, false},
    };
    FillRows(GoldenSettings());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh session per case, so the notices count restarts at two.
        SettingsFilesBegin(true);
        for (const std::string& file : {path, statePath}) {
            WriteFileText(file, c.bytes);
            // Removes a .bak of either kind, folder or file, left by an earlier case.
            RemoveTree(file + ".bak");
            DeleteFileA((file + ".bak").c_str());
        }
        HANDLE held[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
        if (c.heldByOther) {
            held[0] = CreateFileA(path.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
            held[1] = CreateFileA(statePath.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                  0, nullptr);
            ASSERT_NE(held[0], INVALID_HANDLE_VALUE);
        }
        // Only the move fails, and opening and reading the file work as usual.
        if (c.failMove) gSystem.moveFileEx = file_faults::FailingMove;
        EXPECT_EQ(ReadSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, "",
                                   CTL_PREVIEW_TAB, 1),
                  0);
        DialogStateContents state;
        EXPECT_EQ(ReadDialogStateFile(statePath.c_str(), &state), 0);
        // Normal calls are back in place, so the writes below are refused because the paths are
        // held, not because a call fails.
        SystemCallsReset();
        EXPECT_TRUE(SettingsFileHeld(path.c_str()));
        EXPECT_TRUE(SettingsFileHeld(statePath.c_str()));
        ASSERT_EQ(gSettingsFiles.notices.size(), 2u);
        EXPECT_EQ(gSettingsFiles.notices[0].path, path);
        // An empty backup name records that the file was left where it was.
        EXPECT_EQ(gSettingsFiles.notices[0].backup, "") << "said to be left in place";
        EXPECT_EQ(
            WriteSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, CTL_PREVIEW_TAB),
            0);
        EXPECT_EQ(WriteDialogStateFile(statePath.c_str(), kSettingsFileTag, 1, 0, "", 0, nullptr, 0,
                                       CTL_PRESET_LIST),
                  0);
        for (HANDLE handle : held)
            if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        for (const std::string& file : {path, statePath}) {
            // Both files keep their bytes, and no backup was made of either.
            EXPECT_EQ(FileText(file), c.bytes) << file;
            EXPECT_FALSE(PathExists(file + ".bak")) << file;
        }
    }
    // The next session reads the file afresh: once it can be moved, it is.
    SettingsFilesBegin(true);
    EXPECT_FALSE(SettingsFileHeld(path.c_str()));
    EXPECT_EQ(
        WriteSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, CTL_PREVIEW_TAB), 1);
}

// Without the dialog no one would hear of the damage and nothing is written: the file is left
// for the next dialog, which moves it aside and says so.
TEST_F(SettingsFilesOnDisk, ARunWithoutTheDialogLeavesADamagedFileAlone) {
    const std::string damaged = WithLine(Fixture("settings_golden.ini"), 50, "12a");
    WriteFileText(path, damaged);
    FillRows(GoldenSettings());
    // A session without the dialog: a damaged file is neither moved nor noted.
    SettingsFilesBegin(false);
    EXPECT_EQ(ReadSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, "",
                               CTL_PREVIEW_TAB, 1),
              0);
    EXPECT_EQ(FileText(path), damaged);
    EXPECT_FALSE(PathExists(path + ".bak"));
    EXPECT_TRUE(gSettingsFiles.notices.empty());
    // A session with the dialog moves the same file aside and notes it once.
    SettingsFilesBegin(true);
    EXPECT_EQ(ReadSettingsFile(ARRAY_SETTINGS_ROWS, path.c_str(), kSettingsFileTag, "",
                               CTL_PREVIEW_TAB, 1),
              0);
    EXPECT_EQ(FileText(path + ".bak"), damaged);
    EXPECT_EQ(gSettingsFiles.notices.size(), 1u);
}

TEST_F(SettingsFilesOnDisk, DialogStateFileWrittenAndReadBack) {
    CreateControl(CTL_LANGUAGE, CONTROL_COMBOBOX, "English\nGerman", 1, 1, 50, 50, 0, 0, 0, -1);
    CreateControl(CTL_BRUSH_SIZE, CONTROL_SLIDER, "Size", 1, 1, 50, 8, 0, 0, 0, -1);
    SetControlRange(CTL_BRUSH_SIZE, 1, 500);
    SetControlValue(CTL_LANGUAGE, 1);
    SetControlValue(CTL_BRUSH_SIZE, 77);
    const int32_t flags[22] = {0, 1, 5, 1};
    const std::string file = folder.File("Greyloomdialog.ini");
    // The arguments 1 and 3 are followed by the empty own-defaults path, and the tool comes back
    // as 3. The flags past the fourth are 0.
    ASSERT_EQ(WriteDialogStateFile(file.c_str(), kSettingsFileTag, 1, 3, "", 0, flags, 22,
                                   CTL_PRESET_LIST),
              1);
    const std::string bytes = FileText(file);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 126);
    // Changes both controls, so only ApplyDialogStateValues can bring back the written values.
    SetControlValue(CTL_LANGUAGE, 0);
    SetControlValue(CTL_BRUSH_SIZE, 1);
    DialogStateContents read;
    ASSERT_EQ(ReadDialogStateFile(file.c_str(), &read), 1);
    EXPECT_EQ(read.tool, 3);
    EXPECT_EQ(read.ownDefaultsPath, "");
    // The flag written as 5 comes back as 1.
    EXPECT_EQ(read.groupFlags[2], 1);
    ApplyDialogStateValues(read);
    EXPECT_EQ(GetControlValue(CTL_LANGUAGE), 1);
    EXPECT_EQ(GetControlValue(CTL_BRUSH_SIZE), 77);
}
}  // namespace
