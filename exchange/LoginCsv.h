#pragma once

#include "ImportReport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace exchange {

// A log-in as the password table holds it, in the clear: only ever in memory, wiped when it
// goes.
struct Login
{
    qint64 line = 0;
    QString site;
    QString user;
    QString password;
    // What the file's record held that the password table does not store ("titles", "notes",
    // "groups"), in the words of ImportReport::countNotKept.
    QStringList notKept;

    Login() = default;
    Login(qint64 line, QString site, QString user, QString password);
    Login(Login&& other) noexcept = default;
    Login& operator=(Login&& other) noexcept = default;
    Login(const Login&) = delete;
    Login& operator=(const Login&) = delete;
    ~Login();
};

// The log-ins of a password CSV file and the rows that could not be read.
struct LoginFile
{
    std::vector<Login> logins;
    QVector<Skipped> skipped;
};

// Reads the CSV files that browsers and password managers export. The first line names the
// columns, in any order and letter case, among others that are ignored:
//   browsers:          url, username, password (and name, note or notes, ...)
//   password managers: Group, Title, Username, Password, URL, Notes (and others)
// and the other spellings these tools use (login_uri, login_username, login_password,
// "Web Site", "Login Name", Account). The site is the address as given, or the title when the
// row has none. A row's notes, its group and a title that is not its site are not kept: each
// log-in lists which it had. Throws ExchangeError when the first line names no password column,
// or no URL nor title column.
LoginFile readLoginCsv(const QByteArray& bytes);

// The browsers' format: "name,url,username,password". The name is the site; the url is the
// site as it is when it is an address, and empty when it is only a name ("My Bank"). The bytes
// hold the passwords in the clear.
QByteArray writeLoginCsv(const std::vector<Login>& logins);

// Overwrites the characters of a text that held a secret.
void wipe(QString& text);

} // namespace exchange
