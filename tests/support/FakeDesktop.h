#pragma once

#include "Desktop.h"

#include <QList>
#include <QPointer>
#include <QQueue>
#include <QWidget>

// A scripted desktop for tests. Every prompt must have been queued: a message box or file
// dialog that nobody expected fails the running test. Every call is recorded, so tests check
// the exact text, style and title.
class FakeDesktop : public platform::Desktop
{
public:
    struct Message
    {
        QString text;
        platform::Styles style;
        QString title; // as shown: the program's title when none was given
        platform::Dismiss dismiss = platform::Dismiss::LastButton;
    };
    struct FileDialog
    {
        bool save = false;
        platform::FileDialogSettings settings;
    };
    struct Report
    {
        QString title;
        QString text;
    };
    struct Started
    {
        QString program;
        QStringList arguments;
        platform::ExitHandler onExit;
    };

    explicit FakeDesktop(QString programTitle = QStringLiteral("Drovemark"))
        : m_title(std::move(programTitle))
    {
    }

    // The answer to the next message box, or Answer::Ok to the next report. Answer::Cancel to
    // a box without a Cancel button is Escape, which only a question that ends its command on
    // Escape accepts.
    void queueAnswer(int answer) { m_answers.enqueue(answer); }
    // The file name the next file dialog gives (empty: cancelled).
    void queueFile(const QString& fileName) { m_files.enqueue(fileName); }
    // Whether the next started programs start; true when nothing was queued.
    void queueStart(bool starts, const QString& error = QString())
    {
        m_starts.enqueue({starts, error});
    }
    // Runs while the next message box is shown, before it is answered (to look at the state
    // the program is in while it waits).
    void onNextMessage(std::function<void()> probe) { m_probes.enqueue(std::move(probe)); }

    QList<Message> messages;
    QList<Report> reports;
    QList<FileDialog> fileDialogs;
    QList<Started> started;
    QList<QString> unexpected;
    int windowPointer = platform::Pointer::Default;
    int screenPointer = platform::Pointer::Default;
    QList<QPointer<QWidget>> topmost;

    bool isTopmost(const QWidget* w) const
    {
        for (const auto& p : topmost) {
            if (p == w) {
                return true;
            }
        }
        return false;
    }
    // Everything queued was used and nothing unexpected was asked.
    bool allAnswered() const
    {
        return m_answers.isEmpty() && m_files.isEmpty() && unexpected.isEmpty();
    }
    void clear()
    {
        messages.clear();
        reports.clear();
        fileDialogs.clear();
        started.clear();
        unexpected.clear();
        m_answers.clear();
        m_files.clear();
        m_starts.clear();
        m_probes.clear();
    }

    int messageBox(QWidget* parent, const QString& text, platform::Styles style,
                   const QString& title, platform::Dismiss dismiss) override;
    void showReport(QWidget* parent, const QString& title, const QString& text) override;
    QString showOpen(QWidget* parent, const platform::FileDialogSettings& settings) override;
    QString showSave(QWidget* parent, const platform::FileDialogSettings& settings) override;
    void setWindowPointer(QWidget*, int pointer) override { windowPointer = pointer; }
    void setScreenPointer(int pointer) override { screenPointer = pointer; }
    void setTopmost(QWidget* window, bool on) override;
    bool startProgram(const QString& program, const QStringList& arguments, QString* error,
                      platform::ExitHandler onExit) override;
    QString programTitle() const override { return m_title; }

private:
    QString m_title;
    QQueue<int> m_answers;
    QQueue<QString> m_files;
    QQueue<QPair<bool, QString>> m_starts;
    QQueue<std::function<void()>> m_probes;
};
