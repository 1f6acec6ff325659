#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Shared by the fuzz targets: a scratch folder for the process, and a check that stops the run
// with a message, so that a broken rule counts as a crash and the input is kept.
namespace fuzz {

inline QString scratchPath(const QString& file)
{
    static QTemporaryDir dir;
    return QDir(dir.path()).filePath(file);
}

inline void require(bool ok, const char* what, const QString& detail = QString())
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.toUtf8().constData());
        std::abort();
    }
}

// As require, with a detail that is made only when the rule is broken: naming what was checked
// can cost more than the check.
template <typename Detail> void requireLazily(bool ok, const char* what, const Detail& detail)
{
    if (!ok) {
        require(false, what, detail());
    }
}

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
