#include "BookmarkCommandLine.h"

#include "Database.h"
#include "ExchangeError.h"
#include "OwnerOnlyFile.h"
#include "SiteTransfer.h"

#include <QDir>

namespace exchange {

namespace {

void print(std::FILE* to, const QString& line)
{
    std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
    std::fflush(to);
}

} // namespace

QString commandLineSiteFile()
{
    return QDir::current().filePath(QStringLiteral("www.mdb"));
}

int importBookmarksCommand(const QString& file, std::FILE* out, std::FILE* err)
{
    const QString sites = commandLineSiteFile();
    try {
        const BookmarkFile bookmarks = readBookmarks(readFile(file));
        std::unique_ptr<store::Database> database = store::Database::open(sites);
        const ImportReport report = importBookmarks(*database, bookmarks);
        if (!report.notKeptLine().isEmpty()) {
            print(out, report.notKeptLine());
        }
        for (const QString& line : report.skippedLines()) {
            print(err, QStringLiteral("%1: %2").arg(file, line));
        }
        for (const QString& line : report.renamedLines()) {
            print(out, QStringLiteral("%1: %2").arg(file, line));
        }
        print(out, QStringLiteral("Imported %1 bookmarks from %2 into %3; %4 renamed, %5 skipped.")
                       .arg(report.added)
                       .arg(file, sites)
                       .arg(report.renamed.size())
                       .arg(report.skipped.size()));
        return 0;
    } catch (const ExchangeError& e) {
        print(err, QStringLiteral("Import of %1 failed: %2").arg(file, e.text()));
    } catch (const store::StoreError& e) {
        print(err, QStringLiteral("Import of %1 failed: %2: %3").arg(file, sites, e.text()));
    }
    return 1;
}

int exportBookmarksCommand(const QString& file, std::FILE* out, std::FILE* err)
{
    const QString sites = commandLineSiteFile();
    try {
        std::unique_ptr<store::Database> database = store::Database::open(sites);
        const WrittenBookmarks written = exportBookmarks(*database, file);
        print(out, QStringLiteral("Exported %1 sites from %2 to %3.")
                       .arg(written.written)
                       .arg(sites, file));
        if (!written.leftOutLine().isEmpty()) {
            print(out, written.leftOutLine());
        }
        return 0;
    } catch (const ExchangeError& e) {
        print(err, QStringLiteral("Export to %1 failed: %2").arg(file, e.text()));
    } catch (const store::StoreError& e) {
        print(err, QStringLiteral("Export to %1 failed: %2: %3").arg(file, sites, e.text()));
    }
    return 1;
}

} // namespace exchange
