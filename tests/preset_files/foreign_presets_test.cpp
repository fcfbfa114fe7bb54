// Legacy presets converted against hand-worked results for the 257- and 269-value lengths,
// curves files read big-endian, the folder listing, the settings log, and bad input of every
// kind: each is refused with its message and leaves the settings and the files as they were.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dialog/control_creation.h"
#include "dialog/framework_hooks.h"
#include "dialog/text_expansion.h"
#include "effect/builtin_presets.h"
#include "effect/control_ids.h"
#include "effect/curves_file.h"
#include "effect/language_files.h"
#include "effect/legacy_preset.h"
#include "effect/preset_file.h"
#include "effect/preset_folder.h"
#include "effect/preset_groups.h"
#include "effect/preset_lists.h"
#include "effect/presets_menu.h"
#include "effect/startup_settings.h"
#include "render/session_state.h"
#include "host/effect_context.h"
#include "host/numbered_arrays.h"
#include "host/parameter_block.h"
#include "host/plugin_data.h"
#include "host/system_calls.h"
#include "host/wide_paths.h"
#include "tests/common/file_faults.h"
#include "tests/runtime/box_catcher.h"
#include "tests/settings_rows/settings_fixture.h"

namespace {
// A control number and the value it must hold after a load.
struct Expected {
    int32_t control, value;
};

// Worked by hand from the conversion steps for the values set in legacy257.gop.
const Expected kShortLegacy[] = {
    {CTL_MODE, 4}, {270, 3},        {142, 20}, {143, -15}, {144, 0}, {97, 0},
    {40, 0},       {128, 0x808080}, {45, 150},  // toning, grey
    {28, 100},     {93, 128},       {94, 40},  {95, -100}, {96, 0},  {119, 0},
    {236, 0},                                                                  // mask 9
    {30, 40},      {31, 20},        {3, 75},   {243, 0},   {244, 0}, {75, 0},  // diffusion 3
    {36, 3},       {20, 30},        {22, 5},   {132, 12},  {50, 33}, {140, 60},
    {51, 7},       {21, 20},        {41, 0},   {70, 0},    {304, 0}, {CTL_PREVIEW_ON, 1},
};
// legacy269.gop: mask 2, vignette and frame from the values 256..267, two-colour toning.
const Expected kMiddleLegacy[] = {
    {CTL_MODE, 4},   {270, 3},        {142, 20},      {143, -15},      {1, 3},     {11, 100},
    {12, 90},        {14, -45},       {2, 1},         {58, 0},         {28, 80},   {93, 90},
    {94, 30},        {95, -100},      {96, 15},       {119, 0x00FF00}, {110, 100}, {66, 100},
    {65, 30},        {69, 4},         {29, 0x102030}, {68, 0xEFDFCF},  {285, 0},   {283, 0},
    {123, 0x808080}, {131, 0x808080}, {128, 0x80ff},  {45, 0},         {30, 40},   {3, 75},
    {20, 30},        {21, 20},
};

// Builds count lines, each holding the given text and ending in LF.
std::string Lines(int32_t count, const char* line) {
    std::string text;
    for (int32_t i = 0; i < count; ++i) text += std::string(line) + "\n";
    return text;
}

// Writes each number as two bytes, high byte first, so 300 becomes the bytes 1 and 44. Only the
// low 16 bits are kept.
std::string BigEndian(std::initializer_list<int> words) {
    std::string bytes;
    for (int word : words) {
        bytes += char((word >> 8) & 255);
        bytes += char(word & 255);
    }
    return bytes;
}
}  // namespace

// Each test gets the settings fixture plus a scratch folder named "foreign" for its files.
class ForeignPresetTest : public SettingsFixture {
  protected:
    ScratchFolder folder{"foreign"};
};

