#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace exchange {

// One record of a CSV file: its fields and the line it starts on (from 1).
struct CsvRecord
{
    qint64 line = 0;
    QStringList fields;
    // The file ended inside a quoted field: the record is not what its writer meant.
    bool unterminated = false;
};

// The text of a CSV file: UTF-8 with or without a byte-order mark; bytes that are not UTF-8
// are read as Latin-1, as older tools write them.
QString decodeCsv(const QByteArray& bytes);

// Splits CSV text into records as RFC 4180 has it: fields separated by commas, records by
// CRLF (or a lone LF or CR), a field in double quotes may hold commas, line breaks and
// doubled quotes. Empty lines give no record.
std::vector<CsvRecord> readCsv(const QString& text);

} // namespace exchange
