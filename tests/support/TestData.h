#pragma once

#include "Sqlite.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

// A temporary data folder with database files made for one test, and SQL looks at what they
// hold afterwards.
class TestData
{
public:
    struct Site
    {
        store::Value name;
        store::Value address;
        store::Value description;
    };

    TestData();
    QString path(const QString& file) const;
    const QString& dir() const { return m_dirPath; }

    // A database file with both tables, holding these sites (and no passwords).
    QString makeSites(const QString& file, const QVector<Site>& sites);
    // The names of the sites of a file, in natural order.
    QStringList storedNames(const QString& file) const;
    QVector<Site> storedSites(const QString& file) const;
    // Runs one statement on a file (for setting up odd files).
    void exec(const QString& file, const QString& sql) const;
    // One text value a query gives (first row, first column).
    store::Value queryValue(const QString& file, const QString& sql) const;

    // Names as sites with an address and a description made from the name.
    static QVector<Site> sitesNamed(const QStringList& names);

private:
    QTemporaryDir m_dir;
    QString m_dirPath;
};
