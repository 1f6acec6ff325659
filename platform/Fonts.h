#pragma once

#include <QFont>
#include <QString>

// The windows are laid out for "MS Sans Serif", "Arial" and "Times New Roman", which are rarely
// installed off Windows. Registers metric-compatible free faces in their place (Liberation Sans
// for the two sans-serif faces, Liberation Serif for Times New Roman) so that text fits the boxes
// it was measured for. Call once, after the application object exists and before any window is
// built.
void registerFontSubstitutions();

namespace fonts {

// The faces the layouts were measured for.
inline const QString Sans = QStringLiteral("MS Sans Serif");
inline const QString Arial = QStringLiteral("Arial");
inline const QString Serif = QStringLiteral("Times New Roman");

// A font as the layouts name it: family and size in points, every attribute set explicitly so
// that it does not follow the parent's font.
QFont make(const QString& family, qreal points, bool bold = false, bool italic = false);

// The windows' default text font, "MS Sans Serif" 8.25 pt bold.
QFont windowDefault();
// "MS Sans Serif" 8.25 pt regular: lists, the status line and the dialogs' plain texts.
QFont plain();

} // namespace fonts
