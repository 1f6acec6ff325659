#pragma once

#include "FakeDesktop.h"
#include "MainWindow.h"
#include "PasswordsTab.h"
#include "ScriptedPrompt.h"
#include "TestData.h"

#include <QDir>
#include <QLineEdit>
#include <QObject>
#include <QTest>
#include <memory>

// What the tests of the full edition on real password files start from: a data folder of their
// own made current, holding www.mdb with the site Alpha, the scripted desktop, and main windows
// whose Passwords tab asks a scripted prompt for its master passwords. A test's init() and
// cleanup() call setUp() and tearDown().
class StartedMainTest : public QObject
{
protected:
    // The answer that stands for Cancel in the master passwords queued.
    static inline const QString Cancel = QStringLiteral("<cancel>");

    void setUp()
    {
        m_data = std::make_unique<TestData>();
        m_desktop = std::make_unique<FakeDesktop>();
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(m_data->dir());
        m_data->makeSites("www.mdb", TestData::sitesNamed({"Alpha"}));
    }

    void tearDown()
    {
        // Everything is put back before the checks, so that a failure here is this test's alone.
        const bool unexpected = !m_desktop->unexpected.isEmpty();
        const bool unasked = m_prompt && !m_prompt->allAnswered();
        m_main.reset();
        m_prompt = nullptr;
        QDir::setCurrent(m_oldDir);
        QVERIFY2(!unexpected, "a prompt nobody expected was shown");
        QVERIFY2(!unasked, "a queued master password was never asked for");
    }

    // Queues master passwords on the prompt of the last window made.
    void queueAnswers(const QStringList& answers)
    {
        for (const QString& a : answers) {
            m_prompt->queue(a == Cancel ? std::nullopt : std::optional<QString>(a));
        }
    }

    // A main window over www.mdb and pass.mdb of the data folder, with these answers queued.
    std::unique_ptr<MainWindow> makeMain(const QStringList& answers)
    {
        m_prompt = new ScriptedPrompt;
        queueAnswers(answers);
        return std::make_unique<MainWindow>(
            *m_desktop,
            std::make_unique<PasswordsTab>(*m_desktop, std::unique_ptr<ScriptedPrompt>(m_prompt),
                                           nullptr, passwords::Vault::Limits::minimum()));
    }

    bool startMain(const QStringList& answers)
    {
        m_main = makeMain(answers);
        return m_main->startUp();
    }

    ScriptedPrompt& prompt() { return *m_prompt; }
    QString shown(const char* box) { return m_main->findChild<QLineEdit*>(box)->text(); }

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<MainWindow> m_main;
    ScriptedPrompt* m_prompt = nullptr;

private:
    QString m_oldDir;
};
