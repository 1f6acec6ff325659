#include "CsvWriter.h"

namespace exchange {

namespace {

bool needsQuotes(const QString& field)
{
    if (field.isEmpty()) {
        return false;
    }
    if (field.front().isSpace() || field.back().isSpace()) {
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
            if (needsQuotes(field)) {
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
