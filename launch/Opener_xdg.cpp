#include "Opener.h"

namespace launch::detail {

Opener desktopOpener()
{
    return {QStringLiteral("xdg-open"), QStringLiteral("xdg-utils")};
}

QString openerExitMeaning(int exitCode)
{
    // The statuses xdg-open documents for its failures.
    switch (exitCode) {
    case 1:
        return QStringLiteral("The desktop's opener did not accept the address.");
    case 2:
        return QStringLiteral("There is no such file.");
    case 3:
        return QStringLiteral("No program to open it was found.");
    case 4:
        return QStringLiteral("The program that should open it failed.");
    default:
        return QString();
    }
}

} // namespace launch::detail
