#include "StatusLine.h"

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    // The hints carry the names of sites and entries as they stand in the file.
    setTextFormat(Qt::PlainText);
    m_messageTimer.setSingleShot(true);
    connect(&m_messageTimer, &QTimer::timeout, this, [this] { write(QString()); });
}

void StatusLine::showHint(const QString& hint)
{
    if (text() == hint) {
        return;
    }
    forgetMessage();
    write(hint);
}

void StatusLine::clearHint()
{
    forgetMessage();
    write(QString());
}

void StatusLine::showMessage(const QString& text)
{
    m_lastMessage = text;
    write(text);
    if (text.isEmpty()) {
        m_messageTimer.stop();
    } else {
        m_messageTimer.start(m_messageTime);
    }
}

void StatusLine::followMessage(const QString& text, const QString& earlier)
{
    if (!earlier.isEmpty() && m_lastMessage == earlier) {
        showMessage(text);
    }
}

void StatusLine::commandBegins()
{
    if (m_messageTimer.isActive()) {
        write(QString());
    }
    forgetMessage();
}

void StatusLine::write(const QString& text)
{
    setText(text);
    emit written();
}

void StatusLine::forgetMessage()
{
    m_messageTimer.stop();
    m_lastMessage = QString();
}
