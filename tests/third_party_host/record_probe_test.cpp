// The test host's definition of the records, checked against a host nobody on this project
// wrote: pspiHost runs the record probe, a filter built on that definition, and the values
// the probe read at its offsets are the ones pspiHost is known to hand out.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/test_files.h"
#include "tests/third_party_host/pspi_host.h"

namespace {
constexpr int kWidth = 40, kHeight = 30;
constexpr int kFixedOne = 0x10000;

// Runs `call` with the probe reporting into a fresh file; the report's lines by name (the last
// value of a name that came more than once).
std::map<std::string, std::string> ProbeReport(int (*call)(const Pspi&)) {
    char folder[MAX_PATH] = "", path[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "rpr", 0, path);
    DeleteFileA(path);
    SetEnvironmentVariableA("GREYLOOM_RECORD_REPORT", path);
    EXPECT_EQ(call(PspiHost()), kPspiOk);
    SetEnvironmentVariableA("GREYLOOM_RECORD_REPORT", nullptr);
    std::map<std::string, std::string> report;
    std::istringstream lines(FileText(path));
    for (std::string name, value; lines >> name >> value;) report[name] = value;
    DeleteFileA(path);
    return report;
}

std::vector<uint8_t> Gradient() {
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(size_t(y) * kWidth + x) * 3 + c] = uint8_t(x * 5 + y * 3 + c * 70);
    return rgb;
}

class PspiRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(PspiHost().module, nullptr) << "pspiHost.dll did not load";
        ASSERT_EQ(PspiHost().load(Wide(WindowsPath(BinPlugin("RecordProbe"))).c_str()), kPspiOk);
    }
};

// The filter record and the suites, read at the test host's offsets during a run; the probe
// inverts the image through advanceState, and the host's image comes back inverted.
TEST_F(PspiRecords, TheFilterRecordReadsAsTheHostFillsIt) {
    const std::vector<uint8_t> original = Gradient();
    std::vector<uint8_t> image = original;
    ASSERT_EQ(PspiHost().setImage(kPspiRgb, kWidth, kHeight, image.data(), kWidth * 3, nullptr, 0),
              kPspiOk);
    // The user picks red 192, green 128, blue 64 when the probe asks for a colour.
    ASSERT_EQ(PspiHost().setColorPicker([](unsigned& colour) {
        colour = 0xC08040;
        return true;
    }),
              kPspiOk);
    auto report = ProbeReport([](const Pspi& pspi) { return pspi.execute(PspiEditorWindow()); });
    // What pspiHost hands every plug-in (8-bit RGB here, interleaved, 96 dpi, no padding).
    // Its signature is stored as the bytes "spHO": read as a four-character code, 'OHps'.
    const std::map<std::string, std::string> expected = {
        {"hostSig", "OHps"},
        {"imageMode", "3"},
        {"depth", "8"},
        {"planes", "3"},
        {"imageWidth", std::to_string(kWidth)},
        {"imageHeight", std::to_string(kHeight)},
        {"filterRight", std::to_string(kWidth)},
        {"filterBottom", std::to_string(kHeight)},
        {"imageHRes", std::to_string(96 * kFixedOne)},
        {"imageVRes", std::to_string(96 * kFixedOne)},
        {"filterCase", "1"},
        {"samplingSupport", "1"},
        {"supportsPadding", "0"},
        {"haveMask", "0"},
        {"hasAdvanceState", "1"},
        {"hasDisplayPixels", "1"},
        {"hasAbortProc", "1"},
        {"hasPlatformWindow", "1"},
        // The suites, and a call through each procedure the probe uses.
        {"bufferProcsVersion", "2"},
        {"numBufferProcs", "8"},
        {"bufferWorks", "1"},
        {"handleProcsVersion", "1"},
        {"numHandleProcs", "8"},
        {"handleWorks", "1"},
        {"propertyProcsVersion", "1"},
        {"numPropertyProcs", "2"},
        {"descriptorParametersVersion", "0"},
        {"hasColorServices", "1"},
        {"colorResult", "0"},
        {"colorRed", "192"},
        {"colorGreen", "128"},
        {"colorBlue", "64"},
        // advanceState delivers the whole image in rows of planes x width bytes, and takes the
        // output back when the rectangles are emptied.
        {"advanceResult", "0"},
        {"inRowBytes", std::to_string(3 * kWidth)},
        {"outRowBytes", std::to_string(3 * kWidth)},
        {"emptyAdvanceResult", "0"},
    };
    for (const auto& [name, value] : expected) {
        const auto seen = report.find(name);
        EXPECT_TRUE(seen != report.end() && seen->second == value)
            << name << ": " << (seen == report.end() ? "not reported" : seen->second)
            << ", expected " << value;
    }

    size_t inverted = 0;
    for (size_t i = 0; i < image.size(); ++i) inverted += image[i] == uint8_t(255 - original[i]);
    EXPECT_EQ(inverted, image.size()) << "the probe's output did not reach the host's image";
}

TEST_F(PspiRecords, TheAboutRecordCarriesTheHostWindow) {
    auto report = ProbeReport([](const Pspi& pspi) { return pspi.about(PspiEditorWindow()); });
    EXPECT_EQ(report["selector"], "0");
    EXPECT_EQ(report["aboutHasWindow"], "1");
}

}  // namespace
