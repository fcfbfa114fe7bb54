// Watches for the message boxes the plug-in shows, logs their caption, text, icon and buttons
// and presses the button the test asked for, so that unattended runs never wait for a user.
//
// Boxes of the thread that calls the plug-in are caught by a window hook the moment they are
// initialised; a watcher thread catches boxes of any other thread of the process.

#include "tools/testhost/host_internal.h"
#include "tools/testhost/message_box_reader.h"

namespace {
constexpr DWORD kPollMs = 10;

// Sends with a 200 ms limit and gives up at once if the receiving thread is hung, so the watcher
// never blocks on a stuck box. A failure or timeout returns 0; for DM_GETDEFID that has no
// DC_HASDEFID in its high word, so the caller falls back to the first button.
LRESULT SendBounded(HWND window, UINT message) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 200, &result))
        return 0;
    return LRESULT(result);
}

// Must be called under watchLock. It records the window as a side effect, so a box that both the
// hook and the watcher thread see, or that stays open across several polls, is answered only once.
// Only the last 64 handles are kept, the oldest dropped first.
bool AlreadyHandled(HostSession& session, HWND window) {
    for (HWND handled : session.handledBoxes)
        if (handled == window) return true;
    session.handledBoxes.push_back(window);
    if (session.handledBoxes.size() > 64) session.handledBoxes.erase(session.handledBoxes.begin());
    return false;
}

// Chooses and presses the answer: the next queued answer or the default, if the box has that
// button; else the box's default button.
void Answer(HostSession& session, HWND box, const MessageBoxContents& contents, bool otherThread) {
    // The record is filled before the lock is taken, so the lock only covers the check for repeats
    // and the answer queue.
    MessageBoxRecord record;
    record.caption = contents.caption;
    record.text = contents.text;
    record.icon = contents.icon;
    for (const MessageBoxButton& button : contents.buttons) record.buttons.push_back(button.id);
    record.otherThread = otherThread;
    int wanted;
    {
        std::lock_guard<std::mutex> lock(session.watchLock);
        // Returning before the pop leaves the queued answer for the next new box.
        if (AlreadyHandled(session, box)) return;
        if (!session.options.messageBoxAnswers.empty()) {
            wanted = session.options.messageBoxAnswers.front();
            session.options.messageBoxAnswers.pop_front();
        } else {
            wanted = session.options.defaultAnswer;
        }
    }
    // Pick order: the button whose id is the wanted answer, else a button the reader marked as
    // default, else the id the dialog reports as its default.
    const MessageBoxButton* pressed = nullptr;
    for (const MessageBoxButton& button : contents.buttons)
        if (button.id == wanted) pressed = &button;
    for (const MessageBoxButton& button : contents.buttons)
        if (!pressed && button.isDefault) pressed = &button;
    if (!pressed) {
        // For example, a reply of MAKELONG(IDNO, DC_HASDEFID) selects the No button. This path
        // relies on the box having at least one button.
        LRESULT defaultId = SendBounded(box, DM_GETDEFID);
        int id = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : contents.buttons[0].id;
        for (const MessageBoxButton& button : contents.buttons)
            if (button.id == id) pressed = &button;
        if (!pressed) pressed = &contents.buttons[0];
    }
    record.answer = pressed->id;
    // Called outside the lock, so a slow callback such as taking a picture does not hold up the
    // other thread.
    if (session.options.messageBoxSeen) session.options.messageBoxSeen(box);
    {
        std::lock_guard<std::mutex> lock(session.watchLock);
        session.log.messageBoxes.push_back(record);
    }
    // Posted rather than sent: a box caught by the hook is still in WM_INITDIALOG, so the click
    // waits in the queue until the box's modal loop runs. The lParam carries the button window, as
    // a real click notification does.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(pressed->id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(pressed->window));
}

