#include "Launch.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace launch {

QString BrowserPath;

bool isBrowserProgram(const QString& path, Os os)
{
    if (os == Os::Windows) {
        // Letter case counts: "EXE" and "Exe" are refused, although the filter shows them.
        return path.right(3) == QStringLiteral("exe");
    }
    if (path.isEmpty()) {
        return false;
    }
    // Follows links, as starting the program does; isExecutable asks for this user's right.
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

#ifdef Q_OS_UNIX
namespace {

// One name looked up on the way to the program: a folder whose entries decide where the way goes
// on, or the program's file itself.
struct Step
{
    QString path;
    bool folder;
};

// Follows a path as starting a program does, name by name and through every link, and notes
// each folder a name is looked up in and the file it ends at, in that order. Stops quietly at a
// name that is missing or at too many links: such a path cannot be started anyway.
class PathWalk
{
public:
    std::vector<Step> steps;

    // The real folder or file the path leads to; empty where the walk stopped.
    QString follow(const QString& path, const QString& from)
    {
        QString at = path.startsWith(u'/') ? QStringLiteral("/") : from;
        const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
        for (const QString& name : names) {
            if (name == u".") {
                continue;
            }
            if (name == u"..") {
                at = QFileInfo(at).path();
                continue;
            }
            steps.push_back({at, true});
            const QString next = at == u"/" ? at + name : at + u'/' + name;
            struct stat st;
            if (::lstat(QFile::encodeName(next).constData(), &st) != 0) {
                return QString();
            }
            if (!S_ISLNK(st.st_mode)) {
                at = next;
                continue;
            }
            if (++m_links > MaxLinks) {
                return QString();
            }
            const QString target = readLink(next);
            at = target.isEmpty() ? QString() : follow(target, at);
            if (at.isEmpty()) {
                return QString();
            }
        }
        return at;
    }

private:
    // As many links as the system follows in one path before it gives up.
    static constexpr int MaxLinks = 40;

    static QString readLink(const QString& link)
    {
        QByteArray target(4096, '\0');
        const ssize_t n = ::readlink(QFile::encodeName(link).constData(), target.data(),
                                     std::size_t(target.size()));
        return n > 0 ? QFile::decodeName(target.left(n)) : QString();
    }

    int m_links = 0;
};

// Why others could change what is at this place, or empty.
QString weakness(const Step& step)
{
    struct stat st;
    if (::stat(QFile::encodeName(step.path).constData(), &st) != 0) {
        return QString();
    }
    const QString what = step.folder ? QStringLiteral("the folder %1").arg(step.path)
                                     : QStringLiteral("the file %1").arg(step.path);
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
        return what + QStringLiteral(" belongs to another user");
    }
    // In a sticky folder nobody may replace or rename what is not theirs.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(step.folder && (st.st_mode & S_ISVTX))) {
        return what + QStringLiteral(" can be written by others");
    }
    return QString();
}

} // namespace
#endif

QString changeableByOthers(const QString& path)
{
#ifdef Q_OS_UNIX
    PathWalk walk;
    const QString file = walk.follow(QFileInfo(path).absoluteFilePath(), QString());
    if (!file.isEmpty()) {
        walk.steps.push_back({file, false});
    }
    // Told from the file up, the nearest place first.
    for (auto step = walk.steps.rbegin(); step != walk.steps.rend(); ++step) {
        if (QString weak = weakness(*step); !weak.isEmpty()) {
            return weak;
        }
    }
    return QString();
#else
    Q_UNUSED(path)
    return QString();
#endif
}

QString othersCanChangeText(const QString& program, const QString& weakness)
{
    return QStringLiteral("Other users of this computer can change \"%1\": %2. Whoever changes it "
                          "would run a program of theirs each time you connect.\n\nChoose a "
                          "browser that only you and the system can change.")
        .arg(program, weakness);
}

QString browserFilter(Os os)
{
    return os == Os::Windows ? QStringLiteral("Executable Files (*.EXE)|*.EXE")
                             : QStringLiteral("Executable Files (*)|*");
}

void setupBrowser(platform::Desktop& desktop, QWidget* parent)
{
    const int answer = desktop.messageBox(
        parent,
        QStringLiteral("Tanselby's Sitelode automatically uses your default browser. Do you want "
                       "to use your default browser?"),
        platform::Style::YesNo, QStringLiteral("Default Browser?"), platform::Dismiss::EndsCommand);
    // Escape or the close box: the browser stays as it was.
    if (answer == platform::Answer::Cancel) {
        return;
    }
    if (answer == platform::Answer::Yes) {
        BrowserPath.clear();
        return;
    }
    platform::FileDialogSettings settings;
    settings.filter = browserFilter(currentOs());
    settings.title = QStringLiteral("Select Your Browser's Executable File");
    settings.filterIndex = 1;
    settings.fileName = QString();
    QString chosen = desktop.showOpen(parent, settings);
    // A program that others can change would run what they put there each time the user
    // connects: the user is told and asked for another one.
    QString weak;
    while (!chosen.isEmpty() && isBrowserProgram(chosen, currentOs()) &&
           !(weak = changeableByOthers(chosen)).isEmpty()) {
        desktop.messageBox(parent, othersCanChangeText(chosen, weak), platform::Style::Exclamation);
        chosen = desktop.showOpen(parent, settings);
    }
    // Cancelling keeps the browser chosen before, or the default handler.
    if (chosen.isEmpty()) {
        return;
    }
    if (!isBrowserProgram(chosen, currentOs())) {
        BrowserPath.clear();
        desktop.messageBox(parent, QStringLiteral("This is the wrong file type!"));
        return;
    }
    BrowserPath = chosen;
    desktop.messageBox(parent, BrowserPath, platform::Style::Information,
                       QStringLiteral("Your Web Browser is Set at:"));
}

} // namespace launch
