#include "OwnerOnlyFile.h"

#include "ExchangeError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace exchange {

void writeOwnerOnly(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    if (target.isDir()) {
        throw ExchangeError(QStringLiteral("%1 is a folder.").arg(path));
    }
    // QTemporaryFile makes its file with owner-only permissions; no moment passes in which
    // another user could open it.
    QTemporaryFile file(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!file.open()) {
        throw ExchangeError(
            QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0) {
        throw ExchangeError(
            QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    }
    std::error_code error;
    std::filesystem::rename(
        std::filesystem::path(QFile::encodeName(file.fileName()).toStdString()),
        std::filesystem::path(QFile::encodeName(target.absoluteFilePath()).toStdString()), error);
    if (error) {
        throw ExchangeError(QStringLiteral("%1 cannot be written: %2")
                                .arg(path, QString::fromStdString(error.message())));
    }
    file.setAutoRemove(false);
}

WholeFile::WholeFile(const QString& path) : m_path(path), m_file(path)
{
    // Unbuffered: the writers hand over pieces large enough on their own, and a failed write is
    // told by the call that made it, not by a later one.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail();
    }
}

void WholeFile::write(QByteArrayView bytes)
{
    // A write cut short (a full disk, a size limit) tells no cause; the next one does.
    while (!bytes.isEmpty()) {
        const qint64 written = m_file.write(bytes.data(), bytes.size());
        if (written <= 0) {
            fail();
        }
        bytes = bytes.sliced(written);
    }
}

void WholeFile::commit()
{
    if (!m_file.commit()) {
        fail();
    }
}

void WholeFile::fail()
{
    throw ExchangeError(
        QStringLiteral("%1 cannot be written: %2").arg(m_path, m_file.errorString()));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    WholeFile file(path);
    file.write(bytes);
    file.commit();
}

QByteArray readFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        throw ExchangeError(QStringLiteral("%1 is a folder.").arg(path));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ExchangeError(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    }
    if (file.size() > limit) {
        throw ExchangeError(QStringLiteral("%1 is too large to be read (more than %2 MB).")
                                .arg(path)
                                .arg(limit / (1024 * 1024)));
    }
    return file.readAll();
}

} // namespace exchange
