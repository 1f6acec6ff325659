#pragma once

#include "SecureBytes.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace passwords {

// The Master Password window: modal, with masked boxes; Enter is OK and Escape is Cancel.
// Unlock asks for the master password of a file that has a vault; Choose asks for a new one
// twice and accepts only two equal, non-empty entries. Change, titled "Change Master Password",
// asks for the current one first and then for a new one as Choose does. Refusals are told
// inside the window.
class MasterPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Unlock, Choose, Change };

    MasterPasswordDialog(Mode mode, const QString& file, QWidget* parent = nullptr);

    // Unlock only: which try this is out of how many, and whether the one before was wrong.
    void setAttempt(int attempt, int tries, bool previousWrong);
    // Change only: the current password given was wrong, and which try comes now.
    void setWrongCurrent(int attempt, int tries);
    // The password typed (the new one when changing), in protected memory; the boxes are
    // emptied.
    SecureBytes takePassword();
    // Change only: the current password typed; the box is emptied.
    SecureBytes takeCurrent();

    Mode mode() const { return m_mode; }
    // Change only; null otherwise.
    QLineEdit* currentBox() const { return m_current; }
    QLineEdit* passwordBox() const { return m_password; }
    // Choose and Change; null when unlocking.
    QLineEdit* repeatBox() const { return m_repeat; }
    QLabel* noteLabel() const { return m_note; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void accept() override;

private:
    void tell(const QString& text);

    Mode m_mode;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_password;
    QLineEdit* m_repeat = nullptr;
    QLabel* m_note;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace passwords
