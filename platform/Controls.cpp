#include "Controls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>

namespace controls {

QLabel* label(QWidget* parent, const char* name, const QString& text, const twips::Place& place,
              Qt::Alignment alignment)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(alignment);
    twips::place(l, place);
    return l;
}

QLineEdit* lineBox(QWidget* parent, const char* name, const QString& accessible,
                   const twips::Place& place)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessible);
    twips::place(box, place);
    return box;
}

QString plainToolTip(const QString& text)
{
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

void fill(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void drawFocusFrame(QFrame* box)
{
    QPainter painter(box);
    painter.setPen(box->palette().color(QPalette::Highlight));
    const QRect frame = box->frameRect().adjusted(0, 0, -1, -1);
    for (int i = 0; i < std::max(1, box->frameWidth()); ++i) {
        painter.drawRect(frame.adjusted(i, i, -i, -i));
    }
}

} // namespace controls
