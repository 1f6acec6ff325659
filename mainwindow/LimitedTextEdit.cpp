#include "LimitedTextEdit.h"

#include "Controls.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

LimitedTextEdit::LimitedTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    // Tab moves on to the next control, as in every other box of the window; a tab character
    // could not be typed into the field anyway.
    setTabChangesFocus(true);
}

bool LimitedTextEdit::event(QEvent* event)
{
    // The frame is drawn on the box itself, the text on its viewport.
    const bool handled = QPlainTextEdit::event(event);
    if (event->type() == QEvent::Paint && hasFocus()) {
        controls::drawFocusFrame(this);
    }
    return handled;
}

int LimitedTextEdit::room() const
{
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    // The document counts the closing paragraph separator, which is no character of the text.
    const int length = document()->characterCount() - 1;
    return m_maxLength - (length - selected);
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event)
{
    int typed = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        typed = 1;
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        typed = int(event->text().size());
    }
    if (typed > 0 && m_maxLength > 0 && typed > room()) {
        // Refused like any key a full box will not take; the key goes nowhere else.
        event->accept();
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const int allowed = std::max(0, room());
    if (m_maxLength <= 0 || event->commitString().size() <= allowed) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(allowed), event->replacementStart(),
                        event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    event->accept();
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (m_maxLength <= 0) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    if (!source || !source->hasText()) {
        return;
    }
    // A line break pasted as CR LF becomes one paragraph break in the box.
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int allowed = std::max(0, room());
    if (text.size() > allowed) {
        // Never keep half of a character that takes two code units.
        if (allowed > 0 && text.at(allowed - 1).isHighSurrogate()) {
            --allowed;
        }
        text.truncate(allowed);
        QApplication::beep();
    }
    if (text.isEmpty()) {
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}
