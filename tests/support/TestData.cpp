#include "TestData.h"

#include "Schema.h"

#include <QDir>

TestData::TestData() : m_dirPath(m_dir.path()) {}

QString TestData::path(const QString& file) const
{
    return QDir(m_dirPath).filePath(file);
}

QString TestData::makeSites(const QString& file, const QVector<Site>& sites)
{
    const QString p = path(file);
    store::schema::createDatabase(p);
    store::Connection db = store::Connection::open(p);
    db.exec("BEGIN");
    store::Statement st = db.prepare(
        QStringLiteral("INSERT INTO WWW(Name, Address, Description) VALUES(?1, ?2, ?3)"));
    for (const Site& s : sites) {
        st.bind(1, s.name).bind(2, s.address).bind(3, s.description);
        (void)st.step();
        st.reset();
    }
    db.exec("COMMIT");
    return p;
}

QStringList TestData::storedNames(const QString& file) const
{
    QStringList names;
    for (const Site& s : storedSites(file)) {
        names << s.name.value_or(QStringLiteral("<null>"));
    }
    return names;
}

QVector<TestData::Site> TestData::storedSites(const QString& file) const
{
    store::Connection db = store::Connection::open(path(file));
    store::Statement st =
        db.prepare(QStringLiteral("SELECT Name, Address, Description FROM WWW ORDER BY rowid"));
    QVector<Site> sites;
    while (st.step()) {
        sites.append({st.text(0), st.text(1), st.text(2)});
    }
    return sites;
}

void TestData::exec(const QString& file, const QString& sql) const
{
    store::Connection db = store::Connection::open(path(file), true);
    db.exec(sql.toUtf8().constData());
}

store::Value TestData::queryValue(const QString& file, const QString& sql) const
{
    store::Connection db = store::Connection::open(path(file));
    store::Statement st = db.prepare(sql);
    return st.step() ? st.text(0) : store::Value();
}

QVector<TestData::Site> TestData::sitesNamed(const QStringList& names)
{
    QVector<Site> sites;
    for (const QString& n : names) {
        sites.append({n, QStringLiteral("https://%1.example.org/").arg(n.toLower()),
                      QStringLiteral("The %1 site").arg(n)});
    }
    return sites;
}
