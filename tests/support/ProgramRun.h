#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One of the programs run as a script runs it: in a folder, with no display and no controlling
// terminal, standard input given and closed.
struct ProgramRun
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;

    static ProgramRun run(const QString& program, const QStringList& arguments, const QString& dir,
                          const QByteArray& input = {});
};
