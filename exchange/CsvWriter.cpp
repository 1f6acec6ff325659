#include "CsvWriter.h"

namespace exchange {

namespace {

bool needsQuotes(const QString& field, bool alone)
{
    if (field.isEmpty()) {
        // A record of one empty field would be an empty line, which readers skip.
        return alone;
    }
    // A mark at the start of the file would be taken for the byte-order mark and dropped.
    if (field.front().isSpace() || field.back().isSpace() || field.front() == QChar(0xFEFF)) {
        return true;
    }
    for (const QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            return true;
        }
    }
    return false;
}

} // namespace

QByteArray writeCsv(const std::vector<QStringList>& records)
{
    QString out;
    for (const QStringList& record : records) {
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0) {
                out += u',';
            }
            const QString& field = record[i];
            if (needsQuotes(field, record.size() == 1)) {
                out += u'"';
                out += QString(field).replace(u'"', QLatin1String("\"\""));
                out += u'"';
            } else {
                out += field;
            }
        }
        out += QLatin1String("\r\n");
    }
    QByteArray bytes = out.toUtf8();
    // The text held the passwords in the clear.
    out.fill(QChar(0));
    return bytes;
}

} // namespace exchange