// The plug-in's dialog gives control n the item id n + 2000: OK is control 399, Cancel 398.
void PressDialogButton(HWND dialog, int answer) {
    // IDOK maps to 2399; any other answer, IDCANCEL included, maps to 2398. If that control is
    // missing, the answer itself is used as the item id, e.g. IDCANCEL gives GetDlgItem(dialog,
    // 2).
    int id = answer == IDOK ? 2399 : 2398;
    HWND button = GetDlgItem(dialog, id);
    if (!button) {
        id = answer;
        button = GetDlgItem(dialog, id);
    }
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// A WH_CALLWNDPROCRET hook runs after the window procedure has handled WM_INITDIALOG, so the box's
// controls and text already exist and can be read. gHostSession is read on every call; while it is
// null the hook only passes messages on.
LRESULT CALLBACK AfterWindowProc(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    HostSession* session = gHostSession;
    if (code == HC_ACTION && session && message->message == WM_INITDIALOG) {
        const MessageBoxContents contents = MessageBoxRead(message->hwnd, READ_ICON_BY_MESSAGE);
        if (contents.isDialog) {
            if (contents.isMessageBox) {
                Answer(*session, message->hwnd, contents, false);
            } else {
                {
                    // Locked because the watcher thread writes to the same log.
                    std::lock_guard<std::mutex> lock(session->watchLock);
                    session->log.dialogs.push_back(contents.caption);
                }
                if (session->options.dialogHandler)
                    session->options.dialogHandler(message->hwnd);
                else if (session->options.dialogAnswer)
                    PressDialogButton(message->hwnd, session->options.dialogAnswer);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Carries the session and this process's id through the LPARAM of EnumWindows.
struct ScanContext {
    HostSession* session;
    DWORD process;
};

BOOL CALLBACK ScanWindow(HWND window, LPARAM parameter) {
    auto& scan = *reinterpret_cast<ScanContext*>(parameter);
    DWORD process = 0;
    DWORD thread = GetWindowThreadProcessId(window, &process);
    // Windows of other processes are skipped, and so are hidden windows. Windows of the host
    // thread are skipped too, because the hook answers those. Returning TRUE keeps the enumeration
    // going.
    if (process != scan.process || thread == scan.session->hostThread || !IsWindowVisible(window))
        return TRUE;
    const MessageBoxContents contents = MessageBoxRead(window, READ_ICON_BY_MESSAGE);
    // Only message boxes are answered here; other dialogs of other threads are left alone.
    if (contents.isMessageBox) Answer(*scan.session, window, contents, true);
    return TRUE;
}

DWORD WINAPI WatchOtherThreads(void* parameter) {
    auto* session = static_cast<HostSession*>(parameter);
    ScanContext scan = {session, GetCurrentProcessId()};
    // The wait's timeout doubles as the poll interval; the loop ends once watchStop is signalled.
    while (WaitForSingleObject(session->watchStop, kPollMs) == WAIT_TIMEOUT)
        EnumWindows(ScanWindow, reinterpret_cast<LPARAM>(&scan));
    return 0;
}
}  // namespace

// The hook is tied to one thread id. When the plug-in is called from a different thread, the old
// hook is removed and a new one is set on the calling thread; on the same hooked thread this does
// nothing.
void WatcherAttachThread(HostSession& session) {
    const DWORD thread = GetCurrentThreadId();
    if (session.watchHook && session.hostThread == thread) return;
    if (session.watchHook) UnhookWindowsHookEx(session.watchHook);
    session.watchHook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterWindowProc, nullptr, thread);
    session.hostThread = thread;
}

void WatcherStart(HostSession& session) {
    WatcherAttachThread(session);
    // Manual reset, so once set the event stays signalled and every later wait in the watcher
    // returns at once. The thread keeps &session, so the session must outlive WatcherStop.
    session.watchStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    session.watchThread = CreateThread(nullptr, 0, WatchOtherThreads, &session, 0, nullptr);
}

void WatcherStop(HostSession& session) {
    if (session.watchThread) {
        // The thread is joined before the event is closed, because it waits on that event. Nulling
        // the handles makes a second call do nothing.
        SetEvent(session.watchStop);
        WaitForSingleObject(session.watchThread, INFINITE);
        CloseHandle(session.watchThread);
        session.watchThread = nullptr;
    }
    if (session.watchStop) CloseHandle(session.watchStop);
    session.watchStop = nullptr;
    if (session.watchHook) UnhookWindowsHookEx(session.watchHook);
    session.watchHook = nullptr;
}
