#include "OnScreen.h"
#include "ProgramStyle.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <memory>

// The program's style draws through another style. Whatever a user does to a box, a scroll bar
// and an arrow button, what reaches the screen must be what that style draws afresh.
class TestProgramStyle : public QObject
{
    Q_OBJECT

private slots:
    void screenShowsWhatTheStyleDraws_data();
    void screenShowsWhatTheStyleDraws();
    void menuBarExtensionPointsOnward_data();
    void menuBarExtensionPointsOnward();
};

namespace {

struct State
{
    QString text = QStringLiteral("Alpha");
    bool focused = false;
    bool enabled = true;
    int value = 0;
    int maximum = 10;
    bool down = false;
    bool recoloured = false;
    bool shaded = false;
    bool turned = false;
};

// One step of a user's: "text:Beta", "focus", "unfocus", "disable", "enable", "value:3",
// "maximum:20", "down", "up" (the arrow pressed and let go), "recolour" (the desktop's colours
// change), "shade" (what lies under the controls is drawn darker) and "turn" (the arrow's icon
// points the other way).
State after(State state, const QString& step)
{
    const QString value = step.section(u':', 1);
    if (step.startsWith(u"text:")) {
        state.text = value;
    } else if (step == u"focus" || step == u"unfocus") {
        state.focused = step == u"focus";
    } else if (step == u"disable" || step == u"enable") {
        state.enabled = step == u"enable";
    } else if (step.startsWith(u"value:")) {
        state.value = value.toInt();
    } else if (step.startsWith(u"maximum:")) {
        state.maximum = value.toInt();
    } else if (step == u"down" || step == u"up") {
        state.down = step == u"down";
    } else if (step == u"recolour") {
        state.recoloured = true;
    } else if (step == u"shade") {
        state.shaded = true;
    } else if (step == u"turn") {
        state.turned = !state.turned;
    } else {
        qFatal("unknown step %s", qPrintable(step));
    }
    return state;
}

QIcon arrowIcon(bool turned)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.drawPolygon(turned ? QPolygon({QPoint(9, 1), QPoint(2, 6), QPoint(9, 11)})
                               : QPolygon({QPoint(3, 1), QPoint(10, 6), QPoint(3, 11)}));
    return QIcon(pixmap);
}

// A window that draws its own background, in a colour its palette does not know.
class Backdrop : public QWidget
{
public:
    QColor colour = QColor(0xd4, 0xd0, 0xc8);

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

// A window with a name box, a scroll bar and an arrow button, all drawn by one style.
struct Controls
{
    Backdrop window;
    QLineEdit* box;
    QScrollBar* bar;
    QToolButton* arrow;

    explicit Controls(QStyle* style)
        : box(new QLineEdit(&window)), bar(new QScrollBar(Qt::Vertical, &window)),
          arrow(new QToolButton(&window))
    {
        window.resize(240, 110);
        box->setGeometry(10, 10, 180, 22);
        bar->setGeometry(205, 10, 16, 90);
        arrow->setGeometry(10, 50, 24, 24);
        for (QWidget* control : {static_cast<QWidget*>(box), static_cast<QWidget*>(bar),
                                 static_cast<QWidget*>(arrow)}) {
            control->setStyle(style);
        }
    }

    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
    }

    void apply(const State& state)
    {
        QPalette palette = QApplication::palette();
        if (state.recoloured) {
            // The background stays: only the controls' own colours change.
            palette.setColor(QPalette::Base, QColor(0xff, 0xf4, 0xd8));
            palette.setColor(QPalette::Button, QColor(0xa8, 0xc0, 0xd8));
            palette.setColor(QPalette::Highlight, QColor(0xc0, 0x30, 0x60));
        }
        window.colour = state.shaded ? QColor(0x40, 0x48, 0x50) : QColor(0xd4, 0xd0, 0xc8);
        window.update();
        window.setPalette(palette);
        window.setEnabled(state.enabled);
        box->setText(state.text);
        if (state.focused) {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
        } else {
            box->clearFocus();
        }
        bar->setRange(0, state.maximum);
        bar->setValue(state.value);
        arrow->setDown(state.down);
        arrow->setIcon(arrowIcon(state.turned));
    }
};

} // namespace

