#pragma once

#include "Desktop.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Opening a site: the Connect command, the browser it uses, and Browser setup.
namespace launch {

// The browser chosen by Browser setup, for the rest of the run; empty means the desktop's
// default handler. Only setupBrowser changes it.
extern QString BrowserPath;

// What Connect reads, all at the moment it runs.
struct SiteToConnect
{
    QString nameText;    // text shown in Text1
    QString addressText; // text shown in Text2, used exactly as shown
    // The stored Name of the current record, empty for a null name; none without a current
    // record.
    std::optional<QString> storedName;
};

// The full edition's Connect: asks, then hands the address to the chosen browser or the
// default handler without waiting for either. Failures are told in a "Connect" message box,
// also when the default handler reports one after this has returned.
void connectToSite(platform::Desktop& desktop, QWidget* parent, const SiteToConnect& site);

// "Do you want Sitelode to connect you to: <name>", Yes/No, the name as visibleAddress shows
// it; true on Yes.
bool confirmConnect(platform::Desktop& desktop, QWidget* parent, const QString& name);

// Why an address was not opened.
struct OpenFailure
{
    QString address;
    QString reason; // one or two sentences for the user
    // The address itself was refused, before any program was started.
    bool refused = false;
};
using FailureHandler = std::function<void(const OpenFailure&)>;

// Hands one address, unchanged, to the browser in BrowserPath (as its one argument, no shell)
// or, when BrowserPath is empty, to ShellOpen. Never waits. An address holding a control
// character is refused; one that is not a web or mail address (see needsSecondLook) is
// shown whole in a second question, and nothing is opened unless the user answers Yes.
// A failure found at once is passed to onFailure before this returns false; a failure the
// default handler reports when it ends is passed to onFailure later, from the event loop.
// The desktop must outlive that call.
bool openAddress(platform::Desktop& desktop, QWidget* parent, const QString& address,
                 FailureHandler onFailure);

// Whether an address holds a line break, a tab, another control character or a sign that
// reorders how text is drawn; no address has one, and a browser may read what follows a
// line break as a second address or an option.
bool holdsControlCharacter(const QString& address);
// The address (or a name) with its control characters and its signs that change direction
// drawn as visible signs, for messages.
QString visibleAddress(const QString& address);
// Who gets the address: the desktop's default handler, or the browser chosen in setup.
enum class Handover { DefaultHandler, Browser };
// Whether the address may reach something other than a web site or a mail program: anything
// but an http, https, ftp or mailto address or a bare host (which the default handler gets
// as http://); a file, a path, a local program or a script address. Blank ones are not.
bool needsSecondLook(const QString& address, Handover handover);

// The full edition's failure report: a message box, style 48, title "Connect", with
// failureText(). It keeps only a weak hold on parent.
FailureHandler connectFailureReport(platform::Desktop& desktop, QWidget* parent);
// "The address "<address>" could not be opened." and the reason below it.
QString failureText(const OpenFailure& failure);

// Browser setup: the "Default Browser?" question, the file dialog, the check, BrowserPath.
void setupBrowser(platform::Desktop& desktop, QWidget* parent);

// Opens an address with the desktop's default handler. Returns false and sets *error when the
// handler could not be asked or refused at once. When the handler is a program that runs on
// (the Unix desktops' opener), onExit is called when it ends; shellOpenFailure() says whether
// that ending is a failure. Each platform has its own file.
bool ShellOpen(platform::Desktop& desktop, const QString& address, QString* error,
               platform::ExitHandler onExit);
// Empty when the default handler ended well, else why it failed.
QString shellOpenFailure(int exitCode, bool crashed);

// What the Unix openers are given for an address: an address with a scheme, one that names an
// existing file or is an absolute path, and a blank one as they stand; anything else as "http://"
// and the address, since the openers take a text without a scheme for a file path (the Windows
// shell opens "www.example.com" as a site by itself).
QString handlerTarget(const QString& address);

enum class Os { Windows, Other };
// Whether a chosen file may be used as the browser. Windows: its last three characters are
// "exe" in small letters. Elsewhere programs carry no ending: a regular file the user may
// execute.
bool isBrowserProgram(const QString& path, Os os);
// Why users other than the owner and the system could change what starting this file runs:
// the file, or any folder on the way to it from / (the folders of every link on the way and of
// the files links lead to among them), is owned by another user or can be written by its group
// or by all (a folder whose sticky bit keeps others from replacing what is not theirs
// excepted). Says which, the nearest to the file first, as "the folder /x can be written by
// others"; empty when nobody else can. Always empty on Windows, where a file's rights are not
// told by these bits.
QString changeableByOthers(const QString& path);
// The warning that names such a program and why, shown by Browser setup and by Connect.
QString othersCanChangeText(const QString& program, const QString& weakness);
// The file dialog's filter for choosing a browser.
QString browserFilter(Os os);
Os currentOs();

} // namespace launch
