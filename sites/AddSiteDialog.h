#pragma once

#include "Edition.h"
#include "Twips.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The Add Site dialog, AddBox: name, address and description of a new site. The layout and
// the kind of window are the creator's, and so is what Add does, so each edition runs its own
// Add Site steps on the same window. The dialog is modeless and destroys itself when it closes.
class AddSiteDialog : public QDialog
{
    Q_OBJECT

public:
    using AddHandler = std::function<void(AddSiteDialog&)>;

    // Where the window and its controls stand, in twips, and what kind of window it is.
    struct Layout
    {
        Edition edition;
        int windowLeft, windowTop, clientWidth, clientHeight;
        twips::Place label1, text1, label2, text2, label3, text3, command1, command2, image1;
        // An ordinary window that can be resized, or a fixed tool window.
        bool ordinaryWindow;
        // A one-line description box, in which Enter runs Add, or one of several lines.
        bool oneLineDescription;
    };

    AddSiteDialog(const Layout& layout, AddHandler onAdd, QWidget* parent = nullptr);

    Edition edition() const { return m_edition; }
    // The boxes' texts as typed: nothing is trimmed.
    QString nameText() const;
    QString addressText() const;
    QString descriptionText() const;
    // Empties the name box, as every failure of Add does; the other boxes keep their text.
    void clearName();

    QLineEdit* nameBox() const { return m_nameBox; }
    QLineEdit* addressBox() const { return m_addressBox; }
    // The description box: several lines in the full edition, one line in the Lite edition.
    QWidget* descriptionBox() const { return m_descriptionBox; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Edition m_edition;
    // The controls where the layout puts them, for a window that keeps them in its middle.
    bool m_centred = false;
    QList<QPair<QWidget*, QPoint>> m_laidOut;
    AddHandler m_onAdd;
    QLineEdit* m_nameBox;
    QLineEdit* m_addressBox;
    QWidget* m_descriptionBox;
    QPushButton* m_add;
    QPushButton* m_cancel;
};
