// Test harness for Fitwright: registry fixtures, folders, the program under test and its
// windows.
#include "tests/installer/fitwright_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Reads an environment variable as a folder path that ends in a backslash. An unset variable, or
// one of 1024 characters or more, gives an empty string. A path that starts with '/' gets its
// slashes turned into backslashes and a Z: drive in front, so /src/app becomes Z:\src\app\.
std::wstring EnvironmentPath(const wchar_t* name) {
    wchar_t value[1024];
    DWORD length = GetEnvironmentVariableW(name, value, 1024);
    // When the buffer is too small, GetEnvironmentVariableW returns the size it needs, so any
    // length of 1024 or more means the value did not fit.
    if (length == 0 || length >= 1024) return L"";
    std::wstring path(value, length);
    if (!path.empty() && path[0] == L'/') {
        for (wchar_t& c : path)
            if (c == L'/') c = L'\\';
        path = L"Z:" + path;
    }
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path;
}

// Maps the root name of a .reg section header to its handle. Any name other than the two matched
// here gives HKEY_LOCAL_MACHINE.
HKEY RootFromName(const std::wstring& name) {
    if (name == L"HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
    if (name == L"HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
    return HKEY_LOCAL_MACHINE;
}

// A quoted .reg string starting at text[at] == '"'; at ends after the closing quote.
std::wstring ParseQuoted(const std::wstring& text, size_t* at) {
    std::wstring value;
    size_t i = *at + 1;
    for (; i < text.size() && text[i] != L'"'; i++) {
        if (text[i] == L'\\' && i + 1 < text.size()) i++;
        value += text[i];
    }
    *at = i + 1;
    return value;
}

// Returns the key path before its last backslash, so Software\A\B gives Software\A. A key with no
// backslash has an empty parent.
std::wstring ParentOf(const std::wstring& key) {
    size_t slash = key.rfind(L'\\');
    return slash == std::wstring::npos ? L"" : key.substr(0, slash);
}

// Carries the search terms into the EnumWindows callback and carries its result back out.
struct FindData {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

// Called by EnumWindows for each top-level window. Returning FALSE stops the enumeration at the
// first visible window of the process whose class name matches exactly; returning TRUE goes on to
// the next window.
BOOL CALLBACK FindProcessWindow(HWND window, LPARAM lParam) {
    auto* data = reinterpret_cast<FindData*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != data->processId || !IsWindowVisible(window)) return TRUE;
    wchar_t name[128];
    GetClassNameW(window, name, 128);
    if (wcscmp(name, data->className) != 0) return TRUE;
    data->found = window;
    return FALSE;
}

// Returns null when no window of the process matches.
HWND FindWindowOf(DWORD processId, const wchar_t* className) {
    FindData data{processId, className, nullptr};
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&data));
    return data.found;
}

// Splits at every tab and keeps empty fields: "a\t\tb" gives three parts with an empty middle one,
// and an empty line gives one empty part.
std::vector<std::wstring> SplitTabs(const std::wstring& line) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find(L'\t', start);
        parts.push_back(
            line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
        if (tab == std::wstring::npos) return parts;
        start = tab + 1;
    }
}

// Counts the runs started in this test process, so that successive runs get list files with
// distinct names.
int gRunCounter = 0;

// What the statuses a start most often ends with mean, for the message that stops the tests.
const char* StatusMeaning(DWORD status) {
    switch (status) {
        case 0xC0000135:
            return "a DLL or an assembly it imports was not found";
        case 0xC000007B:
            return "a DLL it loads is not of its own architecture";
        case 0xC0000139:
            return "a function it imports was not found";
        case 0xC0000142:
            return "a DLL it loads failed to start";
        case 0xC0000005:
            return "it crashed";
        // Any other status of 0xC0000000 or above that reaches here gets only this general
        // meaning.
        default:
            return "the system ended it";
    }
}

