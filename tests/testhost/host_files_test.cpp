// The test host's files and watcher: PNG images at 8 and 16 bits, descriptor files, and the
// message boxes it reads and answers.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "tools/testhost/host_internal.h"
#include "tools/testhost/message_box_reader.h"

using namespace testhost;

namespace {
// GetTempPathA returns the folder with a trailing backslash, so the name is simply appended.
std::string TempPath(const char* name) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

// Without the environment variable, samples are sought one folder above the working directory.
std::string SamplePath(const char* name) {
    const char* source = getenv("GREYLOOM_SOURCE_DIR");
    return std::string(source ? source : "..") + "/samples/" + name;
}

TEST(HostImageFiles, SampleScalesMapOntoEachOther) {
    struct Case {
        uint16_t file16, host16;
    };
    // 16-bit file samples 0 to 65535 map onto host samples 0 to 32768, rounding halves as the
    // pairs show.
    for (const Case& c : {Case{0, 0}, Case{65535, 32768}, Case{32768, 16384}, Case{2, 1}}) {
        EXPECT_EQ(HostSampleFrom16BitFile(c.file16), c.host16) << c.file16;
        EXPECT_EQ(HostSampleTo16BitFile(c.host16), c.file16 == 32768 ? 32768 : c.file16);
    }
    // 8-bit 255 maps onto host 32768 and 128 onto 16448, which maps back to 128.
    EXPECT_EQ(HostSample8To16(255), 32768);
    EXPECT_EQ(HostSample8To16(128), 16448);
    EXPECT_EQ(HostSample16To8(16448), 128);
    // Every host sample survives a trip through a 16-bit file, every 8-bit one through 16 bits.
    for (uint32_t v = 0; v <= kHostMax16; ++v)
        ASSERT_EQ(HostSampleFrom16BitFile(HostSampleTo16BitFile(uint16_t(v))), v);
    for (uint32_t v = 0; v <= 255; ++v) ASSERT_EQ(HostSample16To8(HostSample8To16(uint16_t(v))), v);
}

TEST(HostImageFiles, PngRoundTripsAtBothDepthsWithAndWithoutTransparency) {
    for (int32_t depth : {8, 16})
        for (int32_t planes : {3, 4}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, " << planes << " planes");
            HostImage image = HostImageMake(7, 5, planes, depth);
            const uint32_t modulus = depth == 16 ? kHostMax16 + 1 : 256;
            for (size_t i = 0; i < image.samples.size(); ++i)
                image.samples[i] = uint16_t((i * 2654435761u) % modulus);
            // The top of the range, to check the largest value survives.
            image.samples[0] = uint16_t(modulus - 1);
            const std::string path = TempPath("testhost-roundtrip.png");
            std::string error;
            ASSERT_TRUE(HostImageWritePng(path, image, &error)) << error;
            HostImage back;
            // Zero depth and planes read the file as it is stored, as the checks below require.
            ASSERT_TRUE(HostImageReadPng(path, 0, 0, &back, &error)) << error;
            EXPECT_EQ(back.width, 7);
            EXPECT_EQ(back.height, 5);
            EXPECT_EQ(back.planes, planes);
            EXPECT_EQ(back.depth, depth);
            EXPECT_EQ(back.samples, image.samples);
            // Read at the other depth, then converted back, the samples are the same.
            HostImage other;
            // Only the 8-bit original is compared after conversion, since 16 bits read as 8 lose
            // precision.
            ASSERT_TRUE(HostImageReadPng(path, depth == 8 ? 16 : 8, planes, &other, &error));
            if (depth == 8) {
                EXPECT_EQ(HostImageConvertDepth(other, 8).samples, image.samples);
            }
            DeleteFileA(path.c_str());
        }
}

TEST(HostImageFiles, SamplePhotographReadsAsRgbWithAndWithoutTransparencyPlane) {
    HostImage image;
    std::string error;
    ASSERT_TRUE(HostImageReadPng(HostNativePath(SamplePath("coffee.png")), 16, 4, &image, &error))
        << error;
    EXPECT_GT(image.width, 0);
    EXPECT_EQ(image.planes, 4);
    // A photograph read with four planes gets an opaque transparency plane, checked every 37th
    // column of row 0.
    for (int32_t x = 0; x < image.width; x += 37) EXPECT_EQ(image.at(x, 0, 3), kHostMax16);
    // A text file is refused with a message naming it as not a PNG.
    EXPECT_FALSE(HostImageReadPng(HostNativePath(SamplePath("LICENSE.txt")), 0, 0, &image, &error));
    EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
}

TEST(DescriptorFiles, RoundTripEveryItemType) {
    Descriptor descriptor;
    auto add = [&](const char* key, DescriptorType type) -> DescriptorItem& {
        DescriptorItem item;
        // Packs the four characters big-endian, the first in the top byte.
        item.key = OSType(uint8_t(key[0]) << 24 | uint8_t(key[1]) << 16 | uint8_t(key[2]) << 8 |
                          uint8_t(key[3]));
        item.type = type;
        descriptor.push_back(item);
        return descriptor.back();
    };
    add("xver", DESC_TYPE_INTEGER).integer = 100;
    // Written so because 2147483648 does not fit an int literal.
    add("0005", DESC_TYPE_INTEGER).integer = -2147483647 - 1;
    add("t000", DESC_TYPE_TEXT).text = "3,0,0,80,80,159,159,";
    // Length given explicitly; the text holds a quote, a backslash, a newline, a control byte and
    // a high byte.
    add("t001", DESC_TYPE_TEXT).text = std::string("quote \" slash \\ line\n\x01\xff", 23);
    add("t002", DESC_TYPE_TEXT).text = "";
    add("gama", DESC_TYPE_FLOAT).number = 0.1;
    add("flag", DESC_TYPE_BOOLEAN).integer = 1;
    add("a b\x01", DESC_TYPE_INTEGER).integer = 7;  // a key that is not printable
    const std::string path = TempPath("testhost-descriptor.txt");
    ASSERT_TRUE(DescriptorSaveFile(descriptor, path));
    Descriptor back;
    std::string error;
    ASSERT_TRUE(DescriptorLoadFile(path, &back, &error)) << error;
    ASSERT_EQ(back.size(), descriptor.size());
    for (size_t i = 0; i < back.size(); ++i) {
        // Names each failing item by its key's text.
        SCOPED_TRACE(DescriptorKeyText(descriptor[i].key));
        EXPECT_EQ(back[i].key, descriptor[i].key);
        EXPECT_EQ(back[i].type, descriptor[i].type);
        EXPECT_EQ(back[i].integer, descriptor[i].integer);
        EXPECT_EQ(back[i].number, descriptor[i].number);
        EXPECT_EQ(back[i].text, descriptor[i].text);
    }
    // Through a host handle, as the plug-in's read procedures see it.
    HostSession session;
    HostHandle handle = DescriptorToHandle(session, descriptor);
    Descriptor fromHandle;
    ASSERT_TRUE(DescriptorFromHandle(session, handle, &fromHandle));
    ASSERT_EQ(fromHandle.size(), descriptor.size());
    // Item 3 is the text with escapes, the hardest to carry through a handle.
    EXPECT_EQ(fromHandle[3].text, descriptor[3].text);
    HostDisposeHandleRecord(session, handle);
    // Every handle made here has been disposed.
    EXPECT_EQ(session.log.handlesLive, 0);
    DeleteFileA(path.c_str());
}

TEST(DescriptorFiles, UnreadableLinesAreReportedWithTheirNumber) {
    const char* lines[] = {
        "0001 long twelve",       "0001 long",   "001 long 5", "0001 real 5", "t000 TEXT \"open",
        "t000 TEXT \"bad \\x4\"", "flag bool 2",
    };
    const std::string path = TempPath("testhost-bad-descriptor.txt");
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // The bad line is the third, after a comment and a valid item, so comment lines count; the
        // temporary stream closes at the statement's end.
        std::ofstream(path) << "# comment\n0000 long 1\n" << line << "\n";
        Descriptor descriptor;
        std::string error;
        EXPECT_FALSE(DescriptorLoadFile(path, &descriptor, &error));
        EXPECT_NE(error.find(":3:"), std::string::npos) << error;
    }
    Descriptor descriptor;
    std::string error;
    // A missing file also fails.
    EXPECT_FALSE(DescriptorLoadFile(TempPath("no-such-descriptor.txt"), &descriptor, &error));
    DeleteFileA(path.c_str());
}

