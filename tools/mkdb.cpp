// Makes the program's data files: an empty database (both tables), or the starter site
// database with a handful of well-known sites.
//   mkdb empty FILE
//   mkdb starter FILE
// An existing file is left as it is, so that a rebuild never replaces what a user stored.
#include "Schema.h"
#include "Sqlite.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

struct StarterSite
{
    const char* name;
    const char* address;
    const char* description;
};

const StarterSite Starters[] = {
    {"Wikipedia", "https://www.wikipedia.org/", "The free encyclopedia that anyone can edit."},
    {"Debian", "https://www.debian.org/", "The universal operating system, made by volunteers."},
    {"Qt Documentation", "https://doc.qt.io/",
     "Reference and guides for the Qt application framework."},
    {"SQLite", "https://www.sqlite.org/", "The small, fast, self-contained SQL database engine."},
    {"OpenStreetMap", "https://www.openstreetmap.org/",
     "The free map of the world, drawn by its users."},
    {"Internet Archive", "https://archive.org/", "A library of web pages, books, music and films."},
    {"Project Gutenberg", "https://www.gutenberg.org/",
     "Free e-books of the world's great literature."},
    {"W3C", "https://www.w3.org/", "The consortium that makes the standards of the Web."},
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != "empty" && args[1] != "starter")) {
        std::fprintf(stderr, "usage: mkdb empty|starter FILE\n");
        return 2;
    }
    const QString path = args[2];
    try {
        if (QFile::exists(path)) {
            return 0;
        }
        store::schema::createDatabase(path);
        if (args[1] == "starter") {
            store::Connection db = store::Connection::open(path);
            db.exec("BEGIN");
            store::Statement st = db.prepare(
                QStringLiteral("INSERT INTO WWW(Name, Address, Description) VALUES(?1, ?2, ?3)"));
            for (const StarterSite& s : Starters) {
                st.bind(1, QString::fromUtf8(s.name))
                    .bind(2, QString::fromUtf8(s.address))
                    .bind(3, QString::fromUtf8(s.description));
                (void)st.step();
                st.reset();
            }
            db.exec("COMMIT");
        }
    } catch (const store::StoreError& e) {
        std::fprintf(stderr, "mkdb: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
