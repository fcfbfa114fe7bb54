// The shipped plug-in in an image-filter host that nobody on this project wrote (pspiHost,
// kept beside this file with its licence): listed from its property list, its about box, and
// its dialog run as a photographer runs it, with the preview looked at on the screen.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/real_input.h"
#include "tests/common/screen_capture.h"
#include "tests/common/test_files.h"
#include "tools/testhost/message_box_reader.h"
#include "tests/third_party_host/pspi_host.h"
#include "tools/testhost/test_host.h"

namespace {
constexpr int kControlWindowIdBase = 2000;
constexpr int kPreviewItem = 101;
// The zoom buttons beside the zoom list: one step out, one step in, and 100%.
constexpr int kZoomOut = 91, kZoomIn = 92, kZoom100 = 139;
constexpr int kWaitMs = 60000;

std::string ArchName() {
    return sizeof(void*) == 8 ? "pspi64" : "pspi32";
}

// The coffee photograph at twice its size, 8-bit RGB rows without padding.
constexpr int kPhotoWidth = 1200, kPhotoHeight = 800;
struct Photo {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Photo SamplePhoto() {
    HostImage sample;
    std::string error;
    EXPECT_TRUE(HostImageReadPng(SourceFile("samples/coffee.png"), 8, 3, &sample, &error)) << error;
    Photo photo;
    photo.width = sample.width * 2;
    photo.height = sample.height * 2;
    EXPECT_EQ(photo.width, kPhotoWidth);
    EXPECT_EQ(photo.height, kPhotoHeight);
    photo.rgb.resize(size_t(photo.width) * photo.height * 3);
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
            for (int c = 0; c < 3; ++c)
                photo.rgb[(size_t(y) * photo.width + x) * 3 + c] =
                    uint8_t(sample.at(x / 2, y / 2, c));
    return photo;
}

HostImage ImageOf(const Photo& photo) {
    HostImage image = HostImageMake(photo.width, photo.height, 3, 8);
    std::copy(photo.rgb.begin(), photo.rgb.end(), image.samples.begin());
    return image;
}

// --- The user's side -------------------------------------------------------------------------

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Sleep(50);
    }
    return true;
}

BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

std::vector<HWND> ShownTopLevelWindows() {
    std::vector<HWND> windows;
    EnumWindows(CollectProcessWindow, LPARAM(&windows));
    return windows;
}

HWND ShownMessageBox() {
    for (HWND window : ShownTopLevelWindows())
        if (MessageBoxRead(window, READ_WITHOUT_MESSAGES).isMessageBox) return window;
    return nullptr;
}

HWND ShownFilterDialog() {
    for (HWND window : ShownTopLevelWindows())
        if (GetDlgItem(window, kPreviewItem) &&
            !MessageBoxRead(window, READ_WITHOUT_MESSAGES).isMessageBox)
            return window;
    return nullptr;
}