TEST_F(ForeignPresetTest, LegacyPresetsConvertAsWorkedByHand) {
    struct Case {
        const char* file;
        const Expected* expected;
        size_t count;
    } cases[] = {
        {"legacy257.gop", kShortLegacy, std::size(kShortLegacy)},
        {"legacy269.gop", kMiddleLegacy, std::size(kMiddleLegacy)},
    };
    for (const Case& c : cases) {
        // The starting state is restored before each file, so values left by the first file cannot
        // pass for the second file's.
        StartingState();
        ASSERT_EQ(LoadPresetFile(
                      SourceFile(std::string("tests/preset_files/fixtures/") + c.file).c_str(), 0),
                  1)
            << c.file;
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(GetControlValue(c.expected[i].control), c.expected[i].value)
                << c.file << " control " << c.expected[i].control;
        // Both files must leave 20 in the first cell of the selective table.
        EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_TABLE, 0, 0, 0), 20) << c.file;
    }
    // The two-colour toning of the longer file bends the Bicolor curve into an S.
    const int32_t points[5][2] = {{0, 0}, {59, 30}, {79, 79}, {100, 129}, {159, 159}};
    // Checked after the loop, so these points and the title come from legacy269.gop, the last file
    // loaded.
    EXPECT_EQ(gSession.curvePointCount[2], 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(GetArrayElement(ARRAY_CURVES, i, 0, 2), points[i][0]) << i;
        EXPECT_EQ(GetArrayElement(ARRAY_CURVES, i, 1, 2), points[i][1]) << i;
    }
    // The title names the last preset by its file name without the extension.
    EXPECT_STREQ(gParams->dialogTitle, "Greyloom 2.0 - Last Preset: legacy269");
}

// What an editor leaves at the end of a file it saved is no damage: an empty last line, CR LF
// line ends, blanks, a byte-order mark.
TEST_F(ForeignPresetTest, EditorEndingsOfALegacyPresetAreNoDamage) {
    const std::string fixture = FileText(SourceFile("tests/preset_files/fixtures/legacy257.gop"));
    // The cases below rely on the fixture ending in LF; "a last line without its end" removes
    // exactly that byte.
    ASSERT_EQ(fixture.back(), '\n');
    std::string crlf;
    // Every LF becomes CR LF.
    for (char c : fixture) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one trailing empty line", fixture + "\n"},
        {"CR LF line ends and empty lines", crlf + "\r\n\r\n"},
        {"a last line without its end", fixture.substr(0, fixture.size() - 1)},
        {"blank lines", fixture + "  \n\t\n\n"},
        {"a byte-order mark", "\xEF\xBB\xBF" + fixture},
    };
    for (const auto& c : cases) {
        const std::string path = folder.File("edited.gop");
        WriteFileText(path, c.bytes);
        StartingState();
        // Collects the message boxes raised while it lives; an empty list means the load said
        // nothing.
        BoxCatcher catcher;
        ASSERT_EQ(LoadPresetFile(path.c_str(), 0), 1) << c.what;
        EXPECT_TRUE(catcher.boxes.empty()) << c.what;
        for (const Expected& e : kShortLegacy)
            EXPECT_EQ(GetControlValue(e.control), e.value) << c.what << " control " << e.control;
    }
}

TEST_F(ForeignPresetTest, CurvesFileIsReadBigEndianAndScaled) {
    const std::string path = folder.File("look.acv");
    // Curve 1 unsorted with a value above 255; curve 2 with 20 points; curves 3, 4 plain.
    std::string bytes = BigEndian({4, 4});
    // The second word of each pair goes to column 0 and the first to column 1, each scaled by 159
    // / 255. The pair 300, 128 becomes 128 * 159 / 255 = 79 and, with 300 held to 255, 159. The
    // points are then sorted on column 0.
    bytes += BigEndian({3, 255, 255, 0, 0, 300, 128});
    bytes += BigEndian({20});
    // Twenty points of i * 10, more than a curve keeps here.
    for (int i = 0; i < 20; ++i) bytes += BigEndian({i * 10, i * 10});
    bytes += BigEndian({2, 0, 0, 255, 255});
    bytes += BigEndian({2, 51, 0, 204, 255});
    WriteFileText(path, bytes);
    ASSERT_EQ(LoadPresetFile(path.c_str(), 1), 1);
    EXPECT_EQ(gSession.curvePointCount[0], 3);
    const int32_t tone[3][2] = {{0, 0}, {79, 159}, {159, 159}};  // 128*159/255, 255 held
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(GetArrayElement(ARRAY_CURVES, i, 0, 0), tone[i][0]) << i;
        EXPECT_EQ(GetArrayElement(ARRAY_CURVES, i, 1, 0), tone[i][1]) << i;
    }
    // The file's second curve lands in slot 3 and keeps 16 of its 20 points. The last kept point
    // is 150, scaled to 150 * 159 / 255 = 93.
    EXPECT_EQ(gSession.curvePointCount[3], 16);
    EXPECT_EQ(GetArrayElement(ARRAY_CURVES, 15, 0, 3), 150 * 159 / 255);
    EXPECT_EQ(gSession.curvePointCount[4], 2);
    // The fourth curve lands in slot 5, where its words 51 and 204 become 31 and 127 in column 1.
    EXPECT_EQ(GetArrayElement(ARRAY_CURVES, 1, 1, 5), 204 * 159 / 255);
    EXPECT_EQ(GetArrayElement(ARRAY_CURVES, 0, 1, 5), 51 * 159 / 255);
    EXPECT_EQ(gSession.curvePointCount[1], 2);  // curves 1, 2 and 6 are not the file's
}

