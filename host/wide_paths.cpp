// Converting paths between the system code page, UTF-16 and UTF-8.

#include "host/wide_paths.h"

#include <windows.h>

#include <cstring>

namespace {
// A null or empty text gives an empty string. The first call measures and the second converts into
// a buffer of that size. The explicit length keeps the terminator out of the result, and a failed
// measurement gives an empty string.
std::wstring ToWide(UINT codePage, const char* text) {
    if (!text || !*text) return std::wstring();
    const int length = int(std::strlen(text));
    const int wide = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (wide <= 0) return std::wstring();
    std::wstring out(size_t(wide), L'\0');
    MultiByteToWideChar(codePage, 0, text, length, &out[0], wide);
    return out;
}

// The same measure-then-convert pair in the other direction; an empty text, or one whose
// measurement fails, gives an empty string.
std::string FromWide(UINT codePage, const std::wstring& text) {
    if (text.empty()) return std::string();
    const int length = int(text.size());
    const int bytes =
        WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string out(size_t(bytes), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, &out[0], bytes, nullptr, nullptr);
    return out;
}
}  // namespace

std::wstring WidePathFromAnsi(const char* path) {
    return ToWide(CP_ACP, path);
}

std::wstring WidePathFromUtf8(const char* path) {
    return ToWide(CP_UTF8, path);
}

std::string WidePathToUtf8(const std::wstring& path) {
    return FromWide(CP_UTF8, path);
}

std::string WidePathToAnsi(const std::wstring& path) {
    return FromWide(CP_ACP, path);
}
