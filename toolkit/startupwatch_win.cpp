#include "startupwatch.h"

#include <qt_windows.h>

#include <cwchar>

namespace vz {

namespace {

// When no platform plugin could be made, Qt shows a box of its own before its
// fatal message: a paragraph meant for an installer, not the reason, and the
// start waits until someone closes it. While the start-up watch stands, the
// system's dialog boxes are refused on this thread, so that Qt's returns at
// once; the watch then gives the reason in its own box.
HHOOK refusingBoxes = nullptr;

LRESULT CALLBACK refuseSystemBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        wchar_t className[16] = {};
        if (GetClassNameW(reinterpret_cast<HWND>(wParam), className, 16) > 0
            && std::wcscmp(className, L"#32770") == 0)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void beginPlatformStartup()
{
    refusingBoxes = SetWindowsHookExW(WH_CBT, refuseSystemBoxes, nullptr, GetCurrentThreadId());
}

void endPlatformStartup()
{
    if (refusingBoxes) {
        UnhookWindowsHookEx(refusingBoxes);
        refusingBoxes = nullptr;
    }
}

// A GUI program started without a console, or with stderr going nowhere,
// shows the line in a message box.
bool showFailureOutsideStderr(const QByteArray &program, const QString &line)
{
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    if (errors != nullptr && errors != INVALID_HANDLE_VALUE && GetFileType(errors) != FILE_TYPE_UNKNOWN)
        return false;
    const QString title = QString::fromLocal8Bit(program);
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(line.utf16()),
                reinterpret_cast<const wchar_t *>(title.utf16()), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return true;
}

} // namespace vz