TEST_F(ForeignPresetTest, FolderListsPresetNamesButNoFolder) {
    // Six files and, below, one directory. a.glp, c.GOP, d.acv and x.glp.bak are listed, so case
    // does not matter and .gop and .acv count as presets. e.txt and the bare name glp are not
    // listed.
    for (const char* name : {"a.glp", "x.glp.bak", "c.GOP", "d.acv", "e.txt", "glp"})
        WriteFileText(folder.File(name), "Greyloom2.0\n0\n");
    // A directory with a preset extension, which must not be listed.
    CreateDirectoryA(folder.File("y.glp").c_str(), nullptr);
    ASSERT_EQ(ScanPresetFolder(folder.path().c_str()), 4);
    std::vector<std::string> listed;
    for (int32_t row = 0; row < 4; ++row) listed.push_back(GetArrayString(ARRAY_PRESET_PATHS, row));
    // Sorted, because the test does not rely on the order of the listing.
    std::sort(listed.begin(), listed.end());
    const std::vector<std::string> expected = {folder.File("a.glp"), folder.File("c.GOP"),
                                               folder.File("d.acv"), folder.File("x.glp.bak")};
    EXPECT_EQ(listed, expected);
    ScratchFolder empty("empty");
    EXPECT_EQ(ScanPresetFolder(empty.path().c_str()), 0);
    // An empty folder leaves no path array behind.
    EXPECT_EQ(GetArrayBase(ARRAY_PRESET_PATHS), nullptr);
}

// A folder of thousands of presets is listed whole, and its last file opens like its first.
TEST_F(ForeignPresetTest, FiveThousandPresetsAreAllListedAndOpen) {
    constexpr int32_t kFiles = 5000;
    // Each preset sets grain intensity to its number modulo 100, so a loaded file shows which one
    // it was: p4999 gives 99.
    for (int32_t i = 0; i < kFiles; ++i)
        WriteFileText(
            folder.File("p" + std::to_string(i) + ".glp"),
            "Greyloom2.0\n1\ngFX2Grain\n7\n" + std::to_string(i % 100) + "\n5\n0\n1\n2\n3\n0\n");
    ASSERT_EQ(ScanPresetFolder(folder.path().c_str()), kFiles);
    const std::vector<std::string> names = OwnPresetNames();
    ASSERT_EQ(names.size(), size_t(kFiles));
    // As many distinct names as files, so no name is listed twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), size_t(kFiles));
    BoxCatcher catcher;
    for (int32_t row : {0, kFiles - 1}) {
        // The number is read from the name listed at that row, not from the row itself, since the
        // listing's order is not fixed.
        const int32_t number = std::stoi(names[size_t(row)].substr(1));
        ASSERT_EQ(LoadPresetFile(PresetFolderPath(row), 0), 1);
        EXPECT_EQ(GetControlValue(CTL_GRAIN_INTENSITY), number % 100);
    }
    EXPECT_TRUE(catcher.boxes.empty());
}

