#include "../passwords/ScriptedPrompt.h"
#include "AddSiteDialog.h"
#include "FakeDesktop.h"
#include "Fonts.h"
#include "Launch.h"
#include "LiteCommands.h"
#include "LiteWindow.h"
#include "MainWindow.h"
#include "MasterPasswordDialog.h"
#include "PasswordsTab.h"
#include "Resources.h"
#include "SearchDialog.h"
#include "TestData.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

// The access keys of the dialogs: every caption of a box and every button has one, none clashes
// with another of its window, and Alt with a caption's key puts the focus in its box.
class TestAccessKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dialogs_data();
    void dialogs();
    void menusHaveNoClash();
    void fileMenuEndsWithExit_data();
    void fileMenuEndsWithExit();
    void editMenusBeginAlike();

private:
    QWidget* open(const QString& dialog);

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<LiteWindow> m_lite;
    std::unique_ptr<QWidget> m_own;
    QString m_oldDir;
};

namespace {

// The letter after the single ampersand, lower case; none when there is none.
QChar accessKey(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] != u'&') {
                return text[i + 1].toLower();
            }
            ++i;
        }
    }
    return {};
}

} // namespace

void TestAccessKeys::initTestCase()
{
    initResources();
    registerFontSubstitutions();
}

void TestAccessKeys::init()
{
    m_data = std::make_unique<TestData>();
    m_desktop = std::make_unique<FakeDesktop>();
    m_oldDir = QDir::currentPath();
    QDir::setCurrent(m_data->dir());
    launch::BrowserPath.clear();
    m_data->makeSites("www.mdb", TestData::sitesNamed({"Alpha"}));
    m_data->makeSites("pass.mdb", {});
}

void TestAccessKeys::cleanup()
{
    m_own.reset();
    m_main.reset();
    m_lite.reset();
    QDir::setCurrent(m_oldDir);
    QVERIFY2(m_desktop->unexpected.isEmpty(), "a prompt nobody expected was shown");
}

QWidget* TestAccessKeys::open(const QString& dialog)
{
    using passwords::MasterPasswordDialog;
    if (dialog.startsWith("MasterPassword")) {
        const auto mode = dialog.endsWith("choose")   ? MasterPasswordDialog::Mode::Choose
                          : dialog.endsWith("change") ? MasterPasswordDialog::Mode::Change
                                                      : MasterPasswordDialog::Mode::Unlock;
        m_own = std::make_unique<MasterPasswordDialog>(mode, m_data->path("pass.mdb"));
        m_own->show();
        return m_own.get();
    }
    if (dialog.startsWith("lite")) {
        m_lite = std::make_unique<LiteWindow>(*m_desktop);
        if (!m_lite->startUp()) {
            return nullptr;
        }
        m_lite->show();
        if (dialog.endsWith("AddBox")) {
            m_lite->action("add")->trigger();
            return m_lite->commands().addBox();
        }
        m_lite->action("search")->trigger();
        return m_lite->commands().searchDialog();
    }
    m_main = std::make_unique<MainWindow>(
        *m_desktop,
        std::make_unique<PasswordsTab>(
            *m_desktop, std::make_unique<ScriptedPrompt>(QStringLiteral("access-keys-master")),
            nullptr, passwords::Vault::Limits::minimum()));
    if (!m_main->startUp()) {
        return nullptr;
    }
    m_main->show();
    const bool passwords = dialog == "AddPass" || dialog == "FindLogin";
    m_main->showTab(passwords ? Tab::Passwords : Tab::Sites);
    m_main->action(dialog == "SEngine"     ? "search"
                   : dialog == "FindLogin" ? "mnuFindLogin"
                                           : "add")
        ->trigger();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == dialog && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

void TestAccessKeys::dialogs_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("captions"); // the labels of boxes
    QTest::newRow("Add Site") << "AddBox" << QStringList{"Label1", "Label2", "Label3"};
    QTest::newRow("Lite Add Site") << "lite AddBox" << QStringList{"Label1", "Label2", "Label3"};
    QTest::newRow("Search Engine") << "SEngine" << QStringList{"Label1"};
    QTest::newRow("Lite Search Engine") << "lite SEngine" << QStringList{"Label1"};
    QTest::newRow("Add Password") << "AddPass" << QStringList{"Label1", "Label2", "Label3"};
    QTest::newRow("Find Log-in") << "FindLogin" << QStringList{"Label1"};
    QTest::newRow("Master Password, choosing")
        << "MasterPassword choose" << QStringList{"PasswordLabel", "RepeatLabel"};
    QTest::newRow("Master Password, unlocking")
        << "MasterPassword unlock" << QStringList{"PasswordLabel"};
    QTest::newRow("Change Master Password")
        << "MasterPassword change" << QStringList{"CurrentLabel", "PasswordLabel", "RepeatLabel"};
}