// Ends the test program at once, failing the test under way with the reason: for a program it
// started that cannot run, where the tests would go on waiting for its windows in vain.
[[noreturn]] void StopTests(const std::string& why) {
    // The test name is put in front of the reason only while a test is under way; outside a test
    // the message starts with the reason.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        test ? std::string(test->test_suite_name()) + "." + test->name() + ": " : "";
    fprintf(stderr, "[  FAILED  ] %s%s; the test program stops here\n", name.c_str(), why.c_str());
    fflush(stderr);
    fflush(stdout);
    // _exit runs no destructors or atexit handlers and does not flush stdio, so both streams are
    // flushed by hand before it.
    _exit(1);
}

// Formats eight upper-case hex digits with leading zeros, so 0xC0000135 gives "C0000135".
std::string Hex(DWORD value) {
    char text[16];
    snprintf(text, sizeof text, "%08lX", value);
    return text;
}

// Ends the test program at once, failing, when a program it started ended with a status of the
// system's own (the loader's refusal, a crash) where Fitwright ends with its exit codes: every
// later wait for its windows or files would wait in vain, the whole program for minutes.
void StopOnSystemStatus(HANDLE process) {
    // Does nothing when the status cannot be read, when the process is still running, or when the
    // status is below 0xC0000000, the range left to the program's own exit codes.
    DWORD status = 0;
    if (!GetExitCodeProcess(process, &status) || status == STILL_ACTIVE || status < 0xC0000000)
        return;
    wchar_t path[MAX_PATH] = L"";
    DWORD length = MAX_PATH;
    // When the image path cannot be read, the message names the process by its id instead.
    if (!QueryFullProcessImageNameW(process, 0, path, &length))
        swprintf(path, MAX_PATH, L"process %lu", GetProcessId(process));
    StopTests(Narrow(path) + " ended with status 0x" + Hex(status) + " (" + StatusMeaning(status) +
              ")");
}

// The process of an id, to see it end while waiting on its windows; null when it is gone.
HANDLE OpenToWatch(DWORD processId) {
    // Asks only for the rights to wait on the process and to read its exit code. A zero id gives
    // null without calling the system.
    return processId
               ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)
               : nullptr;
}

}  // namespace

// The reason given for skipping tests that need the 32-bit program running under WOW64.
const char* const kNeedsWow64 =
    "needs the 32-bit Fitwright on 64-bit Windows (two registry views, WOW64 file-system "
    "redirection); the 64-bit build of Fitwright exists only for tests and has one view";

// Judges by the harness's own process. A 64-bit build is never under WOW64; a 32-bit build counts
// as under WOW64 only when IsWow64Process succeeds and reports it.
bool FitwrightRunsUnderWow64() {
#if defined(_WIN64)
    return false;
#else
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

// Converts UTF-8 to UTF-16 in two passes: the first asks for the length in wide characters, the
// second fills a string of exactly that size. The input length is passed explicitly, so no
// terminator is counted.
std::wstring Widen(const std::string& text) {
    // Empty input is answered at once, because the conversion calls do not accept a zero length.
    if (text.empty()) return L"";
    int count =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(count, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], count);
    return wide;
}

// Converts UTF-16 to UTF-8 in the same two passes, first the length and then the conversion.
std::string Narrow(const std::wstring& text) {
    if (text.empty()) return "";
    int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
    std::string narrow(count, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], count,
                        nullptr, nullptr);
    return narrow;
}

// Records a key once per root, path and view, so Clear deletes it once even when many values were
// set in it. The order of first creation is kept for Clear.
void RegistryFixture::Track(HKEY root, const std::wstring& key, RegistryView view) {
    for (const Made& made : made_)
        if (made.root == root && made.key == key && made.view == view) return;
    made_.push_back(Made{root, key, view});
}

// Creates the key if needed, with the view flag ORed into the access mask, sets one value and
// tracks the key. When the key cannot be created, it reports this on stderr and tracks nothing.
void RegistryFixture::SetRaw(HKEY root, const std::wstring& key, const std::wstring& name,
                             DWORD type, const void* data, DWORD sizeBytes, RegistryView view) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS) {
        fprintf(stderr, "cannot create key %s\n", Narrow(key).c_str());
        return;
    }
    // An empty name sets the key's default value.
    RegSetValueExW(handle, name.empty() ? nullptr : name.c_str(), 0, type,
                   static_cast<const BYTE*>(data), sizeBytes);
    RegCloseKey(handle);
    Track(root, key, view);
}