struct ButtonSearch {
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchButton(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<ButtonSearch*>(data);
    // Read without a message: the dialog's thread may have left its loop already.
    wchar_t wideText[64] = L"";
    InternalGetWindowText(child, wideText, 64);
    char text[64] = "", kind[32] = "";
    WideCharToMultiByte(CP_UTF8, 0, wideText, -1, text, sizeof text, nullptr, nullptr);
    GetClassNameA(child, kind, sizeof kind);
    if (IsWindowVisible(child) && lstrcmpiA(kind, "Button") == 0 &&
        strcmp(text, search->caption) == 0) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

HWND ButtonCaptioned(HWND dialog, const char* caption) {
    ButtonSearch search = {caption, nullptr};
    EnumChildWindows(dialog, MatchButton, LPARAM(&search));
    return search.found;
}

RECT PreviewOnScreen(HWND dialog) {
    RECT frame = {};
    GetWindowRect(GetDlgItem(dialog, kPreviewItem), &frame);
    return frame;
}

// How the preview area looks: the distinct grey levels of its neutral pixels, and the share of
// its pixels that are coloured.
struct PreviewLook {
    int greyLevels = 0;
    double colouredShare = 0;
    // The columns and rows that hold anything but the frame's background (the colour most of
    // its edge shows).
    int shownWidth = 0, shownHeight = 0;
};

PreviewLook LookAt(const ScreenPicture& picture) {
    std::set<int> levels;
    size_t coloured = 0;
    for (COLORREF pixel : picture.pixels) {
        const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
        if (std::max({r, g, b}) - std::min({r, g, b}) > 2)
            ++coloured;
        else
            levels.insert(g);
    }
    PreviewLook look;
    if (!picture.pixels.empty()) {
        // Inside a margin: a skin draws its own lines over the frame's edge.
        constexpr int kMargin = 3;
        const int left = kMargin, top = kMargin;
        const int right = picture.width - kMargin, bottom = picture.height - kMargin;
        std::map<COLORREF, int> edge;
        for (int x = left; x < right; ++x)
            ++edge[picture.At(x, top)], ++edge[picture.At(x, bottom - 1)];
        for (int y = top; y < bottom; ++y)
            ++edge[picture.At(left, y)], ++edge[picture.At(right - 1, y)];
        const COLORREF background =
            std::max_element(edge.begin(), edge.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        std::vector<bool> columns(size_t(picture.width)), rows(size_t(picture.height));
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (picture.At(x, y) != background) columns[size_t(x)] = rows[size_t(y)] = true;
        look.shownWidth = int(std::count(columns.begin(), columns.end(), true));
        look.shownHeight = int(std::count(rows.begin(), rows.end(), true));
    }
    look.greyLevels = int(levels.size());
    look.colouredShare = picture.pixels.empty() ? 1.0 : double(coloured) / picture.pixels.size();
    return look;
}

// The photograph's size on the screen at a zoom, cut to the frame, within a few pixels (the
// reduced sizes are rounded, and a dark corner of the photograph may match the background).
bool ShownAtZoom(const PreviewLook& look, const ScreenPicture& frame, int zoomPercent) {
    constexpr int kSlack = 8;
    const int width = std::min(frame.width, kPhotoWidth * zoomPercent / 100);
    const int height = std::min(frame.height, kPhotoHeight * zoomPercent / 100);
    return std::abs(look.shownWidth - width) <= kSlack &&
           std::abs(look.shownHeight - height) <= kSlack;
}

// A black-and-white photograph fills the preview: many grey levels, next to no colour. An
// empty preview is one flat grey.
constexpr int kPhotoGreyLevels = 64;

bool ShowsBlackAndWhitePhoto(const PreviewLook& look) {
    return look.greyLevels >= kPhotoGreyLevels && look.colouredShare < 0.01;
}

// The user's hand, on its own thread while the host's call shows the plug-in's windows on the
// test's. Whatever the user leaves open when a check fails is closed, so that the host's call
// returns and the test can report.
class User {
  public:
    explicit User(std::function<void(User&)> act) : thread_([this, act] { act(*this); }) {}
    ~User() {
        if (thread_.joinable()) thread_.join();
    }
    void Fail(const std::string& what) {
        failures_.push_back(what);
        CloseEverything();
    }
    const std::vector<std::string>& failures() const { return failures_; }
    void Join() { thread_.join(); }

    // Waits for the welcome question and answers it with the button `id`.
    bool AnswerWelcome(int id) {
        HWND box = nullptr;
        if (!WaitUntil([&] { return (box = ShownMessageBox()) != nullptr; })) {
            Fail("no welcome question at the first start");
            return false;
        }
        const MessageBoxContents contents = MessageBoxRead(box, READ_WITHOUT_MESSAGES);
        if (contents.text.find("Welcome") == std::string::npos) {
            Fail("the first box is not the welcome question: " + contents.text);
            return false;
        }
        KeepWindowPicture(box, ArchName() + "_welcome");
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        return true;
    }

    HWND WaitForDialog() {
        HWND dialog = nullptr;
        if (!WaitUntil([&] { return (dialog = ShownFilterDialog()) != nullptr; })) {
            Fail("the filter dialog did not open");
            return nullptr;
        }
        SetForegroundWindow(dialog);
        return dialog;
    }

    // Waits until the preview shows the photograph in black and white at `zoomPercent` (its
    // shown size that of the photograph at that zoom, cut to the frame; 0: any size), and
    // keeps its picture.
    bool WaitForPreview(HWND dialog, const std::string& name, int zoomPercent = 0) {
        PreviewLook look;
        ScreenPicture shown;
        const bool seen = WaitUntil(
            [&] {
                shown = ScreenPictureOf(PreviewOnScreen(dialog));
                look = LookAt(shown);
                return ShowsBlackAndWhitePhoto(look) &&
                       (!zoomPercent || ShownAtZoom(look, shown, zoomPercent));
            },
            15000);
        KeepScreenshot(shown, name);
        if (!seen)
            Fail(name + ": the preview shows " + std::to_string(look.greyLevels) +
                 " grey levels and " + std::to_string(int(look.colouredShare * 100)) +
                 "% colour in " + std::to_string(look.shownWidth) + " x " +
                 std::to_string(look.shownHeight) + " pixels, not the black-and-white photograph" +
                 (zoomPercent ? " at " + std::to_string(zoomPercent) + "%" : ""));
        return seen;
    }

    // Clicks one of the dialog's own controls, as the user does, until the preview shows the
    // photograph at the zoom the click leads to: a click that comes while the dialog is at work
    // is dropped, as a user's is, and the user clicks again.
    bool ClickForZoom(HWND dialog, int control, const std::string& name, int zoomPercent) {
        constexpr int kAttempts = 3;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            SetForegroundWindow(dialog);
            ClickAt(CentreOf(GetDlgItem(dialog, kControlWindowIdBase + control)));
            if (WaitUntil(
                    [&] {
                        const ScreenPicture shown = ScreenPictureOf(PreviewOnScreen(dialog));
                        const PreviewLook look = LookAt(shown);
                        return ShowsBlackAndWhitePhoto(look) &&
                               ShownAtZoom(look, shown, zoomPercent);
                    },
                    10000))
                break;
        }
        return WaitForPreview(dialog, name, zoomPercent);
    }

    // Clicks the button with the caption until the dialog has gone: a click that comes while
    // the dialog is at work is dropped, as a user's is, and the user clicks again.
    bool ClickUntilClosed(HWND dialog, const char* caption) {
        for (int attempt = 0; attempt < 3 && IsWindow(dialog) && IsWindowVisible(dialog);
             ++attempt) {
            HWND button = ButtonCaptioned(dialog, caption);
            if (!button) break;
            SetForegroundWindow(dialog);
            ClickAt(CentreOf(button));
            WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000);
        }
        if (IsWindow(dialog) && IsWindowVisible(dialog)) {
            Fail(std::string("the button captioned ") + caption + " did not close the dialog");
            return false;
        }
        return true;
    }

  private:
    void CloseEverything() {
        for (HWND window : ShownTopLevelWindows()) {
            if (window == PspiEditorWindow()) continue;
            if (MessageBoxRead(window, READ_WITHOUT_MESSAGES).isMessageBox)
                PostMessageA(window, WM_COMMAND, IDNO, 0);
            else if (HWND cancel = ButtonCaptioned(window, "Cancel"))
                PostMessageA(window, WM_COMMAND, GetDlgCtrlID(cancel), LPARAM(cancel));
            else
                PostMessageA(window, WM_CLOSE, 0, 0);
        }
    }
    std::vector<std::string> failures_;
    std::thread thread_;
};

void ExpectNoFailures(const User& user) {
    for (const std::string& failure : user.failures()) ADD_FAILURE() << failure;
}

// The plug-in loaded into the host with the photograph set.
void LoadPlugin(Photo& photo) {
    const Pspi& pspi = PspiHost();
    ASSERT_NE(pspi.module, nullptr) << "pspiHost.dll did not load";
    ASSERT_EQ(pspi.load(Wide(WindowsPath(BinPlugin("Greyloom"))).c_str()), kPspiOk);
    ASSERT_EQ(pspi.setImage(kPspiRgb, photo.width, photo.height, photo.rgb.data(), photo.width * 3,
                            nullptr, 0),
              kPspiOk);
}

bool IsBlackAndWhite(const Photo& photo) {
    for (size_t i = 0; i < photo.rgb.size(); i += 3)
        if (photo.rgb[i] != photo.rgb[i + 1] || photo.rgb[i] != photo.rgb[i + 2]) return false;
    return true;
}

// The data files of the plug-in, so that the next start is a first start again.
void ForgetTheUser() {
    char appData[MAX_PATH] = "";
    ASSERT_TRUE(GetEnvironmentVariableA("APPDATA", appData, sizeof appData));
    const std::string maker = std::string(appData) + "\\Quillmoor";
    for (const char* file :
         {"\\Greyloom2\\Greyloom.ini", "\\Greyloom2\\Greyloomdialog.ini", "\\skin.ini"})
        DeleteFileA((maker + file).c_str());
}

// The same image filtered by this project's own test host, in a process of its own, with its
// dialog closed by OK at once: the settings the plug-in remembers.
HostImage FilteredByTestHost(const Photo& photo, std::string* error) {
    const std::string in = ScreenshotPath(ArchName() + "_test_host_in");
    const std::string out = ScreenshotPath(ArchName() + "_test_host_out");
    HostImage image = ImageOf(photo), result;
    if (!HostImageWritePng(in, image, error)) return result;
    const std::string command = "\"" + WindowsPath(BinFile("GreyloomHost.exe")) + "\" --plugin \"" +
                                WindowsPath(BinPlugin("Greyloom")) + "\" --in \"" +
                                WindowsPath(in) + "\" --out \"" + WindowsPath(out) +
                                "\" --dialog --dialog-answer ok";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = command;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        *error = "the test host did not start";
        return result;
    }
    WaitForSingleObject(process.hProcess, 180000);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (exitCode != 0) *error = "the test host ended with " + std::to_string(exitCode);
    if (!HostImageReadPng(out, 8, 3, &result, error)) result = {};
    return result;
}

