// Fitwright's main window and dialogs driven as a person would: command words and captions,
// Install with nothing checked, the uninstall question, the Delete key, Run, the sub-folder
// box and path label, the help and product texts, deleting a stored product, and a Fitwright
// that cannot start.
#include <gtest/gtest.h>

#include <cctype>

#include "installer/control_ids.h"
#include "tests/common/child_runs.h"
#include "tests/common/screen_capture.h"
#include "tests/installer/fitwright_harness.h"

namespace {

// Root of the per-product profiles Fitwright keeps under HKEY_CURRENT_USER; tests append a product
// name such as "Greyloom 2" and read values like PluginFiles0 below it. TearDown removes the whole
// Software\Quillmoor tree, because the program writes there without the RegistryFixture tracking
// it.
const wchar_t* const kProfiles = L"Software\\Quillmoor\\Fitwright\\";

// Each test gets a fresh product folder holding one plug-in and a Fitwright.ini, plus two host
// folders that the registry entries below make Fitwright find. With no added folders, row 0 of the
// list is the ps6 host and row 1 the dip host, as the path label test shows.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // MakeTestFolder returns the path with a final backslash, so names are appended with no
        // separator, as in product_ + L"Fitwright.ini".
        product_ = MakeTestFolder(L"wproduct");
        hosts_ = MakeTestFolder(L"whosts");
        CreateDirectoryW((hosts_ + L"ps6").c_str(), nullptr);
        CreateDirectoryW((hosts_ + L"dip").c_str(), nullptr);
        // The dip host needs a real program for Run to start; the Run test waits for
        // "host.exe.ran" to appear beside it. FALSE lets the copy overwrite a file left from an
        // earlier run.
        CopyFileW((BinDir() + L"fitwright_marker.exe").c_str(), (hosts_ + L"dip\\host.exe").c_str(),
                  FALSE);
        WriteFileText(product_ + L"Greyloom32.8bf", "plug-in");
        // The product is "Greyloom 2". The product information test expects Greyloom32.8bf to be
        // installed and both Greyloom32.8bf and readme.txt to be uninstalled.
        WriteFileText(product_ + L"Fitwright.ini",
                      "Greyloom 2\nQuill\n0\n0\n1\nGreyloom32.8bf\n1\nreadme.txt\n");
        // These values use the default VIEW_32, the view Fitwright reads as its own. Without them
        // neither host would be listed.
        registry_.SetString(HKEY_LOCAL_MACHINE, L"Software\\Adobe\\Photoshop\\60.0\\PluginPath",
                            L"", hosts_ + L"ps6");
        registry_.SetString(HKEY_LOCAL_MACHINE, L"Software\\Adobe\\Photoshop\\60.0",
                            L"ApplicationPath", hosts_ + L"ps6");
        registry_.SetString(HKEY_CURRENT_USER, L"Software\\Microsoft\\Picture It!\\10.0",
                            L"PluginDir", hosts_ + L"dip");
        registry_.SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Picture It!\\10.0\\Setup",
                            L"EXE_PATH", hosts_ + L"dip\\host.exe");
    }
    // Kill comes first, so that no running Fitwright still has files open in the folders removed
    // below or writes its profile again after the Quillmoor tree is deleted.
    void TearDown() override {
        run_.Kill();
        registry_.Clear();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quillmoor");
        RemoveTree(product_);
        RemoveTree(hosts_);
    }

    // EXPECT rather than ASSERT records a failed start and still returns; the window may then be
    // null, and callers that cannot go on without it ASSERT on it themselves. The main window is
    // looked up only after the start-up list file exists.
    HWND Start(const std::wstring& arguments) {
        EXPECT_TRUE(run_.Start(arguments, product_));
        EXPECT_TRUE(run_.WaitForStartup());
        HWND window = run_.MainWindow();
        EXPECT_TRUE(window);
        return window;
    }

    // GetDlgItem yields null for an id the window lacks, and IsWindowVisible and IsWindowEnabled
    // report FALSE for null, so a missing control reads as hidden and disabled.
    HWND Control(HWND window, int id) { return GetDlgItem(window, id); }

    // The next message box: its text, then the button pressed.
    std::wstring Answer(int button) {
        // Uses the default 10-second wait. On time-out a placeholder text is returned, so the
        // caller's EXPECT_EQ shows a readable mismatch instead of working on a null window.
        HWND box = WaitForMessageBox(run_.ProcessId());
        if (!box) return L"(no message box)";
        std::wstring text = MessageBoxText(box);
        PressButton(box, button);
        // Waiting for the box to go away keeps the next Answer or WaitForMessageBox from finding
        // this same box again.
        WaitUntil([&] { return !IsWindow(box); });
        return text;
    }

    // Selects an item as the list box tells its parent about a user's selection.
    void SelectItem(HWND window, int index) {
        HWND list = Control(window, IDC_CHECKLISTBOX1);
        // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a user's click would
        // produce is sent by hand next. An index of -1 clears the selection, which the path label
        // test relies on.
        SendTo(list, LB_SETCURSEL, static_cast<WPARAM>(index));
        SendTo(window, WM_COMMAND, MAKEWPARAM(IDC_CHECKLISTBOX1, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
    }

    // A mouse click on an item, x pixels from its left edge.
    void ClickItem(HWND window, int index, int x) {
        HWND list = Control(window, IDC_CHECKLISTBOX1);
        // The click point is the middle of the item's row: with an item height of 16 and top index
        // 0, item 0 is hit at y = 0 * 16 + 8 = 8. The x argument picks the part of the row, such
        // as its check box.
        int height = static_cast<int>(SendTo(list, LB_GETITEMHEIGHT, 0));
        int top = static_cast<int>(SendTo(list, LB_GETTOPINDEX, 0));
        LPARAM point = MAKELPARAM(x, (index - top) * height + height / 2);
        PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
        PostMessageW(list, WM_LBUTTONUP, 0, point);
        // The WM_NULL sends go through the list's and the window's own thread and wait there,
        // giving that thread a turn after the posted clicks before the test reads any state.
        SendTo(list, WM_NULL);
        SendTo(window, WM_NULL);
    }

    FitwrightRun run_;
    RegistryFixture registry_;
    std::wstring product_;
    std::wstring hosts_;
};

// One control's expected visibility and enabled state under a set of command words.
struct ControlExpectation {
    int id;
    bool visible;
    bool enabled;
};

TEST_F(WindowTest, CommandWordsShapeTheWindow) {
    struct Case {
        const wchar_t* arguments;
        std::vector<ControlExpectation> controls;
        bool subFolderChecked;
        bool topmost;
    };
    // The empty case is the baseline: the product combo box is shown and its label hidden.
    // NoProduct swaps the two and shows the product name in the label. In the last case, words in
    // another letter case leave Install and Run enabled, and "silent" changes neither.
    const Case cases[] = {
        {L"",
         {{IDC_BUTTON1, true, true},
          {IDC_BUTTON7, true, true},
          {IDC_COMBOBOX1, true, true},
          {IDC_LABEL4, false, true},
          {IDC_CHECKBOX1, true, true}},
         false,
         false},
        {L"NoInstall", {{IDC_BUTTON1, true, false}}, false, false},
        {L"NoRun", {{IDC_BUTTON7, true, false}}, false, false},
        {L"NoExplore", {{IDC_BUTTON6, true, false}}, false, false},
        {L"NoUninstall", {{IDC_BUTTON4, true, false}}, false, false},
        {L"NoProduct", {{IDC_COMBOBOX1, false, true}, {IDC_LABEL4, true, true}}, false, false},
        {L"StayOnTop", {}, false, true},
        {L"SubFolder", {{IDC_CHECKBOX1, true, true}}, true, false},
        {L"Panel", {{IDC_CHECKBOX1, false, true}}, false, false},
        // A product name that is a command word acts as that word too.
        {L"Product NoInstall", {{IDC_BUTTON1, true, false}}, false, false},
        {L"noinstall NORUN silent",
         {{IDC_BUTTON1, true, true}, {IDC_BUTTON7, true, true}},
         false,
         false},
    };
    for (const Case& c : cases) {
        // Tags every failure inside the loop with the arguments of its case.
        SCOPED_TRACE(Narrow(c.arguments));
        // A new Fitwright is started for each case, and Exit ends it at the end of the case.
        HWND window = Start(c.arguments);
        // "NoRun" holds after the selection moves to another row with a program.
        SelectItem(window, 0);
        for (const ControlExpectation& e : c.controls) {
            EXPECT_EQ(e.visible, IsWindowVisible(Control(window, e.id)) != FALSE) << e.id;
            EXPECT_EQ(e.enabled, IsWindowEnabled(Control(window, e.id)) != FALSE) << e.id;
        }
        EXPECT_EQ(c.subFolderChecked,
                  SendTo(Control(window, IDC_CHECKBOX1), BM_GETCHECK) == BST_CHECKED);
        EXPECT_EQ(c.topmost, (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
        if (std::wstring(c.arguments) == L"NoProduct") {
            EXPECT_EQ(L"Greyloom 2", WindowText(Control(window, IDC_LABEL4)));
        }
        // A time-out of zero only checks that no message box is up now; none of these words may
        // raise one.
        EXPECT_FALSE(WaitForMessageBox(run_.ProcessId(), 0));
        EXPECT_TRUE(run_.Exit());
        // Each case starts from the ini file, not from the profile the last one saved.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quillmoor");
    }
}

TEST_F(WindowTest, CaptionsComeInEnglishOrGerman) {
    const struct {
        int id;
        const wchar_t *english, *german;
    } captions[] = {
        {IDC_LABEL3, L"Product:", L"Produkt:"},
        {IDC_LABEL1, L"The following compatible applications were found:",
         L"Folgende Anwendungen wurden auf Ihrem Computer gefunden:"},
        {IDC_BUTTON1, L"&Install", L"Installieren"},
        {IDC_BUTTON7, L"Run...", L"Starten..."},
        {IDC_BUTTON3, L"Add Folder...", L"Neuer Ordner"},
        {IDC_CHECKBOX1, L"Sub Folder", L"Unterordner"},
        {IDC_BUTTON6, L"Explore...", L"Explorer..."},
        {IDC_BUTTON4, L"Uninstall...", L"Entfernen..."},
        {IDC_BUTTON5, L"Help", L"Hilfe"},
        {IDC_BUTTON2, L"Exit", L"Beenden"},
        {IDC_BUTTON8, L"?", L"?"},
    };
    // The word "german" switches every caption, while the window title stays "Fitwright" in both
    // languages.
    for (bool german : {false, true}) {
        HWND window = Start(german ? L"german" : L"");
        EXPECT_EQ(L"Fitwright", WindowText(window));
        for (const auto& caption : captions)
            EXPECT_EQ(german ? caption.german : caption.english,
                      WindowText(Control(window, caption.id)));
        EXPECT_TRUE(run_.Exit());
    }
}

TEST_F(WindowTest, SetupWordsShowTheirMessagesAndHideTheExtras) {
    const struct {
        const wchar_t* arguments;
        const wchar_t* message;
        const wchar_t* label;
    } cases[] = {
        {L"ShowMessage",
         L"Please select your applications now and press the Install button\r\nto install the "
         L"plugin "
         L"into your applications.\r\n\r\nYou can also ignore Fitwright and click the Exit button "
         L"if "
         L"you\r\nalready entered your application's plugin folder during installation\r\nor if "
         L"want to "
         L"add the installation folder to your application's\r\nplugin folder list.\r\n\r\nYou can "
         L"also run Fitwright later from the Start menu.",
         L"Please select the application(s) you want to install the plugin to:"},
        {L"ShowMessage german",
         L"Wählen Sie bitte nun Ihre Anwendungen aus und drücken Sie die "
         L"Installieren-\r\nSchaltfläche, "
         L"um das Plugin in Ihre Andwendungen zu installieren.\r\n\r\nSie können Fitwright auch "
         L"ignorieren und die Beenden-Schaltfläche drücken,\r\nfalls Sie den Pluginordner Ihrer "
         L"Bildbearbeitungsanwendung bereits während der\r\nInstallation angegeben haben oder den "
         L"Installationspfad des Plugins in ihrer\r\nAnwendung eintragen möchten.\r\n\r\nSie "
         L"können "
         L"Fitwright auch noch später aus dem Startmenu aufrufen.",
         L"Wählen Sie die Anwendungen, in die Sie das Plugin installieren möchten:"},
        {L"UninstallMessage",
         L"If you used Fitwright during installation to copy the plugin to\r\nyour graphic "
         L"application's plugin folder, it is recommended to remove\r\nit again with Fitwright. "
         L"Otherwise it will stay in your application.\r\n\r\nTo do that please choose your "
         L"application and press the Uninstall button.\r\nThen press the Exit button to continue "
         L"uninstallation.",
         L"The following compatible applications were found:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        HWND window = Start(c.arguments);
        // Each of these words opens its message box before the window is used, so Answer must
        // dismiss it with OK before the controls can be checked.
        EXPECT_EQ(c.message, Answer(IDOK));
        EXPECT_EQ(c.label, WindowText(Control(window, IDC_LABEL1)));
        // find returns 0 only when the arguments begin with "ShowMessage". Those setup cases hide
        // the six controls; UninstallMessage keeps them visible.
        bool setup = std::wstring(c.arguments).find(L"ShowMessage") == 0;
        for (int id :
             {IDC_COMBOBOX1, IDC_BUTTON8, IDC_BUTTON7, IDC_BUTTON6, IDC_BUTTON4, IDC_BUTTON5})
            EXPECT_EQ(!setup, IsWindowVisible(Control(window, id)) != FALSE) << id;
        EXPECT_TRUE(run_.Exit());
    }
}

// Where Wine's 32-bit side is installed, a prefix holds the x86 common controls beside the
// amd64 ones, and a 64-bit program whose manifest asks for x86 ones is given them and cannot
// start. A prefix made without that side gets them here, copied from the 32-bit Wine's own files
// where it was installed, as wineboot would have placed them. Empty when the prefix holds them;
// else why not.
std::string AddX86CommonControls() {
    wchar_t windows[MAX_PATH] = L"";
    GetWindowsDirectoryW(windows, MAX_PATH);
    // winsxs under the Windows folder holds the manifests folder and one folder per side-by-side
    // assembly, named like its manifest without ".manifest".
    const std::wstring sxs = std::wstring(windows) + L"\\winsxs\\";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(
        (sxs + L"manifests\\amd64_microsoft.windows.common-controls_*_6.*.manifest").c_str(),
        &found);
    // Only the first amd64 common controls 6 manifest found is used.
    if (search == INVALID_HANDLE_VALUE) return "the prefix has no amd64 common controls 6";
    FindClose(search);
    const std::wstring amd64Name = found.cFileName;
    // Drops the leading "amd64" (5 characters) and the trailing ".manifest" (9 characters) and
    // prefixes "x86". For example, "amd64_microsoft.windows.common-controls_K_6.0_none_H.manifest"
    // becomes "x86_microsoft.windows.common-controls_K_6.0_none_H".
    const std::wstring name = L"x86" + amd64Name.substr(5, amd64Name.size() - 5 - 9);
    // An x86 manifest already there means nothing needs adding, and the empty reason lets the test
    // run.
    if (PathIsFile(sxs + L"manifests\\" + name + L".manifest")) return "";
    const wchar_t* const wine32Folders[] = {L"Z:\\usr\\lib\\i386-linux-gnu\\wine\\i386-windows\\",
                                            L"Z:\\usr\\lib\\wine\\i386-windows\\",
                                            L"Z:\\usr\\lib32\\wine\\i386-windows\\",
                                            L"Z:\\opt\\wine-stable\\lib\\wine\\i386-windows\\"};
    std::wstring library;
    // The loop does not stop at a match, so when several of these folders hold comctl32.dll, the
    // last one listed is used.
    for (const wchar_t* folder : wine32Folders)
        if (PathIsFile(std::wstring(folder) + L"comctl32.dll"))
            library = std::wstring(folder) + L"comctl32.dll";
    if (library.empty()) return "no 32-bit Wine here to take the x86 common controls from";
    std::string manifest;
    ReadFileBytes(sxs + L"manifests\\" + amd64Name, &manifest);
    // Replaces every quoted "amd64" in the manifest with "x86". Each pass searches again from the
    // start, and the loop ends because the replacement no longer contains the searched text.
    for (size_t at; (at = manifest.find("\"amd64\"")) != std::string::npos;)
        manifest.replace(at, 7, "\"x86\"");
    // The result is ignored, so a folder left by an earlier attempt is simply reused.
    CreateDirectoryW((sxs + name).c_str(), nullptr);
    // The DLL is copied before the manifest is written, so a failed copy leaves no x86 manifest
    // naming a library that is not there.
    if (!CopyFileW(library.c_str(), (sxs + name + L"\\comctl32.dll").c_str(), FALSE))
        return "the x86 common controls could not be copied";
    WriteFileText(sxs + L"manifests\\" + name + L".manifest", manifest);
    return "";
}

TEST_F(WindowTest, StartsWhereThePrefixAlsoHoldsTheX86CommonControls) {
    const std::string why = AddX86CommonControls();
    // When the prefix cannot be given the x86 assembly, the test is skipped and shows the reason
    // instead of failing.
    if (!why.empty()) GTEST_SKIP() << why;
    HWND window = Start(L"");
    ASSERT_TRUE(window);
    // For review: the window with the common controls of its own architecture.
    WaitUntilPainted(window);
    WaitForSteadyPicture(window);
    RECT rect;
    GetWindowRect(window, &rect);
    KeepScreenshot(ScreenPictureOf(rect),
                   sizeof(void*) == 8 ? "fitwright_main_window_x64" : "fitwright_main_window_x86");
    EXPECT_TRUE(run_.Exit());
}

// With ShowMessage, clicking Install copies the plug-in into the ps6 host and ends the program
// with exit code 0. No report box appears, and the installed file is recorded as PluginFiles0 in
// the product's profile.
TEST_F(WindowTest, SetupModeEndsTheProgramAfterInstallingWithoutASummary) {
    HWND window = Start(L"ShowMessage");
    Answer(IDOK);
    ClickControl(window, IDC_BUTTON1);
    ASSERT_TRUE(run_.WaitForExit());
    EXPECT_EQ(0u, run_.ExitCode());
    EXPECT_TRUE(PathIsFile(hosts_ + L"ps6\\Greyloom32.8bf"));
    EXPECT_EQ(L"Greyloom32.8bf",
              RegRead(HKEY_CURRENT_USER, std::wstring(kProfiles) + L"Greyloom 2", L"PluginFiles0"));
}

// The test expects the first item to start checked: clicking its box unchecks it and leaves
// nothing checked, so Install refuses, copies nothing, and the list written at exit shows it
// unchecked.
TEST_F(WindowTest, InstallWithNothingCheckedAsksForAnItemAndCopiesNothing) {
    HWND window = Start(L"");
    ClickItem(window, 0, 5);  // the check box of the first item
    ClickControl(window, IDC_BUTTON1);
    EXPECT_EQ(L"Please select at least one item from the list!", Answer(IDOK));
    EXPECT_FALSE(PathIsFile(hosts_ + L"ps6\\Greyloom32.8bf"));
    ASSERT_TRUE(run_.Exit());
    // The list file is complete only once the program has ended, so it is read after Exit. Two
    // hosts are expected, the two registered in SetUp.
    ListRecord record = run_.List();
    ASSERT_EQ(2u, record.hosts.size());
    EXPECT_FALSE(record.hosts[0].checked);
}

// Install reports the full target path. Uninstall first asks with file names only: No keeps the
// file, Yes removes it and reports the full path, and a third attempt finds nothing left to
// remove.
TEST_F(WindowTest, InstallReportsAndUninstallAsksBeforeRemoving) {
    HWND window = Start(L"");
    std::wstring target = hosts_ + L"ps6\\Greyloom32.8bf";
    ClickControl(window, IDC_BUTTON1);
    EXPECT_EQ(L"The following plugins were installed:\r\n\r\n" + target +
                  L"\r\n\r\nPlease use the Run button to start your graphics application.",
              Answer(IDOK));
    EXPECT_TRUE(PathIsFile(target));
    ClickControl(window, IDC_BUTTON4);
    EXPECT_EQ(L"Do you really want to uninstall the following plugin(s):\r\n\r\nGreyloom32.8bf\r\n",
              Answer(IDNO));
    EXPECT_TRUE(PathIsFile(target));
    ClickControl(window, IDC_BUTTON4);
    Answer(IDYES);
    EXPECT_EQ(
        L"The following plugins and additional files were uninstalled:\r\n\r\n" + target + L"\r\n",
        Answer(IDOK));
    EXPECT_FALSE(PathIsFile(target));
    ClickControl(window, IDC_BUTTON4);
    Answer(IDYES);
    EXPECT_EQ(L"No plugins were found for uninstalling.", Answer(IDOK));
    EXPECT_TRUE(run_.Exit());
    EXPECT_EQ(0u, run_.ExitCode());
}

TEST_F(WindowTest, DeleteKeyRemovesAddedFoldersOnly) {
    WriteFileText(
        product_ + L"Fitwright.ini",
        "Greyloom 2\nQuill\n0\n2\nC:\\fwtest\\first\nC:\\fwtest\\second\n1\nGreyloom32.8bf\n");
    HWND window = Start(L"");
    HWND list = Control(window, IDC_CHECKLISTBOX1);
    // Row 0 is the folder C:\fwtest\second, as the question shows; the question adds a final
    // backslash to the folder name.
    SelectItem(window, 0);
    // The Delete key is posted to the list box as a key press. Answering No keeps the folder, so
    // the same question comes again on the next press.
    PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(L"Do you want to delete C:\\fwtest\\second\\ ?", Answer(IDNO));
    PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(L"Do you want to delete C:\\fwtest\\second\\ ?", Answer(IDYES));
    // With the second folder gone, row 1 is the ps6 host. Deleting a found host is refused with
    // the message below.
    SelectItem(window, 1);  // Photoshop, a found host
    PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(
        L"Sorry, but you can only delete added folders.\r\nIf there is only one added folder, "
        L"you also\r\ncannot delete it.",
        Answer(IDOK));
    ASSERT_TRUE(run_.Exit());
    ListRecord record = run_.List();
    // Only the first added folder remains, both in the list file and in the profile, where the
    // second slot's value is gone; RegRead returns empty for a missing value.
    EXPECT_EQ(std::vector<std::wstring>{L"C:\\fwtest\\first\\"}, record.added);
    ASSERT_EQ(3u, record.hosts.size());
    EXPECT_EQ(L"Adobe Photoshop CS6", record.hosts[1].text);
    EXPECT_EQ(L"", RegRead(HKEY_CURRENT_USER, std::wstring(kProfiles) + L"Greyloom 2",
                           L"AdditionalFolders1"));
}

TEST_F(WindowTest, RunAsksAndStartsTheHostProgram) {
    std::wstring marker = hosts_ + L"dip\\host.exe.ran";
    HWND window = Start(L"german");
    // Row 1 is the dip host, the only one with a program to run.
    SelectItem(window, 1);
    ASSERT_TRUE(IsWindowEnabled(Control(window, IDC_BUTTON7)));
    ClickControl(window, IDC_BUTTON7);
    // The German run is answered No, so nothing starts. The English run is answered Yes and must
    // create the marker file.
    EXPECT_EQ(L"Möchten Sie Microsoft Digital Image Pro 10 starten?", Answer(IDNO));
    EXPECT_TRUE(run_.Exit());
    window = Start(L"");
    SelectItem(window, 1);
    ClickControl(window, IDC_BUTTON7);
    EXPECT_EQ(L"Do you want to run Microsoft Digital Image Pro 10 ?", Answer(IDYES));
    EXPECT_TRUE(WaitUntil([&] { return PathIsFile(marker); }));
    EXPECT_TRUE(run_.Exit());
}

TEST_F(WindowTest, PathLabelFollowsTheSelectionAndTheSubFolder) {
    HWND window = Start(L"");
    HWND label = Control(window, IDC_LABEL2);
    // The label shows the selected host's plug-in folder with a final backslash.
    EXPECT_EQ(hosts_ + L"ps6\\", WindowText(label));
    ClickControl(window, IDC_CHECKBOX1);
    // The sub folder prompt is a dialog of class #32770, so WaitForMessageBox finds it too.
    HWND prompt = WaitForMessageBox(run_.ProcessId());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(L"Sub Folder", WindowText(prompt));
    EXPECT_EQ(L"Please enter the name of the sub folder:",
              WindowText(GetDlgItem(prompt, IDC_PROMPT_TEXT)));
    // The name is typed into the prompt's edit field by sending WM_SETTEXT before OK is pressed.
    SendTo(GetDlgItem(prompt, IDC_PROMPT_VALUE), WM_SETTEXT, 0,
           reinterpret_cast<LPARAM>(L"Quillmoor"));
    PressButton(prompt, IDOK);
    // The label changes only after the prompt has closed in the program's own thread, so the test
    // polls for it instead of reading it at once.
    ASSERT_TRUE(WaitUntil([&] { return WindowText(label) == hosts_ + L"ps6\\Quillmoor\\"; }));
    SelectItem(window, 1);
    EXPECT_EQ(hosts_ + L"dip\\Quillmoor\\", WindowText(label));
    // No selection: the label goes back to its hint and Run, Explore and the path do nothing.
    SelectItem(window, -1);
    EXPECT_EQ(L"The plugin path  is displayed here...", WindowText(label));
    EXPECT_FALSE(IsWindowEnabled(Control(window, IDC_BUTTON7)));
    // WM_COMMAND is sent straight to the window because Run is disabled and would ignore a click.
    // This checks that the handlers themselves do nothing when no row is selected.
    SendTo(window, WM_COMMAND, MAKEWPARAM(IDC_BUTTON6, BN_CLICKED), 0);
    SendTo(window, WM_COMMAND, MAKEWPARAM(IDC_BUTTON7, BN_CLICKED), 0);
    // 200 ms is enough time for a box that should not come at all.
    EXPECT_FALSE(WaitForMessageBox(run_.ProcessId(), 200));
    // Cancel in the prompt unchecks the box again.
    ClickControl(window, IDC_CHECKBOX1);  // unchecks without asking
    ClickControl(window, IDC_CHECKBOX1);
    prompt = WaitForMessageBox(run_.ProcessId());
    ASSERT_TRUE(prompt);
    PressButton(prompt, IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(prompt); }));
    EXPECT_EQ(BST_UNCHECKED, SendTo(Control(window, IDC_CHECKBOX1), BM_GETCHECK));
    ASSERT_TRUE(run_.Exit());
    // The sub folder name stays saved as "Quillmoor" even though the box was left unchecked.
    EXPECT_EQ(L"Quillmoor", run_.List().subFolder);
    EXPECT_EQ(0u, run_.ExitCode());
}

// Opens the information window with the given button and returns the text of its memo. It stores
// the window's caption and whether IDC_INFO_BUTTON2 is visible, then closes the window with
// IDC_INFO_BUTTON1. If no window comes, caption and deleteShown are left as they were.
std::wstring InfoText(DWORD processId, HWND window, int button, std::wstring* caption,
                      bool* deleteShown) {
    ClickControl(window, button);
    HWND info = WaitForWindow(processId, FITWRIGHT_INFO_CLASS);
    if (!info) return L"(no dialog)";
    *caption = WindowText(info);
    *deleteShown = IsWindowVisible(GetDlgItem(info, IDC_INFO_BUTTON2)) != FALSE;
    std::wstring text = WindowText(GetDlgItem(info, IDC_INFO_MEMO1));
    ClickControl(info, IDC_INFO_BUTTON1);
    WaitUntil([&] { return !IsWindow(info); });
    return text;
}

TEST_F(WindowTest, HelpAndProductInformationTexts) {
    // A rule of 34 dashes, which appears under the headings of both the help text and the product
    // text.
    const std::wstring dashes(34, L'-');
    const std::wstring help[] = {
        L"Fitwright 1.9\r\n" + dashes +
            L"\r\n\r\n"
            L"To install the plugin(s) into a certain application, please activate the application "
            L"in "
            L"the list below and press the Install button. To uninstall the plugins again, please "
            L"use "
            L"the Uninstall button.\r\n\r\n"
            L"If you have a special plugin folder, you can use the Add Folder button to add it to "
            L"the "
            L"list. Press the Del key to remove it again. If you want to install into a sub folder "
            L"(or "
            L"uninstall from it), please activate the Sub Folder check box and enter its "
            L"name.\r\n\r\n",
        L"Fitwright 1.9\r\n" + dashes +
            L"\r\n\r\n"
            L"Um die Plugins in einer bestimmte Anwendung zu installieren, aktivieren Sie bitte "
            L"die "
            L"Anwendung in der Liste und drücken Sie die Installieren- Schaltfläche. Zum Entfernen "
            L"der "
            L"Plugins, benutzen Sie bitte die Entfernen-Schaltfläche.\r\n\r\n"
            L"Falls Sie einen speziellen Plugin-Ordner verwenden, können Sie die Schaltfläche "
            L"\"Neuer "
            L"Ordner\" benutzen, um ihn zur Liste hinzu zu fügen. Drücken Sie die Entf-Taste, um "
            L"ihn "
            L"wieder zu entfernen. Falls Sie die Plugins in einen Unterordner installieren (oder "
            L"von "
            L"dort wieder entfernen) wollen, aktivieren Sie bitten das Unterordner-Kästchen und "
            L"geben "
            L"sie dessen Namen ein.\r\n\r\n",
    };
    // The product text names the source folder, product_ with its final backslash, then the
    // install and uninstall file lists taken from the ini.
    const std::wstring product[] = {
        L"Greyloom 2\r\n=================\r\n\r\nThe source folder is:\r\n" + dashes + L"\r\n" +
            product_ + L"\r\n\r\nThe following files will be installed:\r\n" + dashes +
            L"\r\nGreyloom32.8bf\r\n\r\nThe following files will be uninstalled:\r\n" + dashes +
            L"\r\nGreyloom32.8bf\r\nreadme.txt\r\n",
        L"Greyloom 2\r\n=================\r\n\r\nDas Quellverzeichnis ist:\r\n" + dashes + L"\r\n" +
            product_ + L"\r\n\r\nFolgenden Dateien werden installiert:\r\n" + dashes +
            L"\r\nGreyloom32.8bf\r\n\r\nFolgenden Dateien werden entfernt:\r\n" + dashes +
            L"\r\nGreyloom32.8bf\r\nreadme.txt\r\n",
    };
    for (int german = 0; german < 2; german++) {
        HWND window = Start(german ? L"german" : L"");
        std::wstring caption;
        // Starts as true, so that if InfoText never sets it, the help check below fails.
        bool deleteShown = true;
        EXPECT_EQ(help[german],
                  InfoText(run_.ProcessId(), window, IDC_BUTTON5, &caption, &deleteShown));
        EXPECT_EQ(german ? L"Hilfe" : L"Help", caption);
        EXPECT_FALSE(deleteShown);
        EXPECT_EQ(product[german],
                  InfoText(run_.ProcessId(), window, IDC_BUTTON8, &caption, &deleteShown));
        EXPECT_EQ(german ? L"Produkt Information" : L"Product Information", caption);
        EXPECT_TRUE(deleteShown);
        EXPECT_TRUE(run_.Exit());
    }
}

TEST_F(WindowTest, DeletingAStoredProductKeepsTheLastOne) {
    // With no ini, products come only from the stored profiles Alpha and Beta; "Product Beta"
    // starts on Beta.
    DeleteFileW((product_ + L"Fitwright.ini").c_str());
    registry_.SetString(HKEY_CURRENT_USER, std::wstring(kProfiles) + L"Alpha", L"PluginFiles0",
                        L"a.8bf");
    registry_.SetString(HKEY_CURRENT_USER, std::wstring(kProfiles) + L"Beta", L"PluginFiles0",
                        L"b.8bf");
    HWND window = Start(L"Product Beta");
    ClickControl(window, IDC_BUTTON8);
    HWND info = WaitForWindow(run_.ProcessId(), FITWRIGHT_INFO_CLASS);
    ASSERT_TRUE(info);
    ClickControl(info, IDC_INFO_BUTTON2);
    // Answering Yes removes Beta's key and closes the information window. Fitwright then holds
    // Alpha alone, and a second delete is refused.
    EXPECT_EQ(L"Do you relly want to remove this product?", Answer(IDYES));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(info); }));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, std::wstring(kProfiles) + L"Beta"));
    ClickControl(window, IDC_BUTTON8);
    info = WaitForWindow(run_.ProcessId(), FITWRIGHT_INFO_CLASS);
    ASSERT_TRUE(info);
    ClickControl(info, IDC_INFO_BUTTON2);
    EXPECT_EQ(L"It is not possible to remove the last product!", Answer(IDOK));
    // After the refusal the information window stays open, so it is closed with IDC_INFO_BUTTON1.
    ClickControl(info, IDC_INFO_BUTTON1);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(info); }));
    ASSERT_TRUE(run_.Exit());
    ListRecord record = run_.List();
    EXPECT_EQ(L"Alpha", record.product);
    EXPECT_EQ(std::vector<std::wstring>{L"Alpha"}, record.items);
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, std::wstring(kProfiles) + L"Alpha"));
}

