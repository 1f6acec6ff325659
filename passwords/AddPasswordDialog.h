#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace passwords {

class RevealToggle;

// The Add Password dialog, AddPass: site, user name and password of a new log-in. What Add
// does is the creator's. The dialog is modeless and destroys itself when it closes; its boxes
// are empty each time it is made.
class AddPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    using AddHandler = std::function<void(AddPasswordDialog&)>;

    explicit AddPasswordDialog(AddHandler onAdd, QWidget* parent = nullptr);

    // The boxes' texts as typed: nothing is trimmed.
    QString siteText() const;
    QString userText() const;
    QString passwordText() const;
    void clearSite();

    QLineEdit* siteBox() const { return m_siteBox; }
    QLineEdit* userBox() const { return m_userBox; }
    QLineEdit* passwordBox() const { return m_passwordBox; }
    RevealToggle* reveal() const { return m_reveal; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* generateButton() const { return m_generate; }

    // Generate: a new random password in the Password box, shown until the box is left.
    void generate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AddHandler m_onAdd;
    QLineEdit* m_siteBox;
    QLineEdit* m_userBox;
    QLineEdit* m_passwordBox;
    RevealToggle* m_reveal;
    QPushButton* m_add;
    QPushButton* m_cancel;
    QPushButton* m_generate;
    bool m_revealedByGenerate = false;
};

} // namespace passwords
