#include "CsvReader.h"

#include <QStringDecoder>

namespace exchange {

QString decodeCsv(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        return QString::fromLatin1(bytes);
    }
    // The decoder keeps a byte-order mark as a character.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}

std::vector<CsvRecord> readCsv(const QString& text)
{
    std::vector<CsvRecord> records;
    const qsizetype size = text.size();
    qsizetype i = 0;
    qint64 line = 1;
    while (i < size) {
        CsvRecord record;
        record.line = line;
        QString field;
        bool endOfRecord = false;
        bool anything = false;
        while (!endOfRecord) {
            if (i >= size) {
                break;
            }
            const QChar c = text[i];
            if (c == u'"' && field.isEmpty()) {
                // A quoted field: up to the quote that is not doubled.
                anything = true;
                ++i;
                bool closed = false;
                while (i < size) {
                    const QChar q = text[i];
                    if (q == u'"') {
                        if (i + 1 < size && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (q == u'\n' || (q == u'\r' && (i + 1 >= size || text[i + 1] != u'\n'))) {
                        ++line;
                    }
                    field += q;
                    ++i;
                }
                if (!closed) {
                    record.unterminated = true;
                }
                // What follows the closing quote up to the separator belongs to the field, as
                // the lenient readers of browsers take it.
                continue;
            }
            if (c == u',') {
                anything = true;
                record.fields << field;
                field.clear();
                ++i;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                i += (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ? 2 : 1;
                ++line;
                endOfRecord = true;
                continue;
            }
            anything = true;
            field += c;
            ++i;
        }
        if (anything) {
            record.fields << field;
            records.push_back(std::move(record));
        }
    }
    return records;
}

} // namespace exchange