// A copy of Fitwright.exe in the folder whose import of the common controls names a DLL that is
// nowhere: the loader refuses it, as it refuses a 64-bit program given the x86 assembly.
std::wstring UnloadableFitwright(const std::wstring& folder) {
    std::string bytes;
    // Returns empty when the built Fitwright.exe cannot be read.
    if (!ReadFileBytes(BinDir() + L"Fitwright.exe", &bytes)) return L"";
    // "comctl32.dll" has 12 characters; the 13th is the closing zero, so only a whole string with
    // that name matches, not a longer one that begins with it.
    const std::string name("comctl32.dll", 13);  // with its closing zero
    for (size_t at = 0; at + name.size() <= bytes.size(); ++at) {
        size_t same = 0;
        // Each file byte is lowered before it is compared with the lower-case name, so any letter
        // case matches.
        while (same < name.size() &&
               std::tolower(static_cast<unsigned char>(bytes[at + same])) == name[same])
            ++same;
        // Overwrites the "32" at offsets 6 and 7 with "qq", giving "comctlqq.dll". The length is
        // unchanged, so no other offset in the file moves.
        if (same == name.size()) bytes.replace(at + 6, 2, "qq");
    }
    const std::wstring copy = folder + L"Fitwright.exe";
    WriteFileText(copy, bytes);
    return copy;
}

