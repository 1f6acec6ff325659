#include "StatusLine.h"

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    // The hints carry the names of sites and entries as they stand in the file.
    setTextFormat(Qt::PlainText);
}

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
