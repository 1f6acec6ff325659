#include "QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform {

QString qtNameFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            QString any;
            for (const QChar c : pattern) {
                if (c.isLetter() && c.toLower() != c.toUpper()) {
                    any += u'[' + QString(c.toLower()) + QString(c.toUpper()) + u']';
                } else {
                    any += c;
                }
            }
            patterns << any;
        }
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
    }
    return filters.join(QStringLiteral(";;"));
}

// The window a message box stands over. A box over a window that is not on the screen (the main
// window while start-up asks for the master password) is placed where nothing shows and is
// made the transient of a window the window manager does not show: a user cannot find it,
// while it blocks every other window of the program. Instead it stands over the window that is
// asking something of the user now, which it blocks in its turn, or on its own in the middle
// of the screen.
static QWidget* ownerOf(QWidget* parent)
{
    if (parent && parent->window()->isVisible()) {
        return parent;
    }
    return QApplication::activeModalWidget();
}

int QtDesktop::messageBox(QWidget* parent, const QString& text, Styles style, const QString& title,
                          Dismiss dismiss)
{
    QMessageBox box(ownerOf(parent));
    box.setWindowTitle(title.isEmpty() ? m_title : title);
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    switch (Style(style.toInt() & 0x70)) {
    case Style::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case Style::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Style::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Style::Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    QList<QPair<QAbstractButton*, int>> buttons;
    auto add = [&](QMessageBox::StandardButton which, int answer) {
        buttons.append({box.addButton(which), answer});
    };
    switch (style.toInt() & 0x7) {
    case int(Style::OkCancel):
        add(QMessageBox::Ok, Answer::Ok);
        add(QMessageBox::Cancel, Answer::Cancel);
        break;
    case int(Style::YesNo):
        add(QMessageBox::Yes, Answer::Yes);
        add(QMessageBox::No, Answer::No);
        break;
    case 3:
        add(QMessageBox::Yes, Answer::Yes);
        add(QMessageBox::No, Answer::No);
        add(QMessageBox::Cancel, Answer::Cancel);
        break;
    default:
        add(QMessageBox::Ok, Answer::Ok);
        break;
    }
    const int defaultIndex = (style.toInt() & 0x300) >> 8;
    if (defaultIndex < buttons.size()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[defaultIndex].first));
    }
    if (dismiss == Dismiss::EndsCommand) {
        // Escape and the close box press this button, which is never shown.
        QAbstractButton* cancel = box.addButton(QMessageBox::Cancel);
        cancel->hide();
        buttons.append({cancel, Answer::Cancel});
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(buttons.last().first);
    }
    // A message box shows the normal pointer even while the program is busy.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    box.exec();
    if (busy) {
        QApplication::restoreOverrideCursor();
    }
    for (const auto& [button, answer] : buttons) {
        if (box.clickedButton() == button) {
            return answer;
        }
    }
    return buttons.last().second;
}

