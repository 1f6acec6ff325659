// The programs the whole-process benchmark compares ours with, started as ours are:
//   drovemark-floor list     the names of www.mdb in the current folder read in row id order
//                            with one statement and shown in a list view, the first selected
//   drovemark-floor trivial  a Qt window with nothing in it
//   drovemark-floor hello    a Qt main window with a menu bar of one menu and one line of
//                            text: unlike the empty window it loads a font, and its menu bar
//                            loads Qt's image format plugins for the bar's extension button,
//                            as a main window with menus does under Qt's own styles
//   drovemark-floor prompt   a "Master Password" window (a line of text, a masked box, OK and
//                            Cancel), and once it is answered the list of `list`: what any
//                            program must do to ask for a password and then show the names
//   drovemark-floor arrow    the list of `list` over the Internet Sites tab's two line boxes
//                            and description box, placed as ours are, and a next arrow: the
//                            list's current row shows its record in the boxes, read by row id
//                            with a kept statement, and the arrow moves the current row on.
//                            What any Qt program must do to show the next record
// With a second argument `splash`, hello and prompt first show a start-up window as ours do: a
// frameless window with a picture, out of the way while the password is asked, closed as the
// main window shows.
// Each window is of the main window's size and is titled "Floor", "Trivial" or "Hello".
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

QString column(sqlite3_stmt* st, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                             sqlite3_column_bytes(st, i));
}

QFont font(const char* family, bool bold = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(8.25);
    f.setBold(bold);
    f.setItalic(bold);
    return f;
}

// A start-up window of the size of ours, with a picture of the size of ours.
std::unique_ptr<QWidget> showSplash()
{
    auto splash = std::make_unique<QWidget>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setFixedSize(197, 229);
    QImage image(194, 226, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(64, 64, 128));
    auto* picture = new QLabel(splash.get());
    picture->setFrameShape(QFrame::Box);
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setGeometry(0, 0, 201, 233);
    splash->show();
    return splash;
}

// The password window: false when it was cancelled.
bool askPassword()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Master Password"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Type the master password")));
    auto* box = new QLineEdit;
    box->setEchoMode(QLineEdit::Password);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    box->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

// The arrow window: the boxes follow the list's current row.
int showRecords(QApplication& app, sqlite3* db, const QStringList& names,
                const std::vector<sqlite3_int64>& rowids, QSize size)
{
    sqlite3_stmt* row = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT Name, Address, Description FROM WWW WHERE rowid = ?", -1,
                           &row, nullptr) != SQLITE_OK) {
        return 1;
    }
    QStringListModel model(names);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(size);
    // Below where our tab strip is.
    const int top = 20;
    auto* name = new QLineEdit(&window);
    name->setGeometry(10, top + 27, 249, 21);
    auto* view = new QListView(&window);
    view->setGeometry(11, top + 54, 249, 56);
    view->setFont(font("MS Sans Serif"));
    view->setUniformItemSizes(true);
    view->setModel(&model);
    auto* address = new QLineEdit(&window);
    address->setGeometry(10, top + 114, 385, 21);
    address->setFont(font("Arial", true));
    auto* description = new QPlainTextEdit(&window);
    description->setGeometry(8, top + 140, 389, 57);
    description->setFont(font("Arial"));
    description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* next = new QToolButton(&window);
    next->setGeometry(364 - 10, 286 - 11, 20, 22);
    next->setArrowType(Qt::RightArrow);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, &window,
                     [&](const QModelIndex& current) {
                         sqlite3_bind_int64(row, 1, rowids[current.row()]);
                         if (sqlite3_step(row) == SQLITE_ROW) {
                             name->setText(column(row, 0));
                             address->setText(column(row, 1));
                             description->setPlainText(column(row, 2));
                             window.setWindowTitle(QStringLiteral("Floor - ") + name->text());
                         }
                         sqlite3_reset(row);
                     });
    QObject::connect(next, &QToolButton::clicked, &window, [&] {
        const int at = view->currentIndex().row() + 1;
        if (at < model.rowCount()) {
            view->selectionModel()->setCurrentIndex(model.index(at),
                                                    QItemSelectionModel::ClearAndSelect);
        }
    });
    if (model.rowCount() > 0) {
        view->selectionModel()->setCurrentIndex(model.index(0),
                                                QItemSelectionModel::ClearAndSelect);
    }
    window.show();
    const int status = app.exec();
    sqlite3_finalize(row);
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool list = argc > 1 && qstrcmp(argv[1], "list") == 0;
    const bool hello = argc > 1 && qstrcmp(argv[1], "hello") == 0;
    const bool arrow = argc > 1 && qstrcmp(argv[1], "arrow") == 0;
    const bool prompt = argc > 1 && qstrcmp(argv[1], "prompt") == 0;
    std::unique_ptr<QWidget> splash =
        argc > 2 && qstrcmp(argv[2], "splash") == 0 ? showSplash() : nullptr;
    const QSize size(409, 306);
    if (hello) {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
        window.setWindowTitle(QStringLiteral("Hello"));
        window.resize(size);
        splash.reset();
        window.show();
        return app.exec();
    }
    if (prompt) {
        if (splash) {
            splash->hide();
        }
        if (!askPassword()) {
            return 1;
        }
        if (splash) {
            splash->show();
        }
    }
    if (!list && !arrow && !prompt) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Trivial"));
        window.resize(size);
        window.show();
        return app.exec();
    }
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2("www.mdb", &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        return 1;
    }
    sqlite3_stmt* st = nullptr;
    // The list alone reads only what it shows.
    const char* const walk = arrow ? "SELECT Name, rowid FROM WWW ORDER BY rowid"
                                   : "SELECT Name FROM WWW ORDER BY rowid";
    if (sqlite3_prepare_v2(db, walk, -1, &st, nullptr) != SQLITE_OK) {
        return 1;
    }
    std::vector<sqlite3_int64> rowids;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_NULL) {
            names << column(st, 0);
            if (arrow) {
                rowids.push_back(sqlite3_column_int64(st, 1));
            }
        }
    }
    sqlite3_finalize(st);
    if (arrow) {
        const int status = showRecords(app, db, names, rowids, size);
        sqlite3_close(db);
        return status;
    }
    sqlite3_close(db);
    QStringListModel model(names);
    QListView view;
    view.setWindowTitle(QStringLiteral("Floor"));
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(size);
    if (model.rowCount() > 0) {
        view.selectionModel()->setCurrentIndex(model.index(0), QItemSelectionModel::ClearAndSelect);
    }
    splash.reset();
    view.show();
    return app.exec();
}
