// The programs the whole-process benchmark compares ours with, started as ours are:
//   drovemark-floor list     the names of www.mdb in the current folder read in row id order
//                            with one statement and shown in a list view, the first selected
//   drovemark-floor trivial  a Qt window with nothing in it
//   drovemark-floor hello    a Qt main window with a menu bar of one menu and one line of
//                            text: unlike the empty window it loads a font, and its menu bar
//                            loads Qt's image format plugins for the bar's extension button,
//                            as every main window with menus and text must
// Each window is of the main window's size and is titled "Floor", "Trivial" or "Hello".
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringListModel>
#include <sqlite3.h>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool list = argc > 1 && qstrcmp(argv[1], "list") == 0;
    const bool hello = argc > 1 && qstrcmp(argv[1], "hello") == 0;
    const QSize size(409, 306);
    if (hello) {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
        window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
        window.setWindowTitle(QStringLiteral("Hello"));
        window.resize(size);
        window.show();
        return app.exec();
    }
    if (!list) {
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
    if (sqlite3_prepare_v2(db, "SELECT Name FROM WWW ORDER BY rowid", -1, &st, nullptr) !=
        SQLITE_OK) {
        return 1;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_NULL) {
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                       sqlite3_column_bytes(st, 0));
        }
    }
    sqlite3_finalize(st);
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
    view.show();
    return app.exec();
}
