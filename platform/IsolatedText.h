#pragma once

#include <QString>

namespace platform {

// Signs that change the order in which the text after them is drawn: the embeddings, the
// overrides and the isolates, and the signs that end them. With one of them a name or an
// address can show other letters than it holds ("evil" drawn as "live").
bool changesDirection(QChar c);

// A name from a file as the windows draw it among other text: in a direction of its own, found
// from its first letter, so that nothing in it reorders the text around it, and without its own
// signs that change direction, so that they reorder nothing of the name either. A name with
// nothing in it that runs right to left looks the same either way and is returned as it stands.
QString isolatedName(const QString& name);

} // namespace platform
