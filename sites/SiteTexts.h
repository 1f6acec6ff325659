#pragma once

#include <QString>

// Every text the site commands and their dialogs show, in one place, so that both editions
// show the very same words.
namespace sitetext {

// The Add Site dialog.
inline const QString AddBoxCaption = QStringLiteral("Add Site to Directory");
inline const QString ApostropheText =
    QStringLiteral("The name field can not contain any apostrophes (')");
inline const QString ApostropheTitle = QStringLiteral("Apostrophe");
inline const QString DuplicateText = QStringLiteral("A record already exists with that name");
inline const QString DuplicateTitle = QStringLiteral("Duplicate");
inline const QString PossibleDuplicateText =
    QStringLiteral("A record may already exist with that name, but with difference cases");
inline const QString PossibleDuplicateTitle = QStringLiteral("Possible Duplicate");
// Any other failure of the store while adding (a full disk, a damaged file): its own words.
inline QString addFailed(const QString& reason)
{
    return QStringLiteral("The site could not be added.\n") + reason;
}
inline const QString AddFailedTitle = QStringLiteral("Add Site");

// Delete.
inline const QString DeleteTitle = QStringLiteral("Delete Record ?");
// "Are your sure you want to delete", a line feed, the name, " ?".
inline QString deleteQuestion(const QString& name)
{
    return QStringLiteral("Are your sure you want to delete") + QChar(10) + name +
           QStringLiteral(" ?");
}
inline const QString DeleteFailed = QStringLiteral("The site could not be deleted.");

// The search dialog.
inline const QString SEngineCaption = QStringLiteral("Search Engine");
inline const QString NoCriteriaText =
    QStringLiteral("There must be some criteria to search with !");
inline const QString NoRecordsText = QStringLiteral("There were no records found !");
inline const QString NoRecordsTitle = QStringLiteral("None");

// Open Database and New Database.
inline const QString OpenSitesQuestion =
    QStringLiteral("Do you want to open a database of Internet sites ?");
inline const QString OpenSitesTitle = QStringLiteral("Internet Sites");
// The password database's texts belong to the full edition alone; as constant expressions they
// are built into no program that does not show them (NotPasswordFile below too).
inline constexpr QLatin1String OpenPasswordsQuestion{"Do you want to opan a password database ?"};
inline constexpr QLatin1String OpenPasswordsTitle{"Passwords Database"};
inline const QString FileFilter = QStringLiteral("Sitelode Files (*.MDB)|*.MDB");
inline const QString OpenDialogTitle = QStringLiteral("Select a File to Open");
inline const QString SaveDialogTitle = QStringLiteral("Save New Database As");
inline const QString WrongFileTypeText = QStringLiteral("This is the wrong file type!");
inline const QString ErrorTitle = QStringLiteral("Error");
inline const QString OpenFailedText =
    QStringLiteral("An error occured while opening this database, maybe it is not ");
inline constexpr QLatin1String NotPasswordFile{"a password database file."};
inline const QString NotSitesFile = QStringLiteral("an Internet sites database file.");
// The open-failure message for a file that is not a database of the kind named: NotSitesFile or
// NotPasswordFile.
inline QString openFailure(const QString& notWhat)
{
    return OpenFailedText + notWhat;
}

inline const QString TemplateName = QStringLiteral("blank.mdb");
inline const QString NewDatabaseTitle = QStringLiteral("New Database");
inline QString templateMissing(const QString& path)
{
    return QStringLiteral("The empty database %1 is missing, so no new database was made.")
        .arg(path);
}
inline QString fileInUse(const QString& path)
{
    return QStringLiteral("%1 is the database in use now. Choose another name for the new "
                          "database.")
        .arg(path);
}
inline QString copyFailed(const QString& path, const QString& reason)
{
    return QStringLiteral("The new database %1 could not be written.\n%2").arg(path, reason);
}

} // namespace sitetext
