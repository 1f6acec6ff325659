#include "OwnerOnlyFile.h"

#include "ExchangeError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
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

void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw ExchangeError(
            QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
    }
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
