// pspiHost (kept in pspi/ beside the tests with its licence) loaded at run time: its exports,
// and the paths it takes.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

#include "tests/common/test_files.h"

using PspiEnumCallback = void(__cdecl*)(const char* category, const char* name,
                                        const char* entryName, const wchar_t* path);

// The host's exports: extern "C", cdecl, undecorated in both builds.
struct Pspi {
    HMODULE module = nullptr;
    const char*(__cdecl* version)() = nullptr;
    int(__cdecl* setPath)(const wchar_t*) = nullptr;
    int(__cdecl* enumerate)(PspiEnumCallback, bool) = nullptr;
    int(__cdecl* setImage)(int, int, int, void*, int, void*, int) = nullptr;
    int(__cdecl* load)(const wchar_t*) = nullptr;
    int(__cdecl* about)(HWND) = nullptr;
    int(__cdecl* execute)(HWND) = nullptr;
    int(__cdecl* releaseAll)() = nullptr;
    int(__cdecl* setColorPicker)(bool(__cdecl*)(unsigned& colour)) = nullptr;
};

// pspiHost's answers and image types.
constexpr int kPspiOk = 0, kPspiCancelled = 5;
constexpr int kPspiRgb = 2;

inline std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

inline std::string WindowsPath(const std::string& path) {
    std::string native = path[0] == '/' ? "Z:" + path : path;
    std::replace(native.begin(), native.end(), '/', '\\');
    return native;
}

template <typename Proc>
void PspiBind(HMODULE module, const char* name, Proc* proc) {
    *proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The host of this program's architecture, loaded once.
inline const Pspi& PspiHost() {
    static Pspi pspi = [] {
        Pspi p;
        const std::string dll =
            SourceFile(std::string("tests/third_party_host/pspi/") +
                       (sizeof(void*) == 8 ? "win64" : "win32") + "/pspiHost.dll");
        p.module = LoadLibraryW(Wide(WindowsPath(dll)).c_str());
        if (!p.module) return p;
        PspiBind(p.module, "pspiGetVersion", &p.version);
        PspiBind(p.module, "pspiSetPath", &p.setPath);
        PspiBind(p.module, "pspiPlugInEnumerate", &p.enumerate);
        PspiBind(p.module, "pspiSetImage", &p.setImage);
        PspiBind(p.module, "pspiPlugInLoad", &p.load);
        PspiBind(p.module, "pspiPlugInAbout", &p.about);
        PspiBind(p.module, "pspiPlugInExecute", &p.execute);
        PspiBind(p.module, "pspiReleaseAllImages", &p.releaseAll);
        PspiBind(p.module, "pspiSetColorPickerCallBack", &p.setColorPicker);
        return p;
    }();
    return pspi;
}

// The editor's own window, the parent it hands the plug-in.
inline HWND PspiEditorWindow() {
    static HWND window = CreateWindowExA(0, "STATIC", "pspiHost editor", WS_OVERLAPPEDWINDOW, 0, 0,
                                         400, 300, nullptr, nullptr, nullptr, nullptr);
    return window;
}
