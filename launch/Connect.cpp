#include "Launch.h"

#include "IsolatedText.h"

#include <QPointer>
#include <QWidget>

namespace launch {

bool confirmConnect(platform::Desktop& desktop, QWidget* parent, const QString& name)
{
    // The name shows its control signs, and the signs that would reorder its letters, as the
    // signs they are: the user is asked about the site it names.
    const int answer = desktop.messageBox(
        parent, QStringLiteral("Do you want Sitelode to connect you to: ") + visibleAddress(name),
        platform::Style::YesNo | platform::Style::Information, QStringLiteral("Connect"));
    return answer == platform::Answer::Yes;
}

QString failureText(const OpenFailure& failure)
{
    QString text = QStringLiteral("The address \"%1\" could not be opened.")
                       .arg(visibleAddress(failure.address));
    if (!failure.reason.isEmpty()) {
        text += QStringLiteral("\n\n") + failure.reason;
    }
    return text;
}

FailureHandler connectFailureReport(platform::Desktop& desktop, QWidget* parent)
{
    // The default handler may report long after Connect has ended, when the window may be gone.
    QPointer<QWidget> owner(parent);
    return [&desktop, owner](const OpenFailure& failure) {
        desktop.messageBox(owner.data(), failureText(failure), platform::Style::Exclamation,
                           QStringLiteral("Connect"));
    };
}

bool openAddress(platform::Desktop& desktop, QWidget* parent, const QString& address,
                 FailureHandler onFailure)
{
    auto fail = [&](const QString& reason, bool refused = false) {
        if (onFailure) {
            onFailure({address, reason, refused});
        }
        return false;
    };
    if (holdsControlCharacter(address)) {
        return fail(QStringLiteral("It holds a line break, a tab or another control character, "
                                   "which no address has, so it was not handed over."),
                    true);
    }
    // The browser reads an address that begins with a dash as an option, and some options
    // name a program for the browser to run.
    if (!BrowserPath.isEmpty() && address.startsWith(u'-')) {
        return fail(QStringLiteral("An address that begins with \"-\" would reach the browser as "
                                   "an option, so it was not handed over."),
                    true);
    }
    const Handover handover = BrowserPath.isEmpty() ? Handover::DefaultHandler : Handover::Browser;
    // Safe when setup took it, the browser may have been opened to others since: a folder on
    // its way changed hands, or another program was put in its place.
    if (handover == Handover::Browser) {
        if (const QString weak = changeableByOthers(BrowserPath); !weak.isEmpty()) {
            desktop.messageBox(parent, othersCanChangeText(BrowserPath, weak),
                               platform::Style::Exclamation, QStringLiteral("Connect"));
            return false;
        }
    }
    if (needsSecondLook(address, handover) &&
        desktop.messageBox(parent,
                           QStringLiteral("The address \"%1\" is not a web or mail address: it "
                                          "may open a file or start a program on this "
                                          "computer.\n\nOpen it all the same?")
                               .arg(address),
                           platform::Style::YesNo | platform::Style::Exclamation |
                               platform::Style::SecondDefault,
                           QStringLiteral("Connect")) != platform::Answer::Yes) {
        return false;
    }
    if (handover == Handover::Browser) {
        // Started directly: blanks, quotes and shell signs in the path or the address reach
        // the browser as they are. A browser runs as long as the user likes, so it is not
        // watched. No address is no argument, as a command line that ends in the blank after
        // the path gives the browser none: an empty one would be read as a file to open.
        QString error;
        const QStringList arguments = address.isEmpty() ? QStringList() : QStringList{address};
        if (!desktop.startProgram(BrowserPath, arguments, &error)) {
            return fail(QStringLiteral("The browser \"%1\" could not be started: the file has "
                                       "gone or is not a program.")
                            .arg(BrowserPath));
        }
        return true;
    }
    QString error;
    const bool handedOver =
        ShellOpen(desktop, address, &error, [address, onFailure](int exitCode, bool crashed) {
            const QString reason = shellOpenFailure(exitCode, crashed);
            if (!reason.isEmpty() && onFailure) {
                onFailure({address, reason});
            }
        });
    return handedOver || fail(error);
}

void connectToSite(platform::Desktop& desktop, QWidget* parent, const SiteToConnect& site)
{
    if (!confirmConnect(desktop, parent, site.nameText)) {
        return;
    }
    // Only the empty text counts as no address: blanks are handed on as they are.
    if (site.addressText.isEmpty()) {
        const QString text =
            site.storedName ? platform::isolatedName(*site.storedName) +
                                  QStringLiteral(" has no Address (URL) Specified in the Database.")
                            : QStringLiteral("There is no current site to connect to.");
        desktop.messageBox(parent, text, platform::Style::Exclamation, QStringLiteral("No URL"));
        return;
    }
    openAddress(desktop, parent, site.addressText, connectFailureReport(desktop, parent));
}

} // namespace launch
