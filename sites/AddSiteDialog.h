#pragma once

#include "Edition.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The Add Site dialog, AddBox: name, address and description of a new site. The layout is the
// edition's; what Add does is the creator's, so each edition runs its own Add Site steps on
// the same window. The dialog is modeless and destroys itself when it closes.
class AddSiteDialog : public QDialog
{
    Q_OBJECT

public:
    using AddHandler = std::function<void(AddSiteDialog&)>;

    AddSiteDialog(Edition edition, AddHandler onAdd, QWidget* parent = nullptr);

    Edition edition() const { return m_edition; }
    // The boxes' texts as typed: nothing is trimmed.
    QString nameText() const;
    QString addressText() const;
    QString descriptionText() const;
    // Empties the name box, as every failure of Add does; the other boxes keep their text.
    void clearName();

    QLineEdit* nameBox() const { return m_text1; }
    QLineEdit* addressBox() const { return m_text2; }
    // The description box: several lines in the full edition, one line in the Lite edition.
    QWidget* descriptionBox() const { return m_text3; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    Edition m_edition;
    AddHandler m_onAdd;
    QLineEdit* m_text1;
    QLineEdit* m_text2;
    QWidget* m_text3;
    QPushButton* m_add;
    QPushButton* m_cancel;
};
