#pragma once

#include <QString>

namespace store {

// Full Unicode case folding, the store's rule for comparisons that ignore letter case.
inline QString foldCase(const QString& text)
{
    return text.toCaseFolded();
}

} // namespace store
