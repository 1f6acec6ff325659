#include "ExchangeMeasures.h"

#include "BookmarkCommandLine.h"
#include "Clock.h"
#include "LoginCommandLine.h"
#include "OwnerOnlyFile.h"
#include "Schema.h"
#include "Vault.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

constexpr qint64 Bookmarks = 100000;
constexpr qint64 NestedFolders = 3000;
constexpr qint64 Logins = 10000;
const QString Master = QStringLiteral("bench master password");

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

struct FileClose
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

File devNull()
{
    File f(std::fopen("/dev/null", "w"));
    if (!f) {
        fail(QStringLiteral("cannot open /dev/null"));
    }
    return f;
}

void printTimes(const char* name, qint64 n, const std::vector<double>& samples)
{
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    std::printf("%s N=%lld ms=%.4f min=%.4f max=%.4f runs=%zu\n", name, static_cast<long long>(n),
                median(samples), *low, *high, samples.size());
    std::fflush(stdout);
}

// A bookmark file as browsers export it: folders of a thousand links, each with a description.
QByteArray bookmarkFile()
{
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                      "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n"
                      "<H1>Bookmarks</H1>\n<DL><p>\n";
    for (qint64 i = 0; i < Bookmarks; ++i) {
        if (i % 1000 == 0) {
            if (i > 0) {
                html += "    </DL><p>\n";
            }
            html += QStringLiteral("    <DT><H3 ADD_DATE=\"1700000000\">Folder %1</H3>\n    "
                                   "<DL><p>\n")
                        .arg(i / 1000)
                        .toUtf8();
        }
        html += QStringLiteral("        <DT><A HREF=\"https://site%1.example.com/page?id=%1&amp;"
                               "x=y\" ADD_DATE=\"1700000000\">Site &amp; page %1</A>\n"
                               "        <DD>The description of site %1\n")
                    .arg(i)
                    .toUtf8();
    }
    html += "    </DL><p>\n</DL><p>\n";
    return html;
}

// Folders each named F, each inside the one before and holding one link titled X: every link
// has the same title, and only all of their folders tell them apart.
QByteArray nestedFile()
{
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                      "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n"
                      "<H1>Bookmarks</H1>\n<DL><p>\n";
    for (qint64 i = 0; i < NestedFolders; ++i) {
        html +=
            QStringLiteral("<DT><H3>F</H3>\n<DL><p>\n<DT><A HREF=\"https://x.example/%1\">X</A>\n")
                .arg(i)
                .toUtf8();
    }
    for (qint64 i = 0; i <= NestedFolders; ++i) {
        html += "</DL><p>\n";
    }
    return html;
}

QByteArray loginFile()
{
    QByteArray csv = "name,url,username,password,note\n";
    for (qint64 i = 0; i < Logins; ++i) {
        csv += QStringLiteral("site%1,https://site%1.example.com/login,user%1,\"p,w%1\"\"x\",\n")
                   .arg(i)
                   .toUtf8();
    }
    return csv;
}

// Runs one step in a fresh folder set up by prepare (untimed), timing the step alone.
std::vector<double> runs(const Options& options, const QString& root,
                         const std::function<void(const QDir&)>& prepare,
                         const std::function<int()>& step)
{
    std::vector<double> samples;
    for (int i = 0; i < options.warmups + options.runs; ++i) {
        QDir dir(root + QStringLiteral("/run"));
        dir.removeRecursively();
        QDir().mkpath(dir.path());
        prepare(dir);
        if (!QDir::setCurrent(dir.path())) {
            fail(QStringLiteral("cannot work in %1").arg(dir.path()));
        }
        const Stopwatch clock;
        const int status = step();
        const double ms = clock.ms();
        if (status != 0) {
            fail(QStringLiteral("the command failed in %1").arg(dir.path()));
        }
        if (i >= options.warmups) {
            samples.push_back(ms);
        }
    }
    return samples;
}

} // namespace

void measureExchange(const Options& options)
{
    const QString root = QDir(options.dir).filePath(QStringLiteral("exchange"));
    QDir().mkpath(root);
    const QString html = root + QStringLiteral("/bookmarks.html");
    const QString csv = root + QStringLiteral("/logins.csv");
    const QString nested = root + QStringLiteral("/nested.html");
    exchange::writeFile(html, bookmarkFile());
    exchange::writeFile(nested, nestedFile());
    exchange::writeFile(csv, loginFile());
    File quiet = devNull();

    // The imported site file, kept for the export.
    const QString sites = root + QStringLiteral("/imported.mdb");
    const std::vector<double> imports = runs(
        options, root,
        [](const QDir& dir) { store::schema::createDatabase(dir.filePath(QStringLiteral("www.mdb"))); },
        [&] { return exchange::importBookmarksCommand(html, quiet.get(), quiet.get()); });
    QFile::remove(sites);
    QFile::copy(root + QStringLiteral("/run/www.mdb"), sites);
    printTimes("import_bookmarks", Bookmarks, imports);
    printTimes("export_bookmarks", Bookmarks,
               runs(
                   options, root,
                   [&sites](const QDir& dir) {
                       QFile::copy(sites, dir.filePath(QStringLiteral("www.mdb")));
                   },
                   [&] {
                       return exchange::exportBookmarksCommand(
                           QStringLiteral("out.html"), quiet.get(), quiet.get());
                   }));
    printTimes(
        "import_nested", NestedFolders,
        runs(
            options, root,
            [](const QDir& dir) {
                store::schema::createDatabase(dir.filePath(QStringLiteral("www.mdb")));
            },
            [&] { return exchange::importBookmarksCommand(nested, quiet.get(), quiet.get()); }));

    // A password file as the program makes it: both tables and a vault of the usual cost.
    const QString empty = root + QStringLiteral("/empty-pass.mdb");
    if (!QFile::exists(empty)) {
        store::schema::createDatabase(empty);
        store::Connection db = store::Connection::open(empty);
        (void)passwords::Vault::create(db, passwords::SecureBytes::fromUtf8(Master));
    }
    const QByteArray masterLine = (Master + u'\n').toUtf8();
    auto withPassword = [&masterLine](const std::function<int(std::FILE*)>& command) {
        File in(fmemopen(const_cast<char*>(masterLine.constData()), std::size_t(masterLine.size()),
                         "r"));
        return command(in.get());
    };
    const QString logins = root + QStringLiteral("/imported-pass.mdb");
    const std::vector<double> loginImports = runs(
        options, root,
        [&empty](const QDir& dir) { QFile::copy(empty, dir.filePath(QStringLiteral("pass.mdb"))); },
        [&] {
            return withPassword([&](std::FILE* in) {
                return passwords::importLoginsCommand(csv, {true, false}, in, quiet.get(),
                                                      quiet.get());
            });
        });
    QFile::remove(logins);
    QFile::copy(root + QStringLiteral("/run/pass.mdb"), logins);
    printTimes("import_logins", Logins, loginImports);
    printTimes("export_logins", Logins,
               runs(
                   options, root,
                   [&logins](const QDir& dir) {
                       QFile::copy(logins, dir.filePath(QStringLiteral("pass.mdb")));
                   },
                   [&] {
                       return withPassword([&](std::FILE* in) {
                           return passwords::exportLoginsCommand(QStringLiteral("out.csv"),
                                                                 {true, true}, in, quiet.get(),
                                                                 quiet.get());
                       });
                   }));
    QDir(root + QStringLiteral("/run")).removeRecursively();
}

} // namespace bench
