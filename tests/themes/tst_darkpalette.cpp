#include "../passwords/ScriptedPrompt.h"
#include "AboutWindow.h"
#include "FakeDesktop.h"
#include "Fonts.h"
#include "Launch.h"
#include "LiteAboutWindow.h"
#include "LiteWindow.h"
#include "MainWindow.h"
#include "MasterPasswordDialog.h"
#include "PasswordsTab.h"
#include "Resources.h"
#include "SiteList.h"
#include "TabControl.h"
#include "TestData.h"
#include "Themes.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>

// Every text of every window, drawn under a dark desktop palette, stands out from what is
// behind it by a contrast ratio of at least 4.5 (the usual rule for readable text). Each text
// is drawn twice, with its words and without; the pixels that differ are the text, and the
// same pixels of the second picture are its background.
class TestDarkPalette : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fullEdition();
    void liteEdition();
    void ownDialogs();
    void theContrastRuleSeesUnreadableText();

private:
    // Checks every text of the window and the widgets on it; failures name the widget.
    void checkWindow(QWidget* window);
    void check(const QString& what, QWidget* widget, const std::function<void(bool)>& showText);
    void report(const QString& what, double ratio);
    // The full edition over www.mdb with two sites and an empty pass.mdb, started and shown.
    std::unique_ptr<MainWindow> startFull();

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<FakeDesktop> m_desktop;
    QString m_oldDir;
    QStringList m_failures;
};

namespace {

// The contrast of the strongest text pixel against the background at the same place; 0 when
// the text drew nothing at all.
double textContrast(QWidget* widget, const std::function<void(bool)>& showText)
{
    showText(true);
    const QImage with = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    showText(false);
    const QImage without = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    showText(true);
    double best = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = without.pixel(x, y);
            if (a != b) {
                best = std::max(best, contrast::ratio(a, b));
            }
        }
    }
    return best;
}

// For items whose size follows their words (tabs, menu bar items): the background is the most
// common colour inside the item, away from its frame, and the text its strongest pixel there.
double itemContrast(QWidget* widget, const QRect& item)
{
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inside = item.adjusted(3, 2, -3, -2).intersected(picture.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        best = std::max(best, contrast::ratio(it.key(), background));
    }
    return best;
}

} // namespace

void TestDarkPalette::initTestCase()
{
    initResources();
    registerFontSubstitutions();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(themes::darkPalette());
}

void TestDarkPalette::init()
{
    m_data = std::make_unique<TestData>();
    m_desktop = std::make_unique<FakeDesktop>();
    m_oldDir = QDir::currentPath();
    QDir::setCurrent(m_data->dir());
    launch::BrowserPath.clear();
    m_failures.clear();
}

void TestDarkPalette::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->close();
    }
    QDir::setCurrent(m_oldDir);
    QVERIFY2(m_desktop->unexpected.isEmpty(), "a prompt nobody expected was shown");
}

void TestDarkPalette::check(const QString& what, QWidget* widget,
                            const std::function<void(bool)>& showText)
{
    report(what, textContrast(widget, showText));
}

void TestDarkPalette::report(const QString& what, double ratio)
{
    if (ratio < 4.5) {
        m_failures << QStringLiteral("%1: contrast %2").arg(what).arg(ratio, 0, 'f', 2);
    }
}

void TestDarkPalette::checkWindow(QWidget* window)
{
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString top = window->objectName();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->width() < 4 || w->height() < 4) {
            continue;
        }
        const QString what = top + u'/' + w->objectName() + u' ' + w->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->pixmap().isNull()) {
                continue;
            }
            // An empty label, such as the status line, is checked with words in it.
            const QString text = label->text().isEmpty() ? QStringLiteral("Sample") : label->text();
            check(what, label, [label, text](bool on) { label->setText(on ? text : QString()); });
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QString text = button->text();
            auto* tool = qobject_cast<QToolButton*>(button);
            if (!text.isEmpty() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)) {
                check(what, button,
                      [button, text](bool on) { button->setText(on ? text : QString()); });
            }
        } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
            const QString text = box->text();
            check(what, box,
                  [box](bool on) { box->setText(on ? QStringLiteral("Sample") : QString()); });
            box->setText(text);
        } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
            const QString text = edit->toPlainText();
            check(what, edit->viewport(), [edit](bool on) {
                edit->setPlainText(on ? QStringLiteral("Sample") : QString());
            });
            edit->setPlainText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) {
            check(what, combo, [combo](bool on) {
                combo->setEditText(on ? QStringLiteral("Sample") : QString());
            });
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                report(what + u' ' + bar->tabText(i), itemContrast(bar, bar->tabRect(i)));
            }
        } else if (auto* menuBar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* action : menuBar->actions()) {
                report(what + u' ' + action->text(),
                       itemContrast(menuBar, menuBar->actionGeometry(action)));
            }
        } else if (auto* list = qobject_cast<SiteList*>(w)) {
            // An entry as it is, and selected.
            for (const int row : {1, 0}) {
                const QString text = list->item(row);
                check(what + u' ' + text, list->viewport(),
                      [list, row, text](bool on) { list->setItem(row, on ? text : QString()); });
            }
        }
    }
}

