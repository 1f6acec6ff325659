#include "CommandLine.h"

#include <QTextStream>
#include <cstdio>

namespace platform {

namespace {

// What QApplication reads from the command line itself; the parser lets them through unseen.
QList<QCommandLineOption> qtOptions()
{
    QList<QCommandLineOption> options;
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
                             "geometry", "style", "stylesheet", "session", "qmljsdebugger"}) {
        options << QCommandLineOption(QString::fromLatin1(name), QString(),
                                      QStringLiteral("value"));
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        options << QCommandLineOption(QString::fromLatin1(name));
    }
    for (QCommandLineOption& option : options) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
    }
    return options;
}

} // namespace

CommandLine::CommandLine(const QString& program, const QString& description)
    : m_program(program), m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                 QStringLiteral("Show this help and exit.")),
      m_version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the version and exit."))
{
    m_parser.setApplicationDescription(description);
    // Qt's own options are single words after one dash (-platform, -style).
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOptions(qtOptions());
}

void CommandLine::addOption(const QCommandLineOption& option)
{
    m_parser.addOption(option);
}

void CommandLine::addPositionalArgument(const QString& name, const QString& description,
                                        const QString& syntax)
{
    m_parser.addPositionalArgument(name, description, syntax);
    m_takesArguments = true;
}

QString CommandLine::version()
{
    return QStringLiteral(DROVEMARK_VERSION);
}

QString CommandLine::helpText() const
{
    // Without an application object the parser cannot know the program's name.
    QString text = m_parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), m_program);
    return text;
}

std::optional<int> CommandLine::parse(const QStringList& arguments, QTextStream& out,
                                      QTextStream& err)
{
    QString error;
    if (!m_parser.parse(arguments)) {
        error = m_parser.errorText();
    } else if (!m_takesArguments && !m_parser.positionalArguments().isEmpty()) {
        // A file name given to a program that takes none would be quietly dropped.
        error =
            QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().first());
    }
    if (!error.isEmpty()) {
        err << m_program << ": " << error << "\n\n" << helpText();
        err.flush();
        return 2;
    }
    if (m_parser.isSet(m_help)) {
        out << helpText();
        out.flush();
        return 0;
    }
    if (m_parser.isSet(m_version)) {
        out << m_program << ' ' << version() << '\n';
        out.flush();
        return 0;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::parse(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    return parse(arguments, out, err);
}

} // namespace platform
