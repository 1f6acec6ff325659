#pragma once

#include "Sqlite.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <functional>

namespace exchange {

// A site as the table holds it.
struct SiteRecord
{
    store::Value name;
    store::Value address;
    store::Value description;
};

// What of the sites a bookmark file holds.
struct WrittenBookmarks
{
    qint64 written = 0;
    // Sites left out: a link without an address is one browsers drop or refuse.
    qint64 withoutAddress = 0;

    // "1 site without an address was not written." or empty when every site was written.
    QString leftOutLine() const;
};

// Where a writer's bytes go, a piece at a time, in order. It throws (ExchangeError) when they
// cannot go, and the writing stops there.
using ByteSink = std::function<void(QByteArrayView)>;

// Writes the bookmark file browsers write and import, in UTF-8: one list, a DT link per site
// that has an address, with the name as its title, and the description as its DD. Every text
// is escaped. The file is written as the sites come, so a table of any size takes no more
// memory than a piece of the file: the text goes to the sink whenever a piece of it has
// gathered, and the rest at finish.
class BookmarkWriter
{
public:
    explicit BookmarkWriter(ByteSink sink);

    void add(const SiteRecord& site);
    // The end of the list, after the last site; what the file holds.
    WrittenBookmarks finish();

private:
    void send();

    ByteSink m_sink;
    QString m_text;
    QByteArray m_bytes;
    // The pieces end after a whole line, never inside a character.
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    WrittenBookmarks m_written;
};

// Text made safe inside an element or a quoted attribute value.
QString escapeHtml(const QString& text);

} // namespace exchange