// A name outside the system code page shows as the ANSI file search gives it ("?" for what
// the code page lacks), and the file behind it opens.
TEST_F(ForeignPresetTest, ANameOutsideTheCodePageIsListedAndOpens) {
    const std::wstring wideFolder = WidePathFromAnsi(folder.path().c_str()) + L"\\";
    const std::string bytes = "Greyloom2.0\n1\ngFX2Grain\n7\n90\n5\n0\n1\n2\n3\n0\n";
    HANDLE file = CreateFileW((wideFolder + L"\u65E5\u672C.glp").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    WIN32_FIND_DATAA found;
    // The ANSI search returns the name as the code page can give it, and this is the name the
    // listing must show.
    HANDLE search = FindFirstFileA(folder.File("*.glp").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    std::string shown = found.cFileName;
    // The extension is cut off at the last dot, because the listed names carry none.
    shown.erase(shown.rfind('.'));
    ASSERT_NE(shown, "\xE6\x97\xA5\xE6\x9C\xAC") << "the code page holds the name: no test";

    ASSERT_EQ(ScanPresetFolder(folder.path().c_str()), 1);
    EXPECT_EQ(OwnPresetNames(), std::vector<std::string>{shown});
    StartingState();
    BoxCatcher catcher;
    // The file is opened through the path the listing holds for row 0, not through the name that
    // is shown.
    ASSERT_EQ(LoadPresetFile(PresetFolderPath(0), 0), 1);
    EXPECT_TRUE(catcher.boxes.empty());
    EXPECT_EQ(GetControlValue(CTL_GRAIN_INTENSITY), 90);
    EXPECT_EQ(std::string(ExpandText(gParams->dialogTitle)),
              "Greyloom 2.0 - Last Preset: " + shown);
}

// A file's name is data: "!" and "&" in it are shown as they stand, never read as the
// escapes and entities of the plug-in's texts.
TEST_F(ForeignPresetTest, FileNamesAreShownAsTheyStand) {
    // The expected texts are ExpandText of what is shown, which must equal the name with its "!"
    // and "&amp;" untouched.
    const std::string name = "Look!w&amp;!t";
    const std::string path = folder.File(name + ".glp");
    WriteFileText(path, "Greyloom2.0\n1\ngFX2Grain\n7\n90\n5\n0\n1\n2\n3\n0\n");
    gContext.imageWidth = 300;
    ASSERT_EQ(LoadPresetFile(path.c_str(), 0), 1);
    EXPECT_EQ(std::string(ExpandText(gParams->dialogTitle)), "Greyloom 2.0 - Last Preset: " + name);

    ASSERT_EQ(ScanPresetFolder(folder.path().c_str()), 1);
    // The own-presets list for the single file; its second item carries the name.
    const PresetListContent list = PresetListItems(CATEGORY_OWN, 0, false, false, OwnPresetNames());
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(std::string(ExpandText(list.items[1].text.c_str())), name);
    // A menu shows "&&" as one "&" (no access key).
    bool inMenu = false;
    for (const PresetMenuItem& item : PresetCategorySubmenus(5, OwnPresetNames()))
        for (const PresetMenuItem& sub : item.submenu)
            inMenu = inMenu || ExpandText(sub.text.c_str()) == std::string("Look!w&&amp;!t");
    EXPECT_TRUE(inMenu);

    // The plug-in's own message boxes, which expand their texts (linking them in installs them
    // for the whole program, as in the plug-in).
    DialogHooksInstall();
    // A damaged file whose path holds the same marks; the box must show that path unchanged.
    const std::string damaged = folder.File("bad!w&amp;.glp");
    WriteFileText(damaged, "Greyloom2.0\nx\n");
    BoxCatcher catcher;
    EXPECT_EQ(LoadPresetFile(damaged.c_str(), 0), 0);
    ASSERT_EQ(catcher.boxes.size(), 1u);
    EXPECT_NE(catcher.boxes[0].text.find(damaged), std::string::npos) << catcher.boxes[0].text;
}

TEST_F(ForeignPresetTest, SettingsAreLoggedUnderTheDocumentName) {
    // Each character a file name cannot hold becomes "_": the eight in "scan: 1/2 <a>?*|\"" give
    // eight underscores. An empty title, a missing title or one ending in a backslash falls back
    // to the number given, as in 4711.glp.
    struct Case {
        const char* title;
        int32_t ms;
        const char* name;
    } cases[] = {
        {"C:\\Pictures\\harbour.tif", 5, "harbour.tif.glp"},
        {"scan: 1/2 <a>?*|\".png", 5, "scan_ 1_2 _a_____.png.glp"},
        {"", 4711, "4711.glp"},
        {nullptr, 12, "12.glp"},
        {"folder\\", 99, "99.glp"},
    };
    for (const Case& c : cases) EXPECT_EQ(LogFileName(c.title, c.ms), c.name) << c.name;
    SetControlValue(CTL_GRAIN_INTENSITY, 77);
    // The log takes the document's name from the last part of the title, "night?.tif", and writes
    // night_.tif.glp into the folder.
    ASSERT_EQ(LogSettings(folder.path().c_str(), "D:\\x\\night?.tif", 1), 1);
    const std::string logged = FileText(folder.File("night_.tif.glp"));
    // The grain group is written with its count of 7, and 77, the value set above, is its first
    // value.
    EXPECT_NE(logged.find("gFX2Grain\n7\n77\n"), std::string::npos) << logged;
}

// --- Bad input --------------------------------------------------------------------------------

TEST_F(ForeignPresetTest, DamagedPresetsChangeNothingAndSaySo) {
    const std::string header = "Greyloom2.0\n";
    const std::string grain = "gFX2Grain\n7\n90\n5\n0\n1\n2\n3\n0\n";
    std::string longLine(10000, '7');
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.glp", ""},
        {"truncated.glp", header + "2\n" + grain + "gFX2Paper\n3\n10\n"},
        {"garbage.glp", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)},
        {"count-1.glp", header + "1\ngFX2Grain\n-1\n"},
        {"groups-1.glp", header + "-1\n"},
        {"curve17.glp", header + "1\ngGenRed\n39\n" + std::string(39 * 2, '\n').replace(0, 0, "")},
        {"count2p31.glp", header + "1\ngFX2Grain\n2147483648\n1\n"},
        {"groups2p31.glp", header + "2147483648\n" + grain},
        {"longline.glp", header + "1\ngFX2Grain\n" + longLine + "\n"},
        {"selective.glp", header + "1\ngSelBrightness\n80\n" + std::string(80 * 2, '\n')},
        {"short.gop", "header\n1\n2\n3\n"},
        {"notnumber.gop", "header\n" + std::string(100, '1').replace(0, 100, "x\n")},
        {"blankinside.gop", "header\n" + Lines(128, "1") + "  \n" + Lines(128, "1")},
        {"short.acv", std::string("\0\4", 2)},
        {"cut.acv", BigEndian({4, 4, 3, 10, 10, 20})},
    };
    // The curve and selective cases need numbers on their lines.
    for (Case& c : cases)
        for (size_t at = 0; (at = c.bytes.find("\n\n", at)) != std::string::npos;)
            c.bytes.insert(at + 1, "1");
    // Grain intensity 33 makes the captured state differ from the starting one, so a load that
    // reset the settings would be caught.
    StartingState();
    SetControlValue(CTL_GRAIN_INTENSITY, 33);
    // Captured once: since no case may change anything, every case is compared with this same
    // state.
    const SettingsState before = Captured();
    for (const Case& c : cases) {
        const std::string path = folder.File(c.name);
        WriteFileText(path, c.bytes);
        BoxCatcher catcher;
        EXPECT_EQ(LoadPresetFile(path.c_str(), 0), 0) << c.name;
        ASSERT_EQ(catcher.boxes.size(), 1u) << c.name;
        // Each refusal says "was not loaded" in exactly one box.
        EXPECT_NE(catcher.boxes[0].text.find("was not loaded"), std::string::npos) << c.name;
        const SettingsState after = Captured();
        EXPECT_TRUE(std::equal(before.values, before.values + kSettingsValueCount, after.values))
            << c.name;
        // The file must be unchanged byte for byte, so no load rewrites or repairs it.
        EXPECT_EQ(FileText(path), c.bytes) << c.name;
    }
}

