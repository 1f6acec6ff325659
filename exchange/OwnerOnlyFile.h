#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace exchange {

// Writes a file that only its owner may read, for files that hold secrets: the bytes go to a
// temporary file beside it, readable and writable by the owner alone from the moment it is
// made, which then takes the file's place in one step. A file that was there keeps its
// contents when writing fails. Throws ExchangeError.
void writeOwnerOnly(const QString& path, const QByteArray& bytes);

// A file of the usual permissions written a piece at a time, which takes the place of a file of
// its name in one step when commit is called: until then the pieces go to a temporary file
// beside it, removed when the writing fails or stops before commit. A file that was there keeps
// its contents until then. Throws ExchangeError.
class WholeFile
{
public:
    explicit WholeFile(const QString& path);
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    void write(QByteArrayView bytes);
    void commit();

private:
    [[noreturn]] void fail();

    QString m_path;
    QSaveFile m_file;
};

// Writes any other file that way, in one piece. Throws ExchangeError.
void writeFile(const QString& path, const QByteArray& bytes);

// The largest file read: far more than any browser's export, and no more than the parsers and
// the memory of an ordinary machine take in one piece.
inline constexpr qint64 MaxFileBytes = qint64(512) * 1024 * 1024;

// The bytes of a file; throws ExchangeError, also for a file larger than the limit.
QByteArray readFile(const QString& path, qint64 limit = MaxFileBytes);

} // namespace exchange