std::unique_ptr<MainWindow> TestDarkPalette::startFull()
{
    m_data->makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    m_data->makeSites("pass.mdb", {});
    auto main = std::make_unique<MainWindow>(
        *m_desktop,
        std::make_unique<PasswordsTab>(
            *m_desktop, std::make_unique<ScriptedPrompt>(QStringLiteral("dark-palette-master")),
            nullptr, passwords::Vault::Limits::minimum()));
    if (!main->startUp()) {
        return nullptr;
    }
    main->show();
    return main;
}

void TestDarkPalette::fullEdition()
{
    const std::unique_ptr<MainWindow> started = startFull();
    QVERIFY(started);
    MainWindow& main = *started;
    for (const int tab : {0, 1}) {
        main.showTab(Tab(tab));
        checkWindow(&main);
    }
    // The menus follow the desktop's theme whole.
    QMenu* file = main.findChild<QMenu*>(QStringLiteral("File"));
    file->popup(main.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    for (QAction* action : file->actions()) {
        if (!action->isSeparator()) {
            report("File menu " + action->text(), itemContrast(file, file->actionGeometry(action)));
        }
    }
    file->hide();
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join(u'\n')));
}

void TestDarkPalette::liteEdition()
{
    m_data->makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    LiteWindow main(*m_desktop);
    QVERIFY(main.startUp());
    main.show();
    checkWindow(&main);
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join(u'\n')));
}

void TestDarkPalette::ownDialogs()
{
    const std::unique_ptr<MainWindow> started = startFull();
    QVERIFY(started);
    MainWindow& main = *started;
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Add Site, Search and Add Password, as the commands show them.
    main.showTab(Tab::Sites);
    main.action("add")->trigger();
    main.action("search")->trigger();
    main.showTab(Tab::Passwords);
    main.action("add")->trigger();
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != &main && w->isVisible() && !qobject_cast<QMenu*>(w)) {
            shown << w->objectName();
            checkWindow(w);
        }
    }
    shown.sort();
    QCOMPARE(shown, QStringList({"AddBox", "AddPass", "SEngine"}));

    // The About windows draw on black in any theme, a light one too.
    for (const QPalette& desktop :
         {themes::darkPalette(), QApplication::style()->standardPalette()}) {
        QApplication::setPalette(desktop);
        for (QDialog* about : {static_cast<QDialog*>(AboutWindow::createFull(&main)),
                               static_cast<QDialog*>(new LiteAboutWindow(&main))}) {
            about->show();
            checkWindow(about);
            about->close();
        }
    }
    QApplication::setPalette(themes::darkPalette());
    for (const auto mode : {passwords::MasterPasswordDialog::Mode::Choose,
                            passwords::MasterPasswordDialog::Mode::Unlock}) {
        passwords::MasterPasswordDialog dialog(mode, m_data->path("pass.mdb"));
        dialog.show();
        checkWindow(&dialog);
    }
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join(u'\n')));
}

void TestDarkPalette::theContrastRuleSeesUnreadableText()
{
    // The rule itself: light grey words on the light grey face are refused, black ones pass.
    QWidget window;
    window.setPalette(QPalette(QColor(192, 192, 192)));
    auto* label = new QLabel(QStringLiteral("Readable?"), &window);
    label->resize(120, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto words = [label](bool on) {
        label->setText(on ? QStringLiteral("Readable?") : QString());
    };
    for (const auto& [colour, readable] :
         {std::pair{QColor(210, 210, 210), false}, std::pair{QColor(0, 0, 0), true}}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
        QCOMPARE(textContrast(label, words) >= 4.5, readable);
    }
}

QTEST_MAIN(TestDarkPalette)
#include "tst_darkpalette.moc"