// Run in a program of its own by the test below: a start the loader refuses, then the waits of
// a window test, each long enough to show when it is waited out.
TEST(UnloadableFitwrightChild, DISABLED_StartAndWaitForTheWindow) {
    // The DISABLED_ prefix keeps this case out of normal runs; the test below runs it by its full
    // name in a program of its own.
    const std::wstring folder = MakeTestFolder(L"unloadable");
    FitwrightRun run;
    // Each wait allows 60 seconds. The harness is expected to end the program on the loader's
    // status before any of these waits runs out.
    run.Start(L"", folder, UnloadableFitwright(folder));
    run.WaitForStartup(60000);
    WaitForWindow(run.ProcessId(), L"FitwrightMainWindow", 60000);
    WaitForMessageBox(run.ProcessId(), 60000);
}

TEST(UnloadableFitwright, EndsItsTestProgramAtOnceWithTheLoadersStatus) {
    const char* const child = "UnloadableFitwrightChild.DISABLED_StartAndWaitForTheWindow";
    // The child run is given 180 seconds, well beyond what the harness should need to end it.
    const ChildRun run = RunThisProgramFor(child, 180000);
    // The child program ends at once and never cleans up after itself, so the parent removes its
    // folder.
    RemoveTree(L"C:\\fwtest\\unloadable\\");
    ASSERT_TRUE(run.ended) << "still waiting after " << run.tookMs << " ms:\n" << run.output;
    EXPECT_NE(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find(std::string("[  FAILED  ] ") + child), std::string::npos)
        << run.output;
    // The output must name the failed child case and the loader's status 0xC0000135, and the exit
    // code must be nonzero.
    EXPECT_NE(run.output.find("ended with status 0xC0000135"), std::string::npos) << run.output;
    // Wine's starts of the test program and of the copy on a loaded machine; the waits alone
    // would take two minutes.
    EXPECT_LT(run.tookMs, 40000u) << run.output;
}

}  // namespace
