// Paths in the three encodings the plug-in meets: the system code page of the ANSI calls and of
// every text it shows, UTF-16 of the wide file calls, and UTF-8 where a path must sit in a row
// of bytes (the preset folder's listing) without losing what the code page cannot hold.
#pragma once

#include <string>

// A path of the ANSI calls (the system code page) as the wide calls take it: the same file.
std::wstring WidePathFromAnsi(const char* path);
// A UTF-8 path as the wide calls take it.
std::wstring WidePathFromUtf8(const char* path);
// The path in UTF-8: nothing of it is lost.
std::string WidePathToUtf8(const std::wstring& path);
// The path as the ANSI calls and the plug-in's texts show it: a character the code page lacks
// becomes "?", as in the names the ANSI file search gives.
std::string WidePathToAnsi(const std::wstring& path);
