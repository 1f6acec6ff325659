#pragma once

#include <QString>

// The program that opens addresses on a Unix desktop; one file for each kind of desktop.
namespace launch::detail {

struct Opener
{
    QString program; // found on PATH
    QString package; // where it comes from, for the user when it is missing; may be empty
};
Opener desktopOpener();
// What one of the opener's exit statuses means; empty when it has no meaning of its own.
QString openerExitMeaning(int exitCode);

} // namespace launch::detail