// One run of the dialog in the host: the user's part on its own thread; the host's answer.
int ExecuteWithUser(const std::function<void(User&)> act, std::vector<std::string>* failures) {
    User user(act);
    const int result = PspiHost().execute(PspiEditorWindow());
    user.Join();
    *failures = user.failures();
    return result;
}
}  // namespace

TEST(PspiHost, ListsThePluginByItsPropertyList) {
    const Pspi& pspi = PspiHost();
    ASSERT_NE(pspi.module, nullptr) << "pspiHost.dll did not load";
    EXPECT_STREQ(pspi.version(), "0.9");
    static std::vector<std::string> found;
    found.clear();
    ASSERT_EQ(pspi.setPath(Wide(WindowsPath(BinFile(""))).c_str()), kPspiOk);
    ASSERT_EQ(pspi.enumerate(
                  [](const char* category, const char* name, const char*, const wchar_t* path) {
                      std::wstring file(path);
                      const std::wstring ours =
                          sizeof(void*) == 8 ? L"Greyloom64.8bf" : L"Greyloom32.8bf";
                      if (file.size() >= ours.size() &&
                          file.compare(file.size() - ours.size(), ours.size(), ours) == 0)
                          found.push_back(std::string(category) + "|" + name);
                  },
                  false),
              kPspiOk);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], " Quillmoor|Greyloom 2.0...");
}