// The descriptor procedures as a plug-in uses them: write, close into a handle, read back.
TEST(DescriptorProcedures, WhatIsWrittenReadsBack) {
    HostSession session;
    ASSERT_TRUE(HostSetImage(session, HostImageMake(2, 2, 3, 8)));
    HostBeginRun(session);
    // The descriptor procedures are there once a run has begun.
    DescriptorParameters* parameters = session.record.descriptorParameters;
    ASSERT_NE(parameters, nullptr);
    WriteDescriptorProcs* write = parameters->writeDescriptorProcs;
    WriteDescriptorRef writer = write->openWriteDescriptorProc();
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(write->putIntegerProc(writer, FourCC("xver"), 100), 0);
    // A Pascal string: length 5, then "1,2,3".
    const uint8_t slot[] = {5, '1', ',', '2', ',', '3'};
    EXPECT_EQ(write->putStringProc(writer, FourCC("t000"), slot), 0);
    // Three bytes with no terminator.
    HostHandle text = HostNewHandle(session, 3);
    memcpy(static_cast<HostHandleRecord*>(text)->data, "abc", 3);
    EXPECT_EQ(write->putTextProc(writer, FourCC("t001"), text), 0);
    HostHandle recorded = nullptr;
    // Closing yields a handle holding everything written.
    EXPECT_EQ(write->closeWriteDescriptorProc(writer, &recorded), 0);
    ASSERT_NE(recorded, nullptr);

    ReadDescriptorProcs* read = parameters->readDescriptorProcs;
    // A zero-terminated list of expected keys; ctl0 was not written, yet the written items still
    // come back.
    DescriptorKeyID expected[] = {FourCC("ctl0"), 0};
    ReadDescriptorRef reader = read->openReadDescriptorProc(recorded, expected);
    ASSERT_NE(reader, nullptr);
    DescriptorKeyID key = 0;
    DescriptorType type = 0;
    int32_t flags = -1, value = 0;
    // Keys come back in the order they were written.
    ASSERT_TRUE(read->getKeyProc(reader, &key, &type, &flags));
    EXPECT_EQ(key, FourCC("xver"));
    EXPECT_EQ(type, DESC_TYPE_INTEGER);
    EXPECT_EQ(read->getIntegerProc(reader, &value), 0);
    EXPECT_EQ(value, 100);
    ASSERT_TRUE(read->getKeyProc(reader, &key, &type, &flags));
    EXPECT_EQ(type, DESC_TYPE_TEXT);
    uint8_t back[256] = {};
    EXPECT_EQ(read->getStringProc(reader, back), 0);
    // The string comes back as a Pascal string, length first.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back) + 1, back[0]), "1,2,3");
    ASSERT_TRUE(read->getKeyProc(reader, &key, &type, &flags));
    HostHandle backText = nullptr;
    EXPECT_EQ(read->getTextProc(reader, &backText), 0);
    EXPECT_EQ(std::string(static_cast<HostHandleRecord*>(backText)->data, 3), "abc");
    // After three items no key is left.
    EXPECT_FALSE(read->getKeyProc(reader, &key, &type, &flags));
    // A read of the wrong type fails, and the failure is what closing reports.
    EXPECT_NE(read->getIntegerProc(reader, &value), 0);
    EXPECT_NE(read->closeReadDescriptorProc(reader), 0);
    EXPECT_EQ(read->openReadDescriptorProc(nullptr, expected), nullptr);
    // The caller owns the handle getTextProc returned and disposes it with the others.
    for (HostHandle handle : {recorded, text, backText}) HostDisposeHandleRecord(session, handle);
    EXPECT_EQ(session.log.handlesLive, 0);
}