void TestAccessKeys::dialogs()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, captions);
    QWidget* window = open(dialog);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QMap<QChar, QString> taken;
    const auto take = [&taken](const QString& text, const QString& who) {
        const QChar key = accessKey(text);
        QVERIFY2(!key.isNull(), qPrintable(who + " has no access key: " + text));
        QVERIFY2(
            !taken.contains(key),
            qPrintable(QStringLiteral("%1 and %2 share the key %3").arg(taken[key], who, key)));
        taken.insert(key, who);
    };
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // A picture button shows no words to underline.
        auto* tool = qobject_cast<QToolButton*>(button);
        if (!button->text().isEmpty() &&
            !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)) {
            take(button->text(), button->objectName());
        }
    }
    for (const QString& name : captions) {
        auto* label = window->findChild<QLabel*>(name);
        QVERIFY2(label, qPrintable(name));
        take(label->text(), name);
        QVERIFY2(label->buddy(), qPrintable(name + " has no box to go to"));
    }
    // Alt and the key, typed as a user would, reaches the box.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (const QString& name : captions) {
        auto* label = window->findChild<QLabel*>(name);
        const QChar key = accessKey(label->text());
        QTest::keyClick(window, key.toLatin1(), Qt::AltModifier);
        QVERIFY2(label->buddy()->hasFocus() ||
                     label->buddy()->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(name));
    }
}

void TestAccessKeys::menusHaveNoClash()
{
    // The menus of both editions: the bar's items among themselves, and each menu's items.
    QVERIFY(open("AddBox"));
    QVERIFY(open("lite AddBox"));
    for (QMenuBar* bar : {m_main->menuBar(), m_lite->menuBar()}) {
        QList<QList<QAction*>> groups{bar->actions()};
        for (QAction* item : bar->actions()) {
            if (item->menu()) {
                groups << item->menu()->actions();
            }
        }
        for (const QList<QAction*>& group : groups) {
            QMap<QChar, QString> taken;
            for (QAction* action : group) {
                if (action->isSeparator()) {
                    continue;
                }
                const QChar key = accessKey(action->text());
                QVERIFY2(!key.isNull(), qPrintable(action->text()));
                QVERIFY2(!taken.contains(key),
                         qPrintable(taken.value(key) + " and " + action->text()));
                taken.insert(key, action->text());
            }
        }
    }
}

void TestAccessKeys::fileMenuEndsWithExit_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("items"); // "-" for a separator
    QTest::newRow("full") << "AddBox"
                          << QStringList{"&New Database",
                                         "&Open Database",
                                         "&Setup Internet Browser",
                                         "-",
                                         "&Import Bookmarks...",
                                         "E&xport Bookmarks...",
                                         "Im&port Log-ins (CSV)...",
                                         "Export Lo&g-ins (CSV)...",
                                         "Merge &Database...",
                                         "-",
                                         "&Lock",
                                         "Change &Master Password...",
                                         "-",
                                         "&Exit"};
    QTest::newRow("lite") << "lite AddBox"
                          << QStringList{"&Open Database",
                                         "&Setup Internet Browser",
                                         "-",
                                         "&Import Bookmarks...",
                                         "E&xport Bookmarks...",
                                         "Merge &Database...",
                                         "-",
                                         "&Exit"};
}

void TestAccessKeys::fileMenuEndsWithExit()
{
    // The items added to the File menu stand above Exit, which ends the menu behind its
    // separator, so that no key of the added items comes near quitting.
    QFETCH(QString, edition);
    QFETCH(QStringList, items);
    QVERIFY(open(edition));
    QMenuBar* bar = edition.startsWith("lite") ? m_lite->menuBar() : m_main->menuBar();
    auto* file = bar->findChild<QMenu*>(QStringLiteral("File"));
    QVERIFY(file);
    QStringList shown;
    for (QAction* item : file->actions()) {
        shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    QCOMPARE(shown, items);
    // The menu's own separator B, then Exit.
    const QList<QAction*> actions = file->actions();
    QCOMPARE(actions[actions.size() - 2]->objectName(), QStringLiteral("B"));
    QCOMPARE(actions.last()->objectName(), QStringLiteral("Exit"));
}

void TestAccessKeys::editMenusBeginAlike()
{
    // Both editions' Edit menus begin with the same items, keys and all; the full edition's own
    // follow them.
    QVERIFY(open("AddBox"));
    QVERIFY(open("lite AddBox"));
    // Each item as "name=caption keys", a separator as "name=-".
    const auto shown = [](QMenuBar* bar) {
        auto* edit = bar->findChild<QMenu*>(QStringLiteral("Edit"));
        QStringList items{edit ? edit->title() : QString()};
        for (QAction* item : edit ? edit->actions() : QList<QAction*>()) {
            const QString keys = QKeySequence::listToString(item->shortcuts());
            items << item->objectName() + u'=' +
                         (item->isSeparator() ? QStringLiteral("-")
                                              : item->text() + (keys.isEmpty() ? "" : " " + keys));
        }
        return items;
    };
    const QStringList shared{"&Edit", "add=&Add Ctrl+N", "Delete=&Delete Del",
                             "search=&Search Ctrl+F", "Connect=&Connect to Internet Site Ctrl+U"};
    QCOMPARE(shown(m_lite->menuBar()), shared);
    // On the Internet Sites tab, where Ctrl+F is Search's.
    const QStringList fullOwn{"d=-",
                              "mnuRefresher=&Refresh Database F5",
                              "mnuLoginSeparator=-",
                              "mnuCopyUser=Copy User &Name Ctrl+B",
                              "mnuCopyPassword=Copy &Password Ctrl+C",
                              "mnuUndoDelete=&Undo Delete Ctrl+Z",
                              "mnuSiteLogins=Log-&ins of This Site Ctrl+I",
                              "mnuFindLogin=&Find Log-in..."};
    QCOMPARE(shown(m_main->menuBar()), shared + fullOwn);
}

QTEST_MAIN(TestAccessKeys)
#include "tst_accesskeys.moc"
