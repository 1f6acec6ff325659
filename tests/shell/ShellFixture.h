#pragma once

#include "FakeDesktop.h"
#include "Fonts.h"
#include "Launch.h"
#include "MainWindow.h"
#include "PasswordPane.h"
#include "RecordNavigator.h"
#include "Resources.h"
#include "TestData.h"
#include "Twips.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

// A password pane that only records what the main window asks of it, so that the shell is
// tested without the password subsystem.
class FakePasswordPane : public PasswordPane
{
public:
    void build(QWidget* page) override
    {
        text5 = new QLineEdit(page);
        text5->setObjectName(QStringLiteral("Text5"));
        twips::place(text5, 2040, 720, 3495, 375);
        m_loginsNavigator = new store::RecordNavigator(page);
        m_loginsNavigator->setObjectName(QStringLiteral("Data2"));
        twips::place(m_loginsNavigator, 2040, 2520, 3495, 300);
    }
    store::RecordNavigator& navigator() override { return *m_loginsNavigator; }
    void open(const QString& path) override
    {
        calls << QStringLiteral("open ") + QFileInfo(path).fileName();
    }
    void add() override { calls << QStringLiteral("add"); }
    void deleteCurrent() override { calls << QStringLiteral("delete"); }
    void refresh() override { calls << QStringLiteral("refresh"); }
    void importLogins() override { calls << QStringLiteral("import logins"); }
    void exportLogins() override { calls << QStringLiteral("export logins"); }
    QString siteText() const override { return text5->text(); }
    void setStatusReporter(StatusReporter reporter) override { report = std::move(reporter); }
    void openAtStartUp(const QString& path) override
    {
        calls << QStringLiteral("open at start-up ") + QFileInfo(path).fileName();
    }
    void copyUserName() override { calls << QStringLiteral("copy user name"); }
    void copyPassword() override { calls << QStringLiteral("copy password"); }
    bool isLocked() const override { return locked; }
    void lock() override
    {
        calls << QStringLiteral("lock");
        locked = true;
    }
    void unlock() override
    {
        calls << QStringLiteral("unlock");
        locked = false;
    }
    void changeMasterPassword() override { calls << QStringLiteral("change master password"); }
    void undoDelete() override { calls << QStringLiteral("undo delete"); }
    void showLoginsOf(const QString& name, const QString& address) override
    {
        calls << QStringLiteral("log-ins of %1 %2").arg(name, address);
    }
    void findLogin() override { calls << QStringLiteral("find log-in"); }

    QStringList calls;
    QLineEdit* text5 = nullptr;
    bool locked = false;
    StatusReporter report;

private:
    store::RecordNavigator* m_loginsNavigator = nullptr;
};

// The main window started on a temporary data folder with a scripted desktop.
class ShellFixture
{
public:
    static void initOnce()
    {
        initResources();
        registerFontSubstitutions();
    }

    void init()
    {
        data = std::make_unique<TestData>();
        desktop = std::make_unique<FakeDesktop>();
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(data->dir());
        launch::BrowserPath.clear();
    }

    void cleanup()
    {
        const bool quiet = desktop->unexpected.isEmpty();
        main.reset();
        QDir::setCurrent(m_oldDir);
        QVERIFY2(quiet, "a prompt nobody expected was shown");
    }

    // Starts the window on these sites and shows it; false when start-up failed.
    bool start(const QStringList& names = {QStringLiteral("Gamma"), QStringLiteral("Alpha"),
                                           QStringLiteral("Beta")})
    {
        return start(TestData::sitesNamed(names));
    }

    bool start(const QVector<TestData::Site>& sites)
    {
        data->makeSites(QStringLiteral("www.mdb"), sites);
        // The window looks for both data files; the fake pane never reads its own.
        QFile passwords(data->path(QStringLiteral("pass.mdb")));
        if (!passwords.exists() && !passwords.open(QIODevice::WriteOnly)) {
            return false;
        }
        auto paneOwned = std::make_unique<FakePasswordPane>();
        pane = paneOwned.get();
        main = std::make_unique<MainWindow>(*desktop, std::move(paneOwned));
        if (!main->startUp()) {
            return false;
        }
        main->show();
        return QTest::qWaitForWindowExposed(main.get());
    }

    template <typename T = QWidget> T* find(const char* name) const
    {
        return main->findChild<T*>(QString::fromLatin1(name));
    }

    // Pointer moves and clicks are handed to the window, which gives them to the widget under
    // the pointer as the window system would: icons that take no input let them through.
    QPoint inWindow(QWidget* widget, QPoint local) const
    {
        return widget->mapTo(main.get(), local);
    }
    QPoint inWindow(QWidget* widget) const { return inWindow(widget, widget->rect().center()); }
    // The window drops a move to where the pointer already is, so it comes in from one pixel
    // to the left.
    void moveTo(QWidget* widget, QPoint local)
    {
        QTest::mouseMove(main->windowHandle(), inWindow(widget, local) - QPoint(1, 0));
        QTest::mouseMove(main->windowHandle(), inWindow(widget, local));
    }
    void moveTo(QWidget* widget) { moveTo(widget, widget->rect().center()); }
    void clickAt(QWidget* widget)
    {
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(widget));
    }
    void doubleClickAt(QWidget* widget, QPoint local)
    {
        QTest::mouseDClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                           inWindow(widget, local));
    }

    std::unique_ptr<TestData> data;
    std::unique_ptr<FakeDesktop> desktop;
    std::unique_ptr<MainWindow> main;
    FakePasswordPane* pane = nullptr;

private:
    QString m_oldDir;
};

// Runs check on the modal window once it shows, then closes it with the window system's close
// command. Call before the code that opens it; gives up after two seconds.
inline void whenModalShows(std::function<void(QWidget*)> check)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*tries < 200) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (modal) {
            check(modal);
            modal->close();
        }
    });
    poll->start(10);
}
