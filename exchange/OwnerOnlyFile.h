#pragma once

#include <QByteArray>
#include <QString>

namespace exchange {

// Writes a file that only its owner may read, for files that hold secrets: the bytes go to a
// temporary file beside it, readable and writable by the owner alone from the moment it is
// made, which then takes the file's place in one step. A file that was there keeps its
// contents when writing fails. Throws ExchangeError.
void writeOwnerOnly(const QString& path, const QByteArray& bytes);

// Writes any other file the same way, with the usual permissions. Throws ExchangeError.
void writeFile(const QString& path, const QByteArray& bytes);

// The bytes of a file; throws ExchangeError.
QByteArray readFile(const QString& path);

} // namespace exchange
