#include "CsvReader.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <string>

namespace exchange {

namespace {

// A field as the file holds it, in the file's code units, before it is decoded.
template <typename Unit> using RawField = std::basic_string<Unit>;

template <typename Unit> void wipe(RawField<Unit>& field)
{
    std::fill(field.begin(), field.end(), Unit(0));
    field.clear();
}

// The text of a UTF-8 field; nothing when its bytes are not UTF-8.
bool decode(const RawField<char>& raw, QString* text)
{
    // The mark at the start of the file is gone by now; one at a field's start is a character.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    *text = utf8.decode(QByteArrayView(raw.data(), qsizetype(raw.size())));
    return !utf8.hasError();
}

bool decode(const RawField<char16_t>& raw, QString* text)
{
    *text = QString(reinterpret_cast<const QChar*>(raw.data()), qsizetype(raw.size()));
    return QStringView(*text).isValidUtf16();
}

// Whether the units of a record, as the file has them, are text: a quote in the middle of a
// character makes a record that is none, even when its fields would decode once it is dropped.
bool isText(const char* units, qsizetype size)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens only when its result is taken.
    QString text = utf8.decode(QByteArrayView(units, size));
    text.fill(QChar(0));
    return !utf8.hasError();
}

bool isText(const char16_t* units, qsizetype size)
{
    return QStringView(units, size).isValidUtf16();
}

template <typename Unit> void addField(CsvRecord& record, RawField<Unit>& raw)
{
    QString text;
    if (!decode(raw, &text)) {
        text.fill(QChar(0));
        text.clear();
        record.notText = true;
    }
    record.fields << text;
    wipe(raw);
}

// The splitting itself, over the code units of either encoding: every character that shapes a
// CSV file is ASCII, and no unit of a longer character is ever equal to one of those.
template <typename Unit> std::vector<CsvRecord> split(const Unit* text, qsizetype size)
{
    std::vector<CsvRecord> records;
    qsizetype i = 0;
    qint64 line = 1;
    while (i < size) {
        CsvRecord record;
        record.line = line;
        const qsizetype begin = i;
        RawField<Unit> field;
        bool endOfRecord = false;
        bool anything = false;
        while (!endOfRecord && i < size) {
            const Unit c = text[i];
            if (c == '"' && field.empty()) {
                // A quoted field: up to the quote that is not doubled.
                anything = true;
                ++i;
                bool closed = false;
                while (i < size) {
                    const Unit q = text[i];
                    if (q == '"') {
                        if (i + 1 < size && text[i + 1] == '"') {
                            field += Unit('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (q == '\n' || (q == '\r' && (i + 1 >= size || text[i + 1] != '\n'))) {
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
            if (c == ',') {
                anything = true;
                addField(record, field);
                ++i;
                continue;
            }
            if (c == '\r' || c == '\n') {
                i += (c == '\r' && i + 1 < size && text[i + 1] == '\n') ? 2 : 1;
                ++line;
                endOfRecord = true;
                continue;
            }
            anything = true;
            field += c;
            ++i;
        }
        if (anything) {
            addField(record, field);
            record.notText = record.notText || !isText(text + begin, i - begin);
            records.push_back(std::move(record));
        }
    }
    return records;
}

// The code units of UTF-16 bytes in the byte order of their mark (which is left out).
std::u16string utf16Units(const QByteArray& bytes, bool littleEndian)
{
    std::u16string units(std::size_t((bytes.size() - 2) / 2), u'\0');
    const char* data = bytes.constData() + 2;
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = littleEndian ? qFromLittleEndian<char16_t>(data + 2 * i)
                                : qFromBigEndian<char16_t>(data + 2 * i);
    }
    // A byte left over is half a unit: a lone low surrogate in its place makes the record it
    // ends no text, as it is.
    if (bytes.size() % 2 != 0) {
        units += char16_t(0xDC00);
    }
    return units;
}

} // namespace

CsvFile readCsv(const QByteArray& bytes)
{
    CsvFile file;
    const bool littleEndian = bytes.startsWith("\xff\xfe");
    if (littleEndian || bytes.startsWith("\xfe\xff")) {
        file.encoding = CsvFile::Encoding::Utf16;
        std::u16string units = utf16Units(bytes, littleEndian);
        file.records = split(units.data(), qsizetype(units.size()));
        // The units held the passwords in the clear.
        wipe(units);
        return file;
    }
    const qsizetype start = bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
    file.records = split(bytes.constData() + start, bytes.size() - start);
    return file;
}

} // namespace exchange
