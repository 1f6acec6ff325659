#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace passwords {

// The Find Log-in dialog: a text to look for in the log-ins' sites and user names. What Find
// does is the creator's. Find and Cancel only hide the dialog, so it keeps its text for the run.
class FindLoginDialog : public QDialog
{
    Q_OBJECT

public:
    using FindHandler = std::function<void(FindLoginDialog&)>;

    explicit FindLoginDialog(FindHandler onFind, QWidget* parent = nullptr);

    // The text as typed: nothing is trimmed.
    QString text() const;
    // Shows the dialog with its text selected, so that typing replaces it and Enter finds it
    // again.
    void showForTyping();
    // Says in the dialog why Find changed nothing, until the text is changed.
    void tell(const QString& note);

    QLineEdit* textBox() const { return m_text; }
    QLabel* note() const { return m_note; }
    QPushButton* findButton() const { return m_find; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    FindHandler m_onFind;
    QLineEdit* m_text;
    QLabel* m_note;
    QPushButton* m_find;
    QPushButton* m_cancel;
};

} // namespace passwords