TEST(PspiHost, ShowsTheAboutBox) {
    Photo photo = SamplePhoto();
    ASSERT_NO_FATAL_FAILURE(LoadPlugin(photo));
    User user([](User& u) {
        HWND about = nullptr;
        if (!WaitUntil([&] {
                for (HWND window : ShownTopLevelWindows())
                    if (window != PspiEditorWindow()) about = window;
                return about != nullptr;
            })) {
            u.Fail("no about box");
            return;
        }
        WaitForSteadyPicture(about);
        KeepWindowPicture(about, ArchName() + "_about");
        SetForegroundWindow(about);
        ClickAt(CentreOf(about));
        if (!WaitUntil([&] { return !IsWindow(about) || !IsWindowVisible(about); }, 10000))
            u.Fail("a click did not close the about box");
    });
    EXPECT_EQ(PspiHost().about(PspiEditorWindow()), kPspiOk);
    user.Join();
    ExpectNoFailures(user);
}

struct ZoomClick {
    int control;
    const char* name;
    int percent;
};

// A first start whose welcome question is answered with `answer`, the preview looked at as
// it opens and after each zoom click, then OK; the host's answer.
int FirstStartThroughZooms(int answer, const std::string& name,
                           const std::vector<ZoomClick>& clicks) {
    std::vector<std::string> failures;
    const int result = ExecuteWithUser(
        [&](User& u) {
            if (!u.AnswerWelcome(answer)) return;
            HWND dialog = u.WaitForDialog();
            if (!dialog || !u.WaitForPreview(dialog, name + "_fit")) return;
            for (const ZoomClick& click : clicks)
                if (!u.ClickForZoom(dialog, click.control, name + "_" + click.name, click.percent))
                    return;
            KeepWindowPicture(dialog, name + "_dialog");
            u.ClickUntilClosed(dialog, "OK");
        },
        &failures);
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    return result;
}