void QtDesktop::showReport(QWidget* parent, const QString& title, const QString& text)
{
    QDialog window(parent);
    window.setObjectName(QStringLiteral("Report"));
    window.setWindowTitle(title.isEmpty() ? m_title : title);
    auto* box = new QPlainTextEdit(text, &window);
    box->setObjectName(QStringLiteral("ReportText"));
    box->setReadOnly(true);
    // Lines as the report breaks them; a long one scrolls sideways rather than wrapping into
    // what looks like two entries.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setAccessibleName(title);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
    QPushButton* copy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("Copy"));
    // Copy leaves the window open and OK the default, so that Enter still closes it.
    copy->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(copy, &QPushButton::clicked, &window,
                     [text] { QGuiApplication::clipboard()->setText(text); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(box);
    column->addWidget(buttons);
    // Room for a report line of the common kind and a screenful of them.
    const QFontMetrics metrics(box->font());
    window.resize(metrics.averageCharWidth() * 90, metrics.lineSpacing() * 24);
    box->setFocus();
    window.exec();
}

// A file dialog large enough to show its columns, over the window that asks, on that window's
// screen; left to itself it comes up small in the screen's corner.
static void placeOver(QFileDialog* dialog, QWidget* parent)
{
    const QFontMetrics metrics(dialog->font());
    const int em = metrics.averageCharWidth();
    // Qt's own dialog (where the desktop offers none) gives its detail columns room for a
    // size, a type and a date as this locale writes them, and the names the rest.
    int columns = 0;
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QString date = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        const int widths[] = {metrics.horizontalAdvance(QStringLiteral("1,023.9 KiB")) + 3 * em,
                              em * 18, metrics.horizontalAdvance(date) + 4 * em};
        for (int i = 0; i < 3; ++i) {
            details->header()->resizeSection(i + 1, widths[i]);
            columns += widths[i];
        }
    }
    const QSize useful(std::max(em * 100, columns + em * 80), metrics.height() * 28);
    dialog->resize(dialog->sizeHint().expandedTo(useful));
    QWidget* over = parent ? parent->window() : nullptr;
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect room = screen->availableGeometry();
    // The dialog's frame is not known before it is shown; the window manager gives it the
    // frame the window that asked has.
    const QSize frame = over ? over->frameGeometry().size() - over->size() : QSize(0, 0);
    dialog->resize(dialog->size().boundedTo(room.size() - frame));
    QRect place(QPoint(0, 0), dialog->size() + frame);
    place.moveCenter(over ? over->frameGeometry().center() : room.center());
    // Kept whole on the screen.
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() - place.width() + 1));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() - place.height() + 1));
    dialog->move(place.topLeft());
}

static QString runFileDialog(QWidget* parent, const FileDialogSettings& settings, bool save)
{
    QFileDialog dialog(parent, settings.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = qtNameFilter(settings.filter).split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    if (settings.filterIndex >= 1 && settings.filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[settings.filterIndex - 1]);
    }
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!settings.folder.isEmpty()) {
        dialog.setDirectory(settings.folder);
    }
    if (!settings.fileName.isEmpty()) {
        dialog.selectFile(settings.fileName);
    }
    placeOver(&dialog, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().first();
}

QString QtDesktop::showOpen(QWidget* parent, const FileDialogSettings& settings)
{
    return runFileDialog(parent, settings, false);
}

QString QtDesktop::showSave(QWidget* parent, const FileDialogSettings& settings)
{
    return runFileDialog(parent, settings, true);
}

void QtDesktop::setWindowPointer(QWidget* window, int pointer)
{
    if (!window) {
        return;
    }
    if (pointer == Pointer::Hourglass) {
        window->setCursor(Qt::WaitCursor);
    } else {
        window->unsetCursor();
    }
}

void QtDesktop::setScreenPointer(int pointer)
{
    const bool hourglass = pointer == Pointer::Hourglass;
    if (hourglass && !m_screenHourglass) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (!hourglass && m_screenHourglass) {
        QApplication::restoreOverrideCursor();
    }
    m_screenHourglass = hourglass;
}

void QtDesktop::setTopmost(QWidget* window, bool topmost)
{
    if (!window) {
        return;
    }
    QWindow* handle = window->windowHandle();
    if (!handle) {
        // Not made yet: the flag goes with the window when it is made.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        return;
    }
    // The widget's own setter would make the window anew: another id, hidden and shown again,
    // its focus lost. The window system takes the flag on the window as it is.
    window->overrideWindowFlags(window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, topmost));
    handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
}

bool QtDesktop::startProgram(const QString& program, const QStringList& arguments, QString* error,
                             ExitHandler onExit)
{
    if (!onExit) {
        qint64 pid = 0;
        if (QProcess::startDetached(program, arguments, QString(), &pid)) {
            return true;
        }
        if (error) {
            *error = QStringLiteral("%1 could not be started.").arg(program);
        }
        return false;
    }
    // Watched: the process runs on its own and reports how it ended, without anyone waiting.
    auto* process = new QProcess(qApp);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, onExit](int code, QProcess::ExitStatus status) {
                         onExit(code, status == QProcess::CrashExit);
                         process->deleteLater();
                     });
    process->start();
    if (!process->waitForStarted(5000)) {
        if (error) {
            *error = process->errorString();
        }
        process->deleteLater();
        return false;
    }
    return true;
}

} // namespace platform
