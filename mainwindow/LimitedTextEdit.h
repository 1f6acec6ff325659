#pragma once

#include <QPlainTextEdit>

// A multi-line text box with a maximum length for what the user types, pastes or drops. Text set
// from code (a bound navigator showing a stored description) is never cut: a longer stored text
// is shown whole, and then only deleting, or typing over a selection that leaves the text within
// the limit, is taken.
class LimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LimitedTextEdit(QWidget* parent = nullptr);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }

protected:
    // While the box has the keyboard focus its frame is drawn in the highlight colour, as a
    // focused one-line box's is.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many characters may still go in at the cursor, the selection being replaced.
    int room() const;

    int m_maxLength = 0;
};
