#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace platform {

// Message box styles: a set of buttons, an icon and which button is the default, one of each
// kind combined with |. The values are the style numbers the message box reads, so
// Style::YesNo | Style::Exclamation | Style::SecondDefault is 308.
enum class Style : int {
    // Buttons.
    OkOnly = 0,
    OkCancel = 1,
    YesNo = 4,
    // Icons.
    Stop = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    // Default button.
    SecondDefault = 256,
};
Q_DECLARE_FLAGS(Styles, Style)

// Message box answers.
namespace Answer {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace Answer

// What Escape and the close box of a message box answer.
enum class Dismiss {
    // The last button: No of Yes/No, Cancel of OK/Cancel, OK of a box with one button.
    LastButton,
    // Answer::Cancel, whatever the buttons: the question is one step of a command of several,
    // and Escape ends the whole command rather than answering it.
    EndsCommand,
};

// Mouse pointers.
namespace Pointer {
constexpr int Default = 0;
constexpr int Hourglass = 11;
} // namespace Pointer

// What the common file dialog is set up with before it is shown.
struct FileDialogSettings
{
    QString filter; // "description|pattern"
    QString title;
    int filterIndex = 1;
    QString fileName; // the name proposed
    // The folder it opens in; empty: the current directory. It has a default so that the
    // settings of a dialog that names no folder leave it out.
    QString folder = QString();
};

// How a started program ended, reported later for programs that are watched.
using ExitHandler = std::function<void(int exitCode, bool crashed)>;

// Everything the program hands to the platform: prompts, file dialogs, pointers,
// window placement and starting other programs. The real program uses QtDesktop;
// tests use a scripted fake so that no dialog ever opens.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Shows a message box with the given style; an empty title shows the program's title.
    // Returns the answer (Answer::Ok, Answer::Yes, ...).
    virtual int messageBox(QWidget* parent, const QString& text, Styles style = Style::OkOnly,
                           const QString& title = QString(),
                           Dismiss dismiss = Dismiss::LastButton) = 0;

    // A report of many lines, too long for a message box: the whole text in a scrollable box
    // that the user can read and copy, with Copy and OK buttons.
    virtual void showReport(QWidget* parent, const QString& title, const QString& text) = 0;

    // The common file dialog; a cancelled dialog gives the empty text.
    virtual QString showOpen(QWidget* parent, const FileDialogSettings& settings) = 0;
    virtual QString showSave(QWidget* parent, const FileDialogSettings& settings) = 0;

    // The mouse pointer of one window, or over every window of the program.
    virtual void setWindowPointer(QWidget* window, int pointer) = 0;
    virtual void setScreenPointer(int pointer) = 0;

    // Keeps a window above all others, or ends that.
    virtual void setTopmost(QWidget* window, bool topmost) = 0;

    // Starts a program with its arguments, directly (no shell, no splitting), without
    // waiting for it. On failure returns false and sets *error. When onExit is given it is
    // called once the program ends.
    virtual bool startProgram(const QString& program, const QStringList& arguments, QString* error,
                              ExitHandler onExit = {}) = 0;

    // The program's own title, shown by message boxes without a title.
    virtual QString programTitle() const = 0;
};

} // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::Styles)