// The message comes from the dialog's language: the German file's text, the reason as given.
TEST_F(ForeignPresetTest, TheDamageMessageSpeaksTheDialogsLanguage) {
    // The language files come from this executable's resources.
    gModule = GetModuleHandleA(nullptr);
    // Only the message texts are loaded in German; with -1 the short texts and widths are skipped.
    LoadLanguage(LANGUAGE_GERMAN, ARRAY_TEXTS, -1, ARRAY_LANGUAGE_RAW, -1, kLanguageLastTextId,
                 kLanguageLastShortTextId);
    const std::string path = folder.File("bad.glp");
    WriteFileText(path, "Greyloom2.0\nx\n");
    BoxCatcher catcher;
    EXPECT_EQ(LoadPresetFile(path.c_str(), 0), 0);
    ASSERT_EQ(catcher.boxes.size(), 1u);
    // The German frame around the path, while the reason "it has no group count" stays as the
    // loader gave it.
    const std::string german =
        "Die Presetdatei " + path + " wurde nicht geladen: it has no group count. Es wurde nichts";
    // rfind from position 0 finds the text only at the very start, so the box must begin with it.
    EXPECT_EQ(catcher.boxes[0].text.rfind(german, 0), 0u) << catcher.boxes[0].text;
}

// A preset of the menu bar's Preset menu that is gone, held or a folder since the menu was
// made is said as the preset list says it; a damaged one as every damaged preset is. Nothing
// changes, and the files stay as they were.
TEST_F(ForeignPresetTest, APresetOfThePresetMenuThatCannotBeOpenedIsSaid) {
    const std::string good = "Greyloom2.0\n1\ngFX2Grain\n7\n90\n5\n0\n1\n2\n3\n0\n";
    const struct {
        const char* name;
        const char* said;  // what the box begins with
    } cases[] = {
        {"damaged.glp", "The preset file "},
        {"folder.glp", "Failed to open preset file.\n"},
        {"held.glp", "Failed to open preset file.\n"},
        {"missing.glp", "Failed to open preset file.\n"},
    };
    // All four files are written whole so the scan lists four names; each is then spoilt in its
    // own way below.
    for (const auto& c : cases) WriteFileText(folder.File(c.name), good);
    ASSERT_EQ(ScanPresetFolder(folder.path().c_str()), 4);
    WriteFileText(folder.File("damaged.glp"), "Greyloom2.0\n1\ngFX2Grain\nseven\n");
    DeleteFileA(folder.File("folder.glp").c_str());
    // The file is replaced by a directory of the same name.
    CreateDirectoryA(folder.File("folder.glp").c_str(), nullptr);
    DeleteFileA(folder.File("missing.glp").c_str());
    // Opened with share mode 0, so no other open of held.glp succeeds while this handle lives. The
    // destructor closes it if the test ends early.
    struct Held {
        HANDLE file;
        ~Held() { CloseHandle(file); }
    } held{CreateFileA(folder.File("held.glp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                       nullptr)};
    ASSERT_NE(held.file, INVALID_HANDLE_VALUE);

    StartingState();
    SetControlValue(CTL_GRAIN_INTENSITY, 33);
    const SettingsState before = Captured();
    const std::vector<std::string> names = OwnPresetNames();
    // The menu choice is worked out against the count of own presets, set here as the dialog's
    // list would set it.
    gOwnPresetCount = int32_t(names.size());  // as the dialog's list was filled
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        const auto at =
            std::find(names.begin(), names.end(), std::string(c.name, 0, std::strlen(c.name) - 4));
        ASSERT_NE(at, names.end());
        const int32_t row = int32_t(at - names.begin());
        // The row's path must be this file's path, so the box can be searched for it.
        ASSERT_EQ(WidePathToAnsi(PresetFolderPath(row)), path);
        BoxCatcher catcher;
        // The choice returns 1 even when the preset cannot be opened, and the box says why.
        EXPECT_EQ(ApplyPresetMenuChoice(kMenuOwnBase + row), 1);
        ASSERT_EQ(catcher.boxes.size(), 1u);
        // A damaged preset gets the damaged-file message and the other three get the failure to
        // open; every box names the path.
        EXPECT_EQ(catcher.boxes[0].text.rfind(c.said, 0), 0u) << catcher.boxes[0].text;
        EXPECT_NE(catcher.boxes[0].text.find(path), std::string::npos) << catcher.boxes[0].text;
        const SettingsState after = Captured();
        EXPECT_TRUE(std::equal(before.values, before.values + kSettingsValueCount, after.values));
    }
    // Reset so later tests see no own presets.
    gOwnPresetCount = 0;
    CloseHandle(held.file);
    // Marked invalid after closing so the destructor does not close the same handle again.
    held.file = INVALID_HANDLE_VALUE;
    // The held file's bytes are unchanged, and the folder still stands in its place.
    EXPECT_EQ(FileText(folder.File("held.glp")), good);
    EXPECT_TRUE(GetFileAttributesA(folder.File("folder.glp").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

// The settings logged for a document that cannot be had: a log that is not there is said
// only when asked for, one that is damaged, held or a folder always, with its path, as what
// it is. Nothing changes and the log stays as it was.
TEST_F(ForeignPresetTest, LoggedSettingsThatCannotBeReadAreSaidAsSuch) {
    const std::string logged = "Greyloom2.0\n1\ngFX2Grain\n7\n90\n5\n0\n1\n2\n3\n0\n";
    const struct {
        const char* what;
        const char* bytes;  // null: no file; "/": a folder
        bool held;
        const char* said;  // null: nothing
        const char* saidAsked;
    } cases[] = {
        {"missing", nullptr, false, nullptr, "no logged settings were found"},
        {"damaged", "Greyloom2.0\n1\ngFX2Grain\n7\n90\n", false,
         "The file is damaged: ", "The file is damaged: "},
        {"binary", "\x89PNG\r\n\x1a\n", false, "The file is damaged: ", "The file is damaged: "},
        {"a folder", "/", false, "A folder stands in its place", "A folder stands in its place"},
        {"held", "Greyloom2.0\n1\ngFX2Grain\n7\n90\n5\n0\n1\n2\n3\n0\n", true, "cannot be read",
         "cannot be read"},
    };
    const std::string path = folder.File("harbour.tif.glp");
    // Each case runs twice, first quietly as at the start, then as asked for.
    for (const auto& c : cases)
        for (int32_t quiet : {1, 0}) {
            SCOPED_TRACE(std::string(c.what) + (quiet ? " at the start" : " asked for"));
            // Whatever the previous round left at the path, a folder or a file, is removed.
            RemoveTree(path);
            DeleteFileA(path.c_str());
            if (c.bytes && std::string(c.bytes) == "/")
                CreateDirectoryA(path.c_str(), nullptr);
            else if (c.bytes)
                WriteFileText(path, c.bytes);
            // Held with share mode 0 for the length of the load, then closed so the next round can
            // delete it.
            HANDLE held = c.held ? CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, 0, nullptr)
                                 : INVALID_HANDLE_VALUE;
            StartingState();
            SetControlValue(CTL_GRAIN_INTENSITY, 33);
            const SettingsState before = Captured();
            BoxCatcher catcher;
            EXPECT_EQ(LoadLoggedSettings(path, quiet), 0);
            if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
            // Quiet and asked-for runs may say different things: a missing log is reported only
            // when asked for.
            const char* said = quiet ? c.said : c.saidAsked;
            ASSERT_EQ(catcher.boxes.size(), said ? 1u : 0u);
            if (said) {
                const std::string& text = catcher.boxes[0].text;
                EXPECT_NE(text.find(said), std::string::npos) << text;
                // When a file or folder stands at the path, the box shows the path on a line of
                // its own and never the not-found message.
                if (c.bytes) {
                    EXPECT_NE(text.find("\n" + path + "\n"), std::string::npos) << text;
                    EXPECT_EQ(text.find("no logged settings"), std::string::npos) << text;
                }
            }
            const SettingsState after = Captured();
            EXPECT_TRUE(
                std::equal(before.values, before.values + kSettingsValueCount, after.values));
            // A folder has no text to compare.
            if (c.bytes && std::string(c.bytes) != "/") {
                EXPECT_EQ(FileText(path), c.bytes);
            }
        }
    // Last, a good log at the same path loads and sets grain intensity to 90, so the path itself
    // was never what failed.
    RemoveTree(path);
    WriteFileText(path, logged);
    BoxCatcher catcher;
    EXPECT_EQ(LoadLoggedSettings(path, 0), 1);
    EXPECT_TRUE(catcher.boxes.empty());
    EXPECT_EQ(GetControlValue(CTL_GRAIN_INTENSITY), 90);
}

TEST_F(ForeignPresetTest, OversizedMissingAndFolderPaths) {
    const std::string big = folder.File("big.glp");
    // The header plus kPresetFileMaxBytes line ends, more bytes than a preset may have.
    WriteFileText(big, "Greyloom2.0\n0\n" + std::string(kPresetFileMaxBytes, '\n'));
    CreateDirectoryA(folder.File("dir.glp").c_str(), nullptr);
    {
        BoxCatcher catcher;
        EXPECT_EQ(LoadPresetFile(big.c_str(), 0), 0);
        EXPECT_EQ(catcher.boxes.size(), 1u);
    }
    // This catcher lives through the rest of the test, so each later count includes every box
    // raised from here on.
    BoxCatcher silent;  // a file that cannot be opened only returns 0
    EXPECT_EQ(LoadPresetFile(folder.File("missing.glp").c_str(), 0), 0);
    EXPECT_EQ(LoadPresetFile(folder.File("dir.glp").c_str(), 0), 0);
    EXPECT_EQ(silent.boxes.size(), 0u);
    // With thumbnail rendering on, the same oversized file fails without a box.
    gSession.thumbnailRendering = 1;  // thumbnails of damaged files fail quietly
    EXPECT_EQ(LoadPresetFile(big.c_str(), 0), 0);
    gSession.thumbnailRendering = 0;
    EXPECT_EQ(silent.boxes.size(), 0u);
    // Writing a preset over a directory fails.
    EXPECT_EQ(WritePresetFile(folder.File("dir.glp").c_str()), 0);
}

// --- Failed saves -----------------------------------------------------------------------------
namespace {
// Counts the files in a folder but not its directories, so "." and ".." are not counted. A folder
// that cannot be searched counts 0.
int32_t FilesIn(const std::string& folder) {
    int32_t count = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do count += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}
}  // namespace

TEST_F(ForeignPresetTest, FailedSaveLeavesTheOldFileAndNoLeftovers) {
    const std::string path = folder.File("keep.glp");
    const std::string old = "Greyloom2.0\n1\ngFX2Paper\n3\n10\n20\n30\n";
    // Every group is marked in use, so the save writes all of them.
    for (int32_t& flag : gGroupInUse) flag = 1;
    for (const FileFault& c : kFileFaults) {
        WriteFileText(path, old);
        // Makes one system call fail during the next save.
        c.inject();
        EXPECT_EQ(WritePresetFile(path.c_str()), 0) << c.what;
        // The fault is cleared before the file is read back and before the next case.
        SystemCallsReset();
        EXPECT_EQ(FileText(path), old) << c.what;
        // Exactly one file must remain, the old preset, with no temporary file from the failed
        // save beside it.
        EXPECT_EQ(FilesIn(folder.path()), 1) << c.what << ": a temporary file was left";
    }
    // A read-only file is not replaced, and its log is reported.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(WritePresetFile(path.c_str()), 0);
    EXPECT_EQ(FileText(path), old);
    EXPECT_EQ(FilesIn(folder.path()), 1);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // With the attribute cleared the save succeeds and replaces the text, and still only one file
    // remains.
    ASSERT_EQ(WritePresetFile(path.c_str()), 1);
    EXPECT_NE(FileText(path), old);
    EXPECT_EQ(FilesIn(folder.path()), 1);
}

TEST_F(ForeignPresetTest, LongLegacyPresetFillsTheSelectiveTables) {
    // One value per line of a long legacy preset, all zero except those set below. The colour
    // values start at 269, five per colour: 269 + 35 is the eighth colour and 269 + 40 the ninth,
    // whose brightness 60 is halved into row 7 as 30.
    std::vector<int32_t> v(kLegacyValueMax, 0);
    v[4] = 7;          // no conversion method 7: the method stays
    v[6] = 3;          // the selective controls of the long form: the short form does not follow
    v[269 + 0] = 40;   // colour 0 brightness, halved (v[149] is 0)
    v[269 + 1] = -30;  // colour 0 contrast
    v[269 + 4] = 65;   // colour 0 tolerance
    v[269 + 35] = 99;  // the old eighth colour: dropped
    v[269 + 40] = 60;  // the old ninth colour is today's eighth
    // Ranges start at 314 with four values per colour, so 314 + 4 * 2 + 1 is colour 2's second
    // value, read back at (2, 1).
    v[314 + 4 * 2 + 1] = 77;  // range of colour 2, hue point b
    v[CTL_PREVIEW_ON] = 0;
    // A first line, then the values one per line.
    std::string text = "legacy\n";
    for (int32_t value : v) text += std::to_string(value) + "\n";
    const std::string path = folder.File("long.gop");
    WriteFileText(path, text);
    StartingState();
    // Method 3 is set first, so the test can see that the unknown method 7 leaves it in place.
    SetControlValue(CTL_CONVERSION_METHOD, 3);  // an item, not one of the combo's separators
    SetControlValue(CTL_SELECT_COLOR_MARK, 0);
    ASSERT_EQ(LoadPresetFile(path.c_str(), 1), 1);
    EXPECT_EQ(GetControlValue(CTL_CONVERSION_METHOD), 3);
    // Colour 0's brightness of 40 is halved to 20, while contrast -30 and tolerance 65 pass
    // unchanged. Row 7 holds the old ninth colour at 30.
    struct Cell {
        int32_t row, column, value;
    } cells[] = {{0, 0, 20}, {0, 1, -30}, {0, 4, 65}, {7, 0, 30}};
    for (const Cell& c : cells)
        EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_TABLE, c.row, c.column, 0), c.value)
            << c.row << "," << c.column;
    EXPECT_EQ(GetControlValue(CTL_SELBRIGHT_RED + 7), 30);
    // The select controls show colour 0, the one CTL_SELECT_COLOR_MARK was set to.
    EXPECT_EQ(GetControlValue(CTL_SELECT_BRIGHTNESS), 20);  // colour 0 is the selected one
    EXPECT_EQ(GetControlValue(CTL_SELECT_TOLERANCE), 65);
    EXPECT_EQ(GetArrayElement(ARRAY_SELECTIVE_RANGES, 2, 1, 0), 77);
}
