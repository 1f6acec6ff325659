#include "Opener.h"

namespace launch::detail {

Opener desktopOpener()
{
    return {QStringLiteral("open"), QString()};
}

QString openerExitMeaning(int)
{
    // open tells nothing by its status beyond the failure itself.
    return QString();
}

} // namespace launch::detail