void RegistryFixture::SetString(HKEY root, const std::wstring& key, const std::wstring& name,
                                const std::wstring& value, RegistryView view) {
    // The size counts the terminating null, so "abc" is stored as 8 bytes.
    SetRaw(root, key, name, REG_SZ, value.c_str(),
           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)), view);
}

// Reads a UTF-8 .reg text line by line and sets its string and dword values in the given view.
// Lines of any other form are passed over.
void RegistryFixture::LoadFile(const std::wstring& path, RegistryView view) {
    std::string bytes;
    if (!ReadFileBytes(path, &bytes)) {
        fprintf(stderr, "cannot read %s\n", Narrow(path).c_str());
        return;
    }
    std::wstring text = Widen(bytes);
    HKEY root = nullptr;
    std::wstring key;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        // A header such as [HKEY_CURRENT_USER\Software\A] sets the root and key for the value
        // lines below it. The brackets are dropped by taking all but the first and last
        // characters.
        if (line.size() > 2 && line[0] == L'[') {
            std::wstring full = line.substr(1, line.size() - 2);
            size_t slash = full.find(L'\\');
            root = RootFromName(full.substr(0, slash));
            key = full.substr(slash + 1);
            continue;
        }
        // Skips lines before the first header, blank lines, and lines that start with neither a
        // quote nor @.
        if (!root || line.empty() || (line[0] != L'"' && line[0] != L'@')) continue;
        size_t at = 0;
        // @ names the default value and leaves the cursor just after it; otherwise the quoted name
        // is parsed and the cursor lands after its closing quote.
        std::wstring name = line[0] == L'@' ? (at = 1, L"") : ParseQuoted(line, &at);
        if (at >= line.size() || line[at] != L'=') continue;
        at++;
        // dword values are read as hex, so dword:0000001a sets 26.
        if (line.compare(at, 6, L"dword:") == 0) {
            DWORD number = wcstoul(line.c_str() + at + 6, nullptr, 16);
            SetRaw(root, key, name, REG_DWORD, &number, sizeof number, view);
        } else if (at < line.size() && line[at] == L'"') {
            SetString(root, key, name, ParseQuoted(line, &at), view);
        }
    }
}

// Deletes every key made, then each parent that became empty, up to the vendor level.
void RegistryFixture::Clear() {
    // Works from the newest key to the oldest, so keys made inside earlier ones go first.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        std::wstring key = it->key;
        HKEY parent = nullptr;
        std::wstring parentPath = ParentOf(key);
        HKEY base = it->root;
        // A key directly under its root, or one whose parent cannot be opened in the tracked view,
        // is deleted from the root itself.
        if (parentPath.empty() ||
            RegOpenKeyExW(base, parentPath.c_str(), 0, KEY_ALL_ACCESS | it->view, &parent) !=
                ERROR_SUCCESS) {
            RegDeleteTreeW(base, key.c_str());
            continue;
        }
        // Deletes by relative name from a parent opened in the tracked view, because
        // RegDeleteTreeW takes no view flag of its own.
        RegDeleteTreeW(parent, key.substr(parentPath.size() + 1).c_str());
        RegCloseKey(parent);
        // Walks upward, deleting each ancestor whose path still holds a backslash. RegDeleteKeyExW
        // fails on a key that still has subkeys, which ends the walk at the first non-empty one.
        // For Software\V\P\K it tries Software\V\P and then Software\V, and never Software.
        for (std::wstring up = parentPath; up.find(L'\\') != std::wstring::npos; up = ParentOf(up))
            if (RegDeleteKeyExW(base, up.c_str(), it->view, 0) != ERROR_SUCCESS) break;
    }
    made_.clear();
}

// Returns a string value, or an empty string when the key or value is missing, is not a string or
// does not fit. A value that is set but empty also gives an empty string, so the two cases cannot
// be told apart.
std::wstring RegRead(HKEY root, const std::wstring& key, const std::wstring& name) {
    wchar_t data[4096];
    DWORD size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(root, key.c_str(), name.empty() ? nullptr : name.c_str(), RRF_RT_REG_SZ, &type,
                     data, &size) != ERROR_SUCCESS)
        return L"";
    return std::wstring(data);
}

