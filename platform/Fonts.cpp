#include "Fonts.h"

void registerFontSubstitutions()
{
    const QString sans = QStringLiteral("Liberation Sans");
    QFont::insertSubstitution(fonts::Sans, sans);
    QFont::insertSubstitution(fonts::Arial, sans);
    QFont::insertSubstitution(fonts::Serif, QStringLiteral("Liberation Serif"));
}

namespace fonts {

QFont make(const QString& family, qreal points, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QFont windowDefault()
{
    return make(Sans, 8.25, true);
}

QFont plain()
{
    return make(Sans, 8.25);
}

} // namespace fonts
