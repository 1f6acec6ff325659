#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace exchange {

// CSV as RFC 4180 has it, in UTF-8 without a byte-order mark: records ended by CRLF, a field
// quoted when it holds a comma, a quote, a line break or white space at either end (or begins
// with the character of a byte-order mark, or is the empty field of a record that has no
// other), quotes in it doubled. Every record has a field at least.
QByteArray writeCsv(const std::vector<QStringList>& records);

} // namespace exchange
