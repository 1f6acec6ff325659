#pragma once

#include <QKeySequence>
#include <QObject>

class QAction;
class QLineEdit;

namespace passwords {

// Masks a password box and puts an eye button at its end that shows the text or masks it
// again. The button takes no focus, so the same toggle has a shortcut that works while the box
// has focus. Copying stays off while the box is masked: the password echo mode refuses it.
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

private:
    void showState();

    QLineEdit* m_box;
    QAction* m_action;
    bool m_revealed = false;
};

} // namespace passwords