// The photograph came back in black and white, as this project's own host renders it with the
// settings the plug-in remembers.
void ExpectRenderedAsTheTestHostRenders(const Photo& photo, const std::vector<uint8_t>& original) {
    EXPECT_NE(photo.rgb, original);
    EXPECT_TRUE(IsBlackAndWhite(photo));
    std::string error;
    const HostImage own = FilteredByTestHost(Photo{photo.width, photo.height, original}, &error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(
        std::equal(own.samples.begin(), own.samples.end(), photo.rgb.begin(), photo.rgb.end()))
        << "the project's own host renders other pixels for the same settings";
}

// 100%, three steps out to 25%, back to 100% and one step in to 200%.
const std::vector<ZoomClick> kZoomSteps = {{kZoom100, "100", 100}, {kZoomOut, "50", 50},
                                           {kZoomOut, "33", 33},   {kZoomOut, "25", 25},
                                           {kZoom100, "100", 100}, {kZoomIn, "200", 200}};

// A later start of the skin the first start chose: no question, the preview at once, and
// Cancel leaves the image as it was.
void ExpectLaterStartPreviewsThenCancels(Photo& photo, const std::vector<uint8_t>& original,
                                         const std::string& name) {
    photo.rgb = original;
    ASSERT_NO_FATAL_FAILURE(LoadPlugin(photo));
    std::vector<std::string> failures;
    const int cancelled = ExecuteWithUser(
        [&](User& u) {
            HWND dialog = u.WaitForDialog();
            if (!dialog || !u.WaitForPreview(dialog, name)) return;
            u.ClickUntilClosed(dialog, "Cancel");
        },
        &failures);
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_EQ(cancelled, kPspiCancelled);
    EXPECT_EQ(photo.rgb, original) << "Cancel changed the image";
}

// A first start answered `answer`, the preview looked at from 25 % to 200 %, then OK: the
// photograph comes back in black and white, the pixels the project's own host gives for the
// same settings. A later start shows the preview at once, and Cancel leaves the image as it
// was.
void FirstAndLaterStart(int answer, const std::string& skin) {
    ForgetTheUser();
    Photo photo = SamplePhoto();
    const std::vector<uint8_t> original = photo.rgb;
    ASSERT_NO_FATAL_FAILURE(LoadPlugin(photo));
    ASSERT_EQ(FirstStartThroughZooms(answer, ArchName() + "_" + skin + "_first_start", kZoomSteps),
              kPspiOk);
    ExpectRenderedAsTheTestHostRenders(photo, original);
    ExpectLaterStartPreviewsThenCancels(photo, original, ArchName() + "_" + skin + "_later_start");
}

// Yes, the question's default, gives the dark skin.
TEST(PspiHost, DarkFirstStartPreviewsAndRendersThenCancelLeavesTheImage) {
    FirstAndLaterStart(IDYES, "dark");
}

// No keeps the light look of the standard controls.
TEST(PspiHost, LightFirstStartPreviewsAndRendersThenCancelLeavesTheImage) {
    FirstAndLaterStart(IDNO, "light");
}
