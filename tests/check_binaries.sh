#!/bin/bash
# Checks the binaries users get (and the 64-bit Fitwright the tests run): they import only
# system DLLs (no MinGW runtime DLLs), the plug-in exports ENTRYPOINT, undecorated, at ordinal 1,
# and a program's manifest (Fitwright has one) names its own processor, for itself and the
# assemblies it asks for (a 64-bit program given the x86 common controls never starts).
set -euo pipefail
OBJDUMP="$1"; shift
status=0
ALLOWED='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|advapi32|msimg32|winmm|msvcrt|shlwapi|uxtheme|version|api-ms-win-.*)\.dll$'
for binary in "$@"; do
    imports=$("$OBJDUMP" -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
    for dll in $imports; do
        if ! [[ "$dll" =~ $ALLOWED ]]; then
            echo "FAIL: $binary imports $dll"; status=1
        fi
    done
    if [[ "$binary" == *.exe ]]; then
        case "$("$OBJDUMP" -f "$binary")" in
        *pei-i386*) own=x86 ;;
        *pei-x86-64*) own=amd64 ;;
        *) own=unknown ;;
        esac
        # The manifest is kept in the resources as the text it was written as.
        named=$(grep -ao 'processorArchitecture="[^"]*"' "$binary" | sort | uniq -c || true)
        others=$(grep -v "processorArchitecture=\"$own\"" <<<"$named" || true)
        if [ -n "$others" ]; then
            echo "FAIL: the manifest of $binary ($own) names other processors:"
            echo "$named"
            status=1
        fi
        # Fitwright's controls are the common controls 6 its manifest asks for.
        if [ -z "$named" ] && [ "$(basename "$binary")" = Fitwright.exe ]; then
            echo "FAIL: $binary carries no manifest"
            status=1
        fi
    fi
    if [[ "$binary" == *.8bf ]]; then
        table=$("$OBJDUMP" -p "$binary")
        if ! grep -q 'Ordinal Base 1$' <<<"$table" ||
           ! grep -Eq '^\s*\[\s*0\] ENTRYPOINT$' <<<"$table" ||
           grep -Eq '^\s*\[\s*1\] ' <<<"$(sed -n '/Ordinal\/Name Pointer/,$p' <<<"$table")"; then
            echo "FAIL: $binary does not export ENTRYPOINT at ordinal 1"
            "$OBJDUMP" -p "$binary" | sed -n '/Ordinal\/Name Pointer/,/^$/p'
            status=1
        fi
    fi
done
[ $status = 0 ] && echo "binaries: $# checked"
exit $status
