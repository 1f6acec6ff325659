#include "StatusLine.h"

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {}

void StatusLine::showHint(const QString& hint)
{
    if (text() == hint) {
        return;
    }
    setText(hint);
    emit written();
}

void StatusLine::clearHint()
{
    setText(QString());
    emit written();
}
