#pragma once

#include <QString>

namespace bench {

// The master password of the benchmark's password file.
inline const QString MasterPassword = QStringLiteral("bench master password");

// Makes www.mdb with n sites and pass.mdb in dir, unless the folder already holds the files of
// this size made by this version of the generator. Site i (from 0) has a unique name, an
// address that looks like a real one and a description of 200 to 400 characters, the same on
// every run. pass.mdb holds a few log-ins sealed under a vault made with the least key
// derivation cost, so that opening it does not dominate start-up.
void makeSiteFiles(const QString& dir, qint64 n);
// Makes pass.mdb in dir as makeSiteFiles does, but sealed with the cost new files get, unless
// it is there.
void makeModeratePasswords(const QString& dir);

// The name of site i, as makeSiteFiles stores it.
QString siteName(qint64 i);

} // namespace bench
