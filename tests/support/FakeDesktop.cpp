#include "FakeDesktop.h"

#include <QTest>

int FakeDesktop::messageBox(QWidget*, const QString& text, platform::Styles style,
                            const QString& title, platform::Dismiss dismiss)
{
    messages.append({text, style, title.isEmpty() ? m_title : title, dismiss});
    if (!m_probes.isEmpty()) {
        m_probes.dequeue()();
    }
    if (m_answers.isEmpty()) {
        unexpected.append(text);
        QTest::qFail(qPrintable(QStringLiteral("unexpected prompt: ") + text), __FILE__, __LINE__);
        return platform::Answer::Cancel;
    }
    const int answer = m_answers.dequeue();
    const int buttons = style.toInt() & 0x7;
    const bool hasCancel = buttons == int(platform::Style::OkCancel) || buttons == 3;
    if (answer == platform::Answer::Cancel && !hasCancel &&
        dismiss != platform::Dismiss::EndsCommand) {
        unexpected.append(text);
        QTest::qFail(qPrintable(QStringLiteral("Escape would answer, not cancel: ") + text),
                     __FILE__, __LINE__);
    }
    return answer;
}

void FakeDesktop::showReport(QWidget*, const QString& title, const QString& text)
{
    reports.append({title, text});
    // Its one way out is OK, answered as a message box's.
    if (m_answers.isEmpty() || m_answers.head() != platform::Answer::Ok) {
        unexpected.append(QStringLiteral("report: ") + title);
        QTest::qFail(qPrintable(QStringLiteral("unexpected report: ") + title), __FILE__, __LINE__);
        return;
    }
    m_answers.dequeue();
}

QString FakeDesktop::showOpen(QWidget*, const platform::FileDialogSettings& settings)
{
    fileDialogs.append({false, settings});
    if (m_files.isEmpty()) {
        unexpected.append(QStringLiteral("open dialog: ") + settings.title);
        QTest::qFail(qPrintable(QStringLiteral("unexpected open dialog: ") + settings.title),
                     __FILE__, __LINE__);
        return QString();
    }
    return m_files.dequeue();
}

QString FakeDesktop::showSave(QWidget*, const platform::FileDialogSettings& settings)
{
    fileDialogs.append({true, settings});
    if (m_files.isEmpty()) {
        unexpected.append(QStringLiteral("save dialog: ") + settings.title);
        QTest::qFail(qPrintable(QStringLiteral("unexpected save dialog: ") + settings.title),
                     __FILE__, __LINE__);
        return QString();
    }
    return m_files.dequeue();
}

void FakeDesktop::setTopmost(QWidget* window, bool on)
{
    for (int i = topmost.size() - 1; i >= 0; --i) {
        if (!topmost[i] || topmost[i] == window) {
            topmost.removeAt(i);
        }
    }
    if (on) {
        topmost.append(window);
    }
}

bool FakeDesktop::startProgram(const QString& program, const QStringList& arguments, QString* error,
                               platform::ExitHandler onExit)
{
    started.append({program, arguments, onExit});
    if (!m_starts.isEmpty()) {
        const auto [starts, text] = m_starts.dequeue();
        if (!starts && error) {
            *error = text.isEmpty() ? program + QStringLiteral(" could not be started.") : text;
        }
        return starts;
    }
    return true;
}
