// Windows: the frame's dark-mode attribute follows the user's app theme in the registry.
#include "host/window_theme.h"

#include <QWidget>
#include <dwmapi.h>
#include <windows.h>

namespace navro::host {

bool applyWindowTheme(QWidget *window)
{
    DWORD lightTheme = 0;
    DWORD size = sizeof(lightTheme);
    // RRF_RT_REG_DWORD makes the call fail for a value of another type, so lightTheme is used only
    // when a real DWORD was read.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", L"AppsUseLightTheme",
        RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
    if (status != ERROR_SUCCESS || !window)
        return false;
    // A value of 0 means dark. The attribute is read as a four-byte BOOL; a C++ bool would pass
    // the wrong size.
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    constexpr DWORD immersiveDarkMode = 20;
    DwmSetWindowAttribute(
        reinterpret_cast<HWND>(window->winId()), immersiveDarkMode, &dark, sizeof(dark));
    return dark == TRUE;
}

} // namespace navro::host
