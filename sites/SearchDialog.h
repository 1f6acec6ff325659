#pragma once

#include "Edition.h"
#include "Twips.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;

// The search dialog, SEngine: a text to look for in the site names and the history of texts
// searched for in Combo1. The layout is the creator's, and so is what Find does. Find
// and Cancel only hide the dialog, so it keeps its text and history for the run.
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    using FindHandler = std::function<void(SearchDialog&)>;

    // Where the window and its controls stand, in twips.
    struct Layout
    {
        Edition edition;
        int windowLeft, windowTop, clientWidth, clientHeight;
        twips::Place picture1, label1, combo1, command1, command2;
        // A note under the buttons, in plain letters; none when empty.
        QString note;
        twips::Place notePlace;
    };

    SearchDialog(const Layout& layout, FindHandler onFind, QWidget* parent = nullptr);

    Edition edition() const { return m_edition; }
    // The text of Combo1, as typed or picked from the history.
    QString searchText() const;
    void setSearchText(const QString& text);
    // The texts in the history, in the order they were added.
    QStringList history() const;
    // Adds the text to the history unless it equals the history's second entry (the empty
    // text when there are fewer than two). The comparison is exact.
    void recordHistory();

    QComboBox* combo() const { return m_combo; }
    QPushButton* findButton() const { return m_find; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    Edition m_edition;
    FindHandler m_onFind;
    QComboBox* m_combo;
    QPushButton* m_find;
    QPushButton* m_cancel;
};