bool RegKeyExists(HKEY root, const std::wstring& key) {
    HKEY handle = nullptr;
    // Opens the key in the process's default registry view, with no view flag.
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

// Deletes one product's stored profile under the current user, together with all its subkeys.
void RegDeleteProfile(const std::wstring& product) {
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Quillmoor\\Fitwright\\" + product).c_str());
}

// Returns the folder from its environment variable, ending in a backslash, or an empty string when
// it is unset.
std::wstring SourceDir() {
    return EnvironmentPath(L"GREYLOOM_SOURCE_DIR");
}
std::wstring BinDir() {
    return EnvironmentPath(L"GREYLOOM_BIN_DIR");
}
// With the source variable unset, the result is the relative path tests\installer\fixtures\name.
std::wstring FixturePath(const std::wstring& name) {
    return SourceDir() + L"tests\\installer\\fixtures\\" + name;
}

// Makes a fresh, empty folder under C:\fwtest, first removing what an earlier run left under the
// same name. The returned path ends in a backslash.
std::wstring MakeTestFolder(const std::wstring& name) {
    CreateDirectoryW(L"C:\\fwtest", nullptr);
    std::wstring folder = L"C:\\fwtest\\" + name + L"\\";
    RemoveTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Deletes a folder and everything below it, depth first, and ignores every failure.
void RemoveTree(const std::wstring& folder) {
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((base + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring path = base + name;
            // Read-only files and folders cannot be deleted until the attribute is cleared.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(base.c_str());
}

// Creates or overwrites the file with exactly the bytes given, with no conversion and no
// terminator. Errors are not reported.
void WriteFileText(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Reads the whole file in 64 KiB chunks until ReadFile gives zero bytes. The file is opened
// sharing read and write, so it can be read while the program still has it open. Returns false
// only when the file cannot be opened.
bool ReadFileBytes(const std::wstring& path, std::string* bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes->clear();
    char chunk[65536];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0)
        bytes->append(chunk, read);
    CloseHandle(file);
    return true;
}

bool PathIsFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path is neither a folder nor a file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathIsFile(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Adds each entry below the folder to the listing; the folder path must end in a backslash.
// Folders are keyed with a trailing backslash and given zero size and time. Files get their 64-bit
// size and their last write time as a FILETIME value.
static void ListInto(const std::wstring& folder, TreeListing* listing) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = folder + name;
        bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        uint64_t size = isFolder ? 0 : (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        uint64_t time = isFolder ? 0
                                 : (uint64_t(found.ftLastWriteTime.dwHighDateTime) << 32) |
                                       found.ftLastWriteTime.dwLowDateTime;
        (*listing)[isFolder ? path + L"\\" : path] = ListedFile{size, time};
        // Links to folders would list their targets twice, or forever.
        if (isFolder && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            ListInto(path + L"\\", listing);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

TreeListing ListTree(const std::wstring& folder) {
    TreeListing listing;
    // Adds the trailing backslash when it is missing. The folder itself is not listed.
    ListInto(folder.back() == L'\\' ? folder : folder + L"\\", &listing);
    return listing;
}

// Returns one line per difference: "- path" when removed, "* path" when size or time changed, "+
// path" when added. Paths that start with an ignored prefix, compared case-insensitively, are left
// out. Removed and changed entries come first in the order of before, then added entries in the
// order of after.
std::vector<std::wstring> ListingChanges(const TreeListing& before, const TreeListing& after,
                                         const std::vector<std::wstring>& ignoredPrefixes) {
    auto ignored = [&](const std::wstring& path) {
        for (const std::wstring& prefix : ignoredPrefixes)
            if (_wcsnicmp(path.c_str(), prefix.c_str(), prefix.size()) == 0) return true;
        return false;
    };
    std::vector<std::wstring> changes;
    for (const auto& entry : before) {
        if (ignored(entry.first)) continue;
        auto now = after.find(entry.first);
        if (now == after.end())
            changes.push_back(L"- " + entry.first);
        else if (!(now->second == entry.second))
            changes.push_back(L"* " + entry.first);
    }
    for (const auto& entry : after)
        if (!ignored(entry.first) && before.find(entry.first) == before.end())
            changes.push_back(L"+ " + entry.first);
    return changes;
}

// Parses the tab-separated record the program writes to its list file: a tag, then its fields.
// Unknown tags are skipped. A host line needs at least five fields, and a fifth field of "1" means
// true.
bool ReadListFile(const std::wstring& path, ListRecord* record) {
    std::string bytes;
    if (!ReadFileBytes(path, &bytes)) return false;
    *record = ListRecord{};
    std::wstring text = Widen(bytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::vector<std::wstring> parts = SplitTabs(text.substr(start, end - start));
        start = end + 1;
        // SplitTabs gives at least one part even for an empty line, so parts[0] always exists.
        const std::wstring& tag = parts[0];
        std::wstring first = parts.size() > 1 ? parts[1] : L"";
        if (tag == L"caption") record->caption = first;
        if (tag == L"host" && parts.size() >= 5)
            record->hosts.push_back({parts[1], parts[2], parts[3], parts[4] == L"1"});
        if (tag == L"product") record->product = first;
        if (tag == L"subfolder") {
            record->subFolder = first;
            record->subFolderChecked = parts.size() > 2 && parts[2] == L"1";
        }
        if (tag == L"installpath") record->installPath = first;
        if (tag == L"item") record->items.push_back(first);
        // _wtoi gives 0 for text that is not a number.
        if (tag == L"selected") record->selected = _wtoi(first.c_str());
        if (tag == L"plugin") record->plugins.push_back(first);
        if (tag == L"uninstall") record->uninstalls.push_back(first);
        if (tag == L"panel") record->panels.push_back(first);
        if (tag == L"added") record->added.push_back(first);
        if (tag == L"exitcode") record->exitCode = _wtoi(first.c_str());
    }
    // The record ends with its exit code: without it the file was caught half made.
    return record->exitCode >= 0;
}

// Kills a process that is still running and deletes both files of the run.
FitwrightRun::~FitwrightRun() {
    Kill();
    if (!listFile_.empty()) DeleteFileW(listFile_.c_str());
    if (!errorFile_.empty()) DeleteFileW(errorFile_.c_str());
}

// Passes the list-file path to the child through an inherited environment variable and sends the
// child's stdout and stderr to a file. The variable is set only around the start, so later
// processes of the harness do not inherit it. Always returns true, because a failed start ends the
// test program.
bool FitwrightRun::Start(const std::wstring& arguments, const std::wstring& currentFolder,
                         const std::wstring& program) {
    CreateDirectoryW(L"C:\\fwtest", nullptr);
    int number = ++gRunCounter;
    // For process 4120's third run this gives C:\fwtest\list4120_3.txt, with its error file at
    // list4120_3.txt.err.
    listFile_ = L"C:\\fwtest\\list" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(number) + L".txt";
    errorFile_ = listFile_ + L".err";
    // An old list file of the same name would make ReadListFile succeed at once.
    DeleteFileW(listFile_.c_str());
    SetEnvironmentVariableW(L"FITWRIGHT_LIST_FILE", listFile_.c_str());
    // The error handle is made inheritable so that the child, started with inheritance on, can
    // write to it.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE error = CreateFileW(errorFile_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = error;
    startup.hStdOutput = error;
    const std::wstring path = program.empty() ? BinDir() + L"Fitwright.exe" : program;
    // CreateProcessW may write into its command-line buffer, so it gets the string's own writable
    // storage.
    std::wstring commandLine = L"\"" + path + L"\" " + arguments;
    // Wine's process start can fail once when the machine is loaded: try again once and
    // say why if the second start fails too.
    BOOL ok = FALSE;
    DWORD failure = 0;
    for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
        if (attempt > 0) Sleep(500);
        ok = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                            currentFolder.c_str(), &startup, &process_);
        if (!ok) failure = GetLastError();
    }
    // Only the parent's copy of the handle is closed; the child keeps its own open.
    CloseHandle(error);
    SetEnvironmentVariableW(L"FITWRIGHT_LIST_FILE", nullptr);
    if (!ok) StopTests(Narrow(path) + " could not be started: error " + std::to_string(failure));
    // The exit code stays STILL_ACTIVE until WaitForExit or Kill reads the real one.
    exitCode_ = STILL_ACTIVE;
    return true;
}

// Waits for the process to end; on timeout it kills the process and returns false. A run that was
// never started, or was already killed, counts as ended. A system status stops the tests before
// the exit code is stored.
bool FitwrightRun::WaitForExit(DWORD timeoutMs) {
    if (!process_.hProcess) return true;
    if (WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        Kill();
        return false;
    }
    StopOnSystemStatus(process_.hProcess);
    GetExitCodeProcess(process_.hProcess, &exitCode_);
    return true;
}

// Returns everything the process has written to stdout and stderr so far, or an empty string when
// the file cannot be read.
std::string FitwrightRun::StandardError() const {
    std::string bytes;
    ReadFileBytes(errorFile_, &bytes);
    return bytes;
}

// Waits until the list file holds a complete record or the process has ended, whichever comes
// first, and returns false only on timeout.
bool FitwrightRun::WaitForStartup(DWORD timeoutMs) {
    ListRecord record;
    const bool started = WaitUntil(
        [&] {
            return ReadListFile(listFile_, &record) ||
                   WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
        },
        timeoutMs);
    StopOnSystemStatus(process_.hProcess);
    return started;
}

// Waits up to two seconds for a complete record. On timeout it returns the fields of the last
// read, which may be partial.
ListRecord FitwrightRun::List() const {
    ListRecord record;
    WaitUntil([&] { return ReadListFile(listFile_, &record); }, 2000);
    return record;
}

HWND FitwrightRun::MainWindow() const {
    return WaitForWindow(process_.dwProcessId, L"FitwrightMainWindow");
}

// Clicks the control with id 1022 in the main window, then waits for the process to end. Without a
// main window it only waits.
bool FitwrightRun::Exit() {
    HWND window = MainWindow();
    if (window) ClickControl(window, 1022);
    return WaitForExit();
}

// A process still running is terminated with status 99 and given up to 5 seconds to end, so a run
// killed here normally reports 99. The handles are closed and process_ is zeroed, so later calls
// do nothing.
void FitwrightRun::Kill() {
    if (!process_.hProcess) return;
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(process_.hProcess, 99);
        WaitForSingleObject(process_.hProcess, 5000);
    }
    GetExitCodeProcess(process_.hProcess, &exitCode_);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
    process_ = PROCESS_INFORMATION{};
}

// Polls for a visible top-level window of the given class owned by the process. When the process
// cannot be opened, !process ends the wait after the first miss, so only one search is made.
HWND WaitForWindow(DWORD processId, const wchar_t* className, DWORD timeoutMs) {
    // A process that has ended shows no more windows: the wait ends with it.
    HANDLE process = OpenToWatch(processId);
    HWND found = nullptr;
    WaitUntil(
        [&] {
            if ((found = FindWindowOf(processId, className)) != nullptr) return true;
            return !process || WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        },
        timeoutMs);
    if (process) {
        // Only a wait that found nothing checks whether the process died of a system status.
        if (!found) StopOnSystemStatus(process);
        CloseHandle(process);
    }
    return found;
}

HWND WaitForMessageBox(DWORD processId, DWORD timeoutMs) {
    // Message boxes use the standard dialog class "#32770".
    return WaitForWindow(processId, L"#32770", timeoutMs);
}

// Reads the text through messages with 5-second timeouts, so a hung window cannot block the tests.
// One extra character leaves room for the null. The string is cut to the characters copied, so a
// timeout gives an empty string.
std::wstring WindowText(HWND window) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 5000, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                        SMTO_BLOCK, 5000, &copied);
    text.resize(copied);
    return text;
}

std::wstring MessageBoxText(HWND box) {
    return WindowText(GetDlgItem(box, 0xFFFF));
}

// Posts WM_COMMAND as if the button had been clicked and returns without waiting for the dialog to
// handle it.
void PressButton(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A timeout or failure gives 0, the same as a real result of zero.
LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_BLOCK, 5000, &result);
    return static_cast<LRESULT>(result);
}

// Posts BM_CLICK to the child with that id and returns before the click is handled.
void ClickControl(HWND window, int id) {
    PostMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0);
}
