#pragma once

#include <QLabel>
#include <QTimer>
#include <chrono>

// The status line, Label5: one line of text under the tab control. It shows the toolbar's
// hints, which stay until the pointer says otherwise, and what commands tell the user, which is
// news only for a while: a message stays until the next command begins or for messageTime(),
// whichever comes first.
class StatusLine : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    // Shows a toolbar hint. Pointer moves over one button come in many, so the line is written
    // only when the hint differs (exactly) from what it shows.
    void showHint(const QString& hint);
    // Empties the line, every time, without comparing.
    void clearHint();

    // Shows what a command did; an empty text empties the line.
    void showMessage(const QString& text);
    // Shows a message that follows an earlier one ("cleared" after "copied; cleared in 10 s"),
    // provided nothing else was shown and no command began since the earlier one, whether it
    // is still shown or its time has run out.
    void followMessage(const QString& text, const QString& earlier);
    // The next command begins: the message of the one before goes; a hint stays.
    void commandBegins();

    std::chrono::milliseconds messageTime() const { return m_messageTime; }
    void setMessageTime(std::chrono::milliseconds time) { m_messageTime = time; }

signals:
    // The line's text was written (so it is redrawn).
    void written();

private:
    void write(const QString& text);
    // The line no longer shows a message, nor can one follow the last.
    void forgetMessage();

    std::chrono::milliseconds m_messageTime = std::chrono::seconds(10);
    // Runs while the line shows a message.
    QTimer m_messageTimer;
    // The last message, while nothing has been shown and no command has begun since it.
    QString m_lastMessage;
};
