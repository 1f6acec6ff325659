#pragma once

#include <QKeySequence>
#include <QObject>
#include <functional>

class QAction;
class QLineEdit;

namespace passwords {

// Masks a password box and puts an eye button at its end that shows the text or masks it
// again. The button takes no focus, so the same toggle has a shortcut that works while the box
// has focus. Copying stays off while the box is masked: the password echo mode refuses it.
// Shown in the clear, what is copied or cut from it goes to the copier when one is set, and
// what is selected in it never stays in the X selection.
class RevealToggle : public QObject
{
    Q_OBJECT

public:
    explicit RevealToggle(QLineEdit* box);

    static QKeySequence shortcut() { return QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_R); }

    bool isRevealed() const { return m_revealed; }
    void setRevealed(bool revealed);
    void toggle() { setRevealed(!m_revealed); }
    QAction* action() const { return m_action; }

    // Takes what the user copies or cuts from the box while it shows the password (keys or
    // the box's menu), so that it reaches the clipboard as a secret rather than plain text.
    using Copier = std::function<void(const QString&)>;
    void setCopier(Copier copier) { m_copier = std::move(copier); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();
    void copySelection(bool cut);
    void keepOutOfSelection();

    QLineEdit* m_box;
    QAction* m_action;
    Copier m_copier;
    bool m_revealed = false;
};

} // namespace passwords
