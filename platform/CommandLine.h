#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

class QTextStream;

namespace platform {

// A program's command line: -h/--help and -v/--version, the options Qt takes for itself (such
// as -platform or -style, which the application object reads later), and the options the
// program adds. It is read before the application object exists, so --help and --version
// work without a display.
class CommandLine
{
public:
    // program: the command the user types, shown in the usage line and by --version.
    CommandLine(const QString& program, const QString& description);

    // An option of the program; add them before parse(). Arguments that are no option are
    // refused unless the program declares one.
    void addOption(const QCommandLineOption& option);
    void addPositionalArgument(const QString& name, const QString& description,
                               const QString& syntax = QString());

    // Reads the arguments, the program's path first. Returns nothing when the program is to
    // go on; otherwise the status to exit with: 0 after --help or --version (written to out),
    // 2 after a command line it cannot read (the reason and the usage written to err).
    std::optional<int> parse(const QStringList& arguments, QTextStream& out, QTextStream& err);
    // The same on the process's own arguments and standard output and error.
    std::optional<int> parse(int argc, char** argv);

    bool isSet(const QString& name) const { return m_parser.isSet(name); }
    QString value(const QString& name) const { return m_parser.value(name); }
    QStringList positionalArguments() const { return m_parser.positionalArguments(); }
    QString helpText() const;

    // The version the build was made with.
    static QString version();

private:
    QString m_program;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    bool m_takesArguments = false;
};

} // namespace platform
