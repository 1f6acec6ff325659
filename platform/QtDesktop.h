#pragma once

#include "Desktop.h"

namespace platform {

// The real desktop: Qt's message boxes and file dialogs, override cursors, window flags and
// QProcess.
class QtDesktop : public Desktop
{
public:
    explicit QtDesktop(QString programTitle) : m_title(std::move(programTitle)) {}

    int messageBox(QWidget* parent, const QString& text, Styles style, const QString& title,
                   Dismiss dismiss) override;
    void showReport(QWidget* parent, const QString& title, const QString& text) override;
    QString showOpen(QWidget* parent, const FileDialogSettings& settings) override;
    QString showSave(QWidget* parent, const FileDialogSettings& settings) override;
    void setWindowPointer(QWidget* window, int pointer) override;
    void setScreenPointer(int pointer) override;
    void setTopmost(QWidget* window, bool topmost) override;
    bool startProgram(const QString& program, const QStringList& arguments, QString* error,
                      ExitHandler onExit) override;
    QString programTitle() const override { return m_title; }

private:
    QString m_title;
    bool m_screenHourglass = false;
};

// "description|pattern" as a Qt name filter; patterns match regardless of letter case, as
// they do on the platform the filters were written for.
QString qtNameFilter(const QString& filter);

} // namespace platform
