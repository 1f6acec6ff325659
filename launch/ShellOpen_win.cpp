#include "Launch.h"

#include <string>

#include <windows.h>

#include <shellapi.h>

namespace launch {

Os currentOs()
{
    return Os::Windows;
}

// The shell's answers of 32 and below, as the user should read them.
static QString shellErrorText(INT_PTR code)
{
    switch (code) {
    case 0:
    case SE_ERR_OOM:
        return QStringLiteral("The system is out of memory.");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral("There is no such file.");
    case SE_ERR_ACCESSDENIED:
        return QStringLiteral("Access was denied.");
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
        return QStringLiteral("No program to open it was found.");
    case SE_ERR_DDEBUSY:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDETIMEOUT:
        return QStringLiteral("The program that should open it did not answer.");
    default:
        return QStringLiteral("The shell answered %1.").arg(code);
    }
}

bool ShellOpen(platform::Desktop&, const QString& address, QString* error, platform::ExitHandler)
{
    // The shell answers at once and leaves nothing running to watch.
    const std::wstring file = address.toStdWString();
    const HINSTANCE result =
        ShellExecuteW(GetDesktopWindow(), L"open", file.c_str(), L"", L"C:\\", SW_SHOWNORMAL);
    const INT_PTR code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) {
        return true;
    }
    if (error) {
        *error = shellErrorText(code);
    }
    return false;
}

QString shellOpenFailure(int, bool)
{
    return QString();
}

} // namespace launch
