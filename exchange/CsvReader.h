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
    // The record's bytes are no text in the file's encoding: it is not what its writer meant,
    // and a field of it that does not decode is read as empty.
    bool notText = false;
};

// The records of a CSV file and the encoding its bytes were read in.
struct CsvFile
{
    enum class Encoding { Utf8, Utf16 };
    Encoding encoding = Encoding::Utf8;
    std::vector<CsvRecord> records;
};

// Splits a CSV file into records as RFC 4180 has it: fields separated by commas, records by
// CRLF (or a lone LF or CR), a field in double quotes may hold commas, line breaks and doubled
// quotes. Empty lines give no record. The bytes are UTF-8, with or without a byte-order mark, or
// UTF-16 of either byte order after its mark. Each record is decoded on its own, so that a stray
// byte marks only its own record: nothing is ever read in another encoding than the file's.
CsvFile readCsv(const QByteArray& bytes);

} // namespace exchange
