// Any bytes as a CSV file and as a log-in file. Reading never fails on them; a record is marked
// as no text exactly when the file is not UTF-8 (apart from the UTF-16 files its mark names),
// so no byte is ever read in another encoding; whatever was read is written and read back to
// the same fields; and the log-ins of a file, exported and imported again, are the same log-ins
// with nothing more lost.
#include "FuzzCommon.h"

#include "CsvReader.h"
#include "CsvWriter.h"
#include "ExchangeError.h"
#include "LoginCsv.h"

#include <QStringDecoder>

namespace {

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens only when its result is taken.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString recordText(const exchange::CsvRecord& record)
{
    return QStringLiteral("line %1 [%2]").arg(record.line).arg(record.fields.join(u'|'));
}

void checkRecords(const QByteArray& bytes)
{
    const exchange::CsvFile file = exchange::readCsv(bytes);
    if (file.encoding == exchange::CsvFile::Encoding::Utf8) {
        bool anyNotText = false;
        for (const exchange::CsvRecord& r : file.records) {
            anyNotText = anyNotText || r.notText;
        }
        fuzz::require(anyNotText == !isUtf8(bytes),
                      "a record is marked as no text when and only when the file is not UTF-8");
    }
    std::vector<QStringList> fields;
    qint64 lastLine = 0;
    for (const exchange::CsvRecord& r : file.records) {
        fuzz::requireLazily(r.line > lastLine, "records start on later lines",
                            [&r] { return recordText(r); });
        lastLine = r.line;
        fields.push_back(r.fields);
    }
    const exchange::CsvFile back = exchange::readCsv(exchange::writeCsv(fields));
    fuzz::require(back.records.size() == fields.size(), "as many records read back as written");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const exchange::CsvRecord& r = back.records[i];
        fuzz::requireLazily(r.fields == fields[i] && !r.unterminated && !r.notText,
                            "a record written reads back as it was",
                            [&r] { return recordText(r); });
    }
}

QString loginText(const exchange::Login& login)
{
    return QStringLiteral("[%1|%2|%3]").arg(login.site, login.user, login.password);
}

void checkLogins(const QByteArray& bytes)
{
    exchange::LoginFile file;
    try {
        file = exchange::readLoginCsv(bytes);
    } catch (const exchange::ExchangeError&) {
        // Not a log-in file: said so, nothing else.
        return;
    }
    const exchange::LoginFile back = exchange::readLoginCsv(exchange::writeLoginCsv(file.logins));
    fuzz::require(back.skipped.isEmpty(), "an export reads back without a skipped row");
    fuzz::require(back.logins.size() == file.logins.size(), "an export reads back every log-in");
    for (std::size_t i = 0; i < file.logins.size(); ++i) {
        const exchange::Login& a = file.logins[i];
        const exchange::Login& b = back.logins[i];
        fuzz::requireLazily(a.site == b.site && a.user == b.user && a.password == b.password,
                            "an exported log-in reads back as it was",
                            [&a, &b] { return loginText(a) + loginText(b); });
        fuzz::requireLazily(b.notKept.isEmpty(), "an export holds nothing that is not kept",
                            [&b] { return loginText(b) + b.notKept.join(u','); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    checkRecords(bytes);
    checkLogins(bytes);
    return 0;
}