void TestProgramStyle::screenShowsWhatTheStyleDraws_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("box text to and fro") << QStringList{"text:Beta", "text:Alpha", "text:Beta"};
    QTest::newRow("focused box, text to and fro")
        << QStringList{"focus", "text:Beta", "text:Alpha", "unfocus", "text:Beta", "focus"};
    QTest::newRow("disabled and enabled again")
        << QStringList{"disable", "text:Beta", "text:Alpha", "enable", "text:Beta", "disable"};
    QTest::newRow("scroll bar to and fro")
        << QStringList{"value:3", "value:0", "value:3", "maximum:20", "value:0", "maximum:10"};
    QTest::newRow("arrow pressed and let go, turned")
        << QStringList{"down", "up", "down", "up", "turn", "down", "up", "turn"};
    QTest::newRow("colours change halfway")
        << QStringList{"text:Beta", "value:3", "down",    "recolour", "text:Alpha",
                       "text:Beta", "value:0", "value:3", "up",       "down"};
    QTest::newRow("background changes under them")
        << QStringList{"text:Beta", "value:3", "down",    "shade", "text:Alpha",
                       "text:Beta", "value:0", "value:3", "up",    "down"};
}

void TestProgramStyle::screenShowsWhatTheStyleDraws()
{
    QFETCH(QStringList, steps);
    const QString name = QApplication::style()->name();
    QVERIFY(!name.isEmpty());
    // The window goes through every step undisturbed; each step's picture is then compared
    // with a new window's in the same state under the plain style.
    QList<State> states;
    QList<QImage> shown;
    {
        ProgramStyle program(QStyleFactory::create(name));
        Controls controls(&program);
        controls.show();
        QVERIFY(!QTest::currentTestFailed());
        State state;
        controls.apply(state);
        for (const QString& step : steps) {
            state = after(state, step);
            controls.apply(state);
            QVERIFY(!QTest::currentTestFailed());
            states << state;
            shown << onScreen(controls.window);
        }
    }
    std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
    for (int i = 0; i < steps.size(); ++i) {
        Controls controls(plain.get());
        controls.show();
        controls.apply(states[i]);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(shown[i] == controls.window.grab().toImage().convertToFormat(QImage::Format_RGB32),
                 qPrintable(QString("after step %1, %2").arg(i).arg(steps[i])));
    }
}

void TestProgramStyle::menuBarExtensionPointsOnward_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

namespace {

// Whether an image format plugin is loaded into this process.
bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

// The style draws the icon of the button that a menu bar too narrow for its menus shows: its
// chevrons point the way the menus go on. Every main window's menu bar makes that button; with
// the usual icon, a picture file, it loaded every image format plugin at each start-up.
void TestProgramStyle::menuBarExtensionPointsOnward()
{
    QFETCH(Qt::LayoutDirection, direction);
    const bool pluginsBefore = imagePluginLoaded();
    const QString name = QApplication::style()->name();
    QApplication::setStyle(new ProgramStyle(QStyleFactory::create(name)));
    QImage button;
    {
        QMainWindow window;
        window.setLayoutDirection(direction);
        for (const char* menu : {"&File", "&Edit", "&View", "&Records", "&Window", "&Help"}) {
            window.menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("Item"));
        }
        window.resize(120, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* extension = window.menuBar()->findChild<QToolButton*>();
        QVERIFY(extension && extension->isVisible());
        button = extension->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    if (!pluginsBefore) {
        QVERIFY2(!imagePluginLoaded(), "the menu bar read a picture file");
    }
    QApplication::setStyle(QStyleFactory::create(name));
    // Where the dark pixels of a row lie on average, from the left.
    auto darkAt = [&button](int y) {
        double sum = 0;
        int count = 0;
        for (int x = 0; x < button.width(); ++x) {
            if (qGray(button.pixel(x, y)) < 128) {
                sum += x;
                ++count;
            }
        }
        return count ? sum / count : -1.0;
    };
    // The chevrons' tips are in the middle row, their ends above it.
    int middle = -1, top = -1;
    for (int y = 0; y < button.height(); ++y) {
        if (darkAt(y) >= 0) {
            top = top < 0 ? y : top;
            middle = y;
        }
    }
    QVERIFY2(top >= 0, "the extension button shows no icon");
    middle = (top + middle) / 2;
    if (direction == Qt::LeftToRight) {
        QVERIFY(darkAt(middle) > darkAt(top));
    } else {
        QVERIFY(darkAt(middle) < darkAt(top));
    }
}

QTEST_MAIN(TestProgramStyle)
#include "tst_programstyle.moc"
