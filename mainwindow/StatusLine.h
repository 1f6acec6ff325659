#pragma once

#include <QLabel>

// The status line, Label5: one line of hint text under the tab control.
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

signals:
    // The line's text was written (so it is redrawn).
    void written();
};
