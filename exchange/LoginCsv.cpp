#include "LoginCsv.h"

#include "CsvReader.h"
#include "CsvWriter.h"
#include "ExchangeError.h"

#include <QRegularExpression>
#include <QUrl>
#include <array>

namespace exchange {

namespace {

enum Column { Url, User, Password, Title, Notes, Group, ColumnCount };
// The columns a row must have to be read; the others may be left off at its end.
constexpr std::array<Column, 4> NeededColumns = {Url, User, Password, Title};

// The header names each tool gives the columns, compared ignoring letter case and white
// space at either end.
const std::array<QStringList, ColumnCount> HeaderNames = {
    QStringList{QStringLiteral("url"), QStringLiteral("login_uri"), QStringLiteral("uri"),
                QStringLiteral("web site"), QStringLiteral("website"),
                QStringLiteral("origin_url")},
    QStringList{QStringLiteral("username"), QStringLiteral("login_username"),
                QStringLiteral("user name"), QStringLiteral("login name"), QStringLiteral("login"),
                QStringLiteral("user"), QStringLiteral("username_value")},
    QStringList{QStringLiteral("password"), QStringLiteral("login_password"),
                QStringLiteral("password_value")},
    QStringList{QStringLiteral("title"), QStringLiteral("name"), QStringLiteral("account")},
    QStringList{QStringLiteral("notes"), QStringLiteral("note"), QStringLiteral("comments"),
                QStringLiteral("comment"), QStringLiteral("extra")},
    QStringList{QStringLiteral("group"), QStringLiteral("folder"), QStringLiteral("grouping")},
};

// What the password table does not store, in the report's words.
const QString Titles = QStringLiteral("titles");
const QString NotesKind = QStringLiteral("notes");
const QString Groups = QStringLiteral("groups");

std::array<int, ColumnCount> findColumns(const QStringList& header)
{
    std::array<int, ColumnCount> found;
    found.fill(-1);
    for (int c = 0; c < ColumnCount; ++c) {
        for (qsizetype i = 0; i < header.size() && found[c] < 0; ++i) {
            if (HeaderNames[c].contains(header[i].trimmed(), Qt::CaseInsensitive)) {
                found[c] = int(i);
            }
        }
    }
    return found;
}

QString field(const QStringList& fields, int column)
{
    return column >= 0 && column < fields.size() ? fields[column] : QString();
}

// Whether a site is an address a browser can be given rather than a name ("My Bank").
bool isAddress(const QString& site)
{
    // A scheme and anything after it ("https://...", "android://...", "localhost:3000"), or a
    // host with a dot and what may follow it ("example.com/login", "192.168.1.1:8080").
    static const QRegularExpression address(QStringLiteral(
        "^(?:[A-Za-z][A-Za-z0-9+.-]*:\\S+|[^\\s/:@?#.]+(?:\\.[^\\s/:@?#.]+)+(?:[:/?#]\\S*)?)$"));
    return address.match(site.trimmed()).hasMatch();
}

// The host of an address, in the letters it was written in as well as in its ASCII form
// (Qt gives the ASCII form of most international names); empty when it has none.
QStringList hostsOf(const QString& address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        // "example.com/login", as some tools write addresses.
        url = QUrl(QStringLiteral("https://") + address.trimmed(), QUrl::StrictMode);
    }
    if (!url.isValid() || url.host().isEmpty()) {
        return {};
    }
    const QString ace = url.host(QUrl::EncodeUnicode);
    return {ace, QUrl::fromAce(ace.toLatin1(), QUrl::IgnoreIDNWhitelist)};
}

// Whether a row's title only repeats the site its log-in is kept under: the address itself,
// or its host with or without "www.", as browsers name their log-ins.
bool repeatsSite(const QString& title, const QString& site)
{
    if (title.compare(site, Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QString www = QStringLiteral("www.");
    for (const QString& host : hostsOf(site)) {
        if (title.compare(host, Qt::CaseInsensitive) == 0 ||
            (host.startsWith(www, Qt::CaseInsensitive) &&
             title.compare(host.mid(www.size()), Qt::CaseInsensitive) == 0)) {
            return true;
        }
    }
    return false;
}

// What of a row its log-in does not keep: a title that is not its site, notes and a group.
QStringList notKeptOf(const QString& title, const QString& site, const QString& notes,
                      const QString& group)
{
    QStringList kinds;
    if (!title.isEmpty() && !repeatsSite(title, site)) {
        kinds << Titles;
    }
    if (!notes.trimmed().isEmpty()) {
        kinds << NotesKind;
    }
    if (!group.trimmed().isEmpty()) {
        kinds << Groups;
    }
    return kinds;
}

} // namespace

Login::Login(qint64 line, QString site, QString user, QString password)
    : line(line), site(std::move(site)), user(std::move(user)), password(std::move(password))
{
}

Login::~Login()
{
    wipe(password);
}

void wipe(QString& text)
{
    // Only this copy can be reached; a shared one is left to its other owner.
    if (!text.isEmpty() && !text.isDetached()) {
        text.clear();
        return;
    }
    text.fill(QChar(0));
    text.clear();
}

LoginFile readLoginCsv(const QByteArray& bytes)
{
    CsvFile csv = readCsv(bytes);
    std::vector<CsvRecord>& records = csv.records;
    if (records.empty()) {
        throw ExchangeError(QStringLiteral("The file is empty."));
    }
    const QStringList& header = records.front().fields;
    const std::array<int, ColumnCount> columns = findColumns(header);
    if (columns[Password] < 0 || (columns[Url] < 0 && columns[Title] < 0)) {
        throw ExchangeError(QStringLiteral(
            "The first line of the file does not name the columns of a password file "
            "(url, username and password, or Title, Username, Password and URL)."));
    }
    int needed = 0;
    for (Column c : NeededColumns) {
        needed = std::max(needed, columns[c] + 1);
    }

    LoginFile file;
    file.logins.reserve(records.size());
    for (std::size_t r = 1; r < records.size(); ++r) {
        CsvRecord& record = records[r];
        const QString title = field(record.fields, columns[Title]).trimmed();
        // The address as given: a browser that reads it back attaches the password to the
        // origin it names, scheme and port and all. White space around it is no part of it.
        const QString url = field(record.fields, columns[Url]).trimmed();
        const QString shown = !url.isEmpty() ? url : title;
        if (record.notText) {
            file.skipped.append(
                {record.line, !shown.isEmpty() ? shown : field(record.fields, columns[User]),
                 csv.encoding == CsvFile::Encoding::Utf16 ? reason::NotUtf16 : reason::NotUtf8});
        } else if (record.unterminated) {
            file.skipped.append({record.line, shown, reason::Unterminated});
        } else if (record.fields.size() < needed) {
            file.skipped.append({record.line, shown, reason::TooFewFields});
        } else if (url.isEmpty() && title.isEmpty()) {
            file.skipped.append({record.line, field(record.fields, columns[User]), reason::NoSite});
        } else {
            const QString site = url.isEmpty() ? title : url;
            Login& login =
                file.logins.emplace_back(record.line, site, field(record.fields, columns[User]),
                                         field(record.fields, columns[Password]));
            login.notKept = notKeptOf(title, site, field(record.fields, columns[Notes]),
                                      field(record.fields, columns[Group]));
        }
        for (QString& f : record.fields) {
            wipe(f);
        }
    }
    return file;
}

QByteArray writeLoginCsv(const std::vector<Login>& logins)
{
    std::vector<QStringList> records;
    records.reserve(logins.size() + 1);
    records.push_back({QStringLiteral("name"), QStringLiteral("url"), QStringLiteral("username"),
                       QStringLiteral("password")});
    for (const Login& login : logins) {
        records.push_back({login.site, isAddress(login.site) ? login.site : QString(), login.user,
                           login.password});
    }
    QByteArray bytes = writeCsv(records);
    for (QStringList& record : records) {
        for (QString& f : record) {
            wipe(f);
        }
    }
    return bytes;
}

} // namespace exchange