TEST(MessageBoxWatcher, AnswersAndLogsBoxesOfEveryThread) {
    HostSession session;
    WatcherAttachThread(session);
    struct Case {
        UINT style;
        std::vector<int> answers;
        int expected;
        std::vector<int> buttons;
        UINT icon;
    };
    // With no answer queued the default button is taken, IDNO under MB_DEFBUTTON2; IDYES is not a
    // button of MB_OKCANCEL, so IDOK is pressed; MB_ICONWARNING, MB_ICONERROR and
    // MB_ICONINFORMATION are the same values as MB_ICONEXCLAMATION, MB_ICONHAND and
    // MB_ICONASTERISK, so those are logged.
    const Case cases[] = {
        {MB_OK | MB_ICONHAND, {}, IDOK, {IDOK}, MB_ICONHAND},
        {MB_YESNO | MB_ICONQUESTION, {IDNO}, IDNO, {IDYES, IDNO}, MB_ICONQUESTION},
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, {}, IDNO, {IDYES, IDNO}, MB_ICONEXCLAMATION},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR,
         {IDRETRY},
         IDRETRY,
         {IDABORT, IDRETRY, IDIGNORE},
         MB_ICONHAND},
        {MB_OKCANCEL | MB_ICONINFORMATION, {IDYES}, IDOK, {IDOK, IDCANCEL}, MB_ICONASTERISK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Each case starts with an empty log so the one box is at index 0.
        HostResetLog(session);
        session.options.messageBoxAnswers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(MessageBoxA(nullptr, "Line one\nline two", "Caption", c.style | MB_TASKMODAL),
                  c.expected);
        ASSERT_EQ(session.log.messageBoxes.size(), 1u);
        const MessageBoxRecord& box = session.log.messageBoxes[0];
        EXPECT_EQ(box.caption, "Caption");
        EXPECT_EQ(box.text, "Line one\nline two");
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.answer, c.expected);
        EXPECT_FALSE(box.otherThread);
    }

    HostResetLog(session);
    session.options.messageBoxAnswers = {IDCANCEL};
    int pressed = 0;
    // A box on a thread the watcher was not attached to is answered too and marked as from another
    // thread.
    std::thread worker(
        [&] { pressed = MessageBoxA(nullptr, "From a worker", "Worker", MB_OKCANCEL); });
    worker.join();
    EXPECT_EQ(pressed, IDCANCEL);
    ASSERT_EQ(session.log.messageBoxes.size(), 1u);
    EXPECT_TRUE(session.log.messageBoxes[0].otherThread);
    EXPECT_EQ(session.log.messageBoxes[0].text, "From a worker");
}
// Windows put together from a message box's parts and others: only a dialog whose children are a
// text, buttons IDOK .. IDCONTINUE and perhaps an icon reads as a message box.
TEST(MessageBoxReader, TellsMessageBoxesFromOtherWindowsByTheirChildren) {
    struct Child {
        const wchar_t* className;
        int id;
        DWORD style;
    };
    // The window class of standard dialogs, message boxes among them.
    const wchar_t* const dialog = L"#32770";
    struct Case {
        const char* name;
        const wchar_t* className;
        std::vector<Child> children;
        bool isDialog, isMessageBox;
    };
    // Wine numbers the text 100; Windows numbers it 0xFFFF with the icon at 20.
    const Case cases[] = {
        {"Wine's numbering", dialog, {{L"Static", 100, 0}, {L"Button", IDOK, 0}}, true, true},
        {"Windows' numbering with an icon and two buttons",
         dialog,
         {{L"Static", 20, SS_ICON},
          {L"Static", 0xFFFF, 0},
          {L"Button", IDCONTINUE, BS_DEFPUSHBUTTON},
          {L"Button", IDCANCEL, 0}},
         true,
         true},
        {"an edit field as well",
         dialog,
         {{L"Static", 100, 0}, {L"Button", IDOK, 0}, {L"Edit", 200, 0}},
         true,
         false},
        {"a button of the dialog's own",
         dialog,
         {{L"Static", 100, 0}, {L"Button", 1000, 0}},
         true,
         false},
        {"no text", dialog, {{L"Static", 50, 0}, {L"Button", IDOK, 0}}, true, false},
        {"the text as an icon",
         dialog,
         {{L"Static", 100, SS_ICON}, {L"Button", IDOK, 0}},
         true,
         false},
        {"no button", dialog, {{L"Static", 100, 0}}, true, false},
        {"not a dialog", L"Static", {{L"Static", 100, 0}, {L"Button", IDOK, 0}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = CreateWindowExW(0, c.className, L"Caption", WS_POPUP, 0, 0, 200, 100, nullptr,
                                      nullptr, nullptr, nullptr);
        ASSERT_TRUE(window);
        for (const Child& child : c.children)
            CreateWindowExW(0, child.className, L"Line one", WS_CHILD | WS_VISIBLE | child.style, 0,
                            0, 50, 20, window, reinterpret_cast<HMENU>(INT_PTR(child.id)), nullptr,
                            nullptr);
        const MessageBoxContents contents = MessageBoxRead(window, READ_WITHOUT_MESSAGES);
        EXPECT_EQ(contents.isDialog, c.isDialog);
        EXPECT_EQ(contents.isMessageBox, c.isMessageBox);
        if (c.isMessageBox) {
            EXPECT_EQ(contents.caption, "Caption");
            EXPECT_EQ(contents.text, "Line one");
            size_t buttons = 0;
            for (const Child& child : c.children)
                buttons += wcscmp(child.className, L"Button") == 0;
            EXPECT_EQ(contents.buttons.size(), buttons);
            for (const MessageBoxButton& button : contents.buttons) {
                // The popup is never shown, so no button counts as visible.
                EXPECT_FALSE(button.visible) << "its box is not shown";
                // Only the IDCONTINUE button has BS_DEFPUSHBUTTON.
                EXPECT_EQ(button.isDefault, button.id == IDCONTINUE) << button.id;
            }
        }
        DestroyWindow(window);
    }
}

// Texts and icon questions the box's windows were sent by other threads, counted on the box's
// thread.
std::atomic<int> gQuestionsToTheBox{0};

LRESULT CALLBACK CountQuestions(int code, WPARAM wParam, LPARAM lParam) {
    const UINT message = reinterpret_cast<const CWPSTRUCT*>(lParam)->message;
    // The box's own thread asks its windows for their texts too while it is busy (under load
    // that can fall within a read); only what another thread sends counts.
    if (code == HC_ACTION && InSendMessage() &&
        (message == STM_GETICON || message == WM_GETTEXT || message == WM_GETTEXTLENGTH))
        ++gQuestionsToTheBox;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK FindShownDialog(HWND window, LPARAM found) {
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    // Skips windows that are not dialogs or not visible; returning FALSE stops the enumeration at
    // the first shown dialog.
    if (wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A real box of another thread, as both watchers meet it: read from what its windows store, it
// is asked nothing, and its icon is known only when a question is allowed. Its texts come as
// UTF-8 whatever the program's code page.
TEST(MessageBoxReader, ReadsARealBoxAndAsksForItsIconOnlyWhenAllowed) {
    std::atomic<DWORD> boxThread{0};
    int pressed = 0;
    std::thread worker([&] {
        // The hook goes on the box's own thread before the box exists, so every question to its
        // windows is counted.
        HHOOK hook =
            SetWindowsHookExW(WH_CALLWNDPROC, CountQuestions, nullptr, GetCurrentThreadId());
        // Published after the hook is in place, so polling finds the box only once counting has
        // begun.
        boxThread = GetCurrentThreadId();
        pressed = MessageBoxW(nullptr, L"Gr\u00fc\u00dfe,\nzwei Zeilen", L"\u00dcberschrift",
                              MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
        UnhookWindowsHookEx(hook);
    });
    HWND box = nullptr;
    // Polls every 10 ms for up to 10 seconds for the box.
    for (int waitedMs = 0; !box && waitedMs < 10000; waitedMs += 10) {
        Sleep(10);
        if (boxThread)
            EnumThreadWindows(boxThread, FindShownDialog, reinterpret_cast<LPARAM>(&box));
    }
    if (!box) {
        worker.join();  // a box that came up unseen is pressed by the watch for unanswered ones
        FAIL() << "no box came up";
    }

    const int questionsBefore = gQuestionsToTheBox;
    const MessageBoxContents stored = MessageBoxRead(box, READ_WITHOUT_MESSAGES);
    // Reading what the windows store sends the box nothing.
    EXPECT_EQ(gQuestionsToTheBox - questionsBefore, 0);
    const MessageBoxContents asked = MessageBoxRead(box, READ_ICON_BY_MESSAGE);
    // Asking for the icon sends at least one message.
    EXPECT_GE(gQuestionsToTheBox - questionsBefore, 1);
    for (const MessageBoxContents* contents : {&stored, &asked}) {
        EXPECT_TRUE(contents->isMessageBox);
        EXPECT_EQ(contents->caption, u8"\u00dcberschrift");
        EXPECT_EQ(contents->text, u8"Gr\u00fc\u00dfe,\nzwei Zeilen");
        std::vector<int> ids;
        for (const MessageBoxButton& button : contents->buttons) {
            ids.push_back(button.id);
            EXPECT_TRUE(button.visible) << button.id;
            EXPECT_EQ(button.isDefault, button.id == IDNO) << button.id;
        }
        EXPECT_EQ(ids, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    }
    // Without a question the icon stays unknown.
    EXPECT_EQ(stored.icon, 0u);
    // MB_ICONWARNING comes back as its alias MB_ICONEXCLAMATION.
    EXPECT_EQ(asked.icon, UINT(MB_ICONEXCLAMATION));

    // Posted, not sent, so this thread does not wait on the box; the click closes it with
    // IDCANCEL.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    worker.join();
    EXPECT_EQ(pressed, IDCANCEL);
}
}  // namespace
