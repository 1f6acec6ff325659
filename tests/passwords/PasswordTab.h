#pragma once

#include "AddPasswordDialog.h"
#include "FakeDesktop.h"
#include "PasswordFiles.h"
#include "PasswordsTab.h"
#include "RecordNavigator.h"
#include "ScriptedPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using passfile::Entry;
using passwords::AddPasswordDialog;

inline const QString Master = QStringLiteral("Tab-Master-2024");

// The Passwords tab on a page of its own window, over a password file with a vault.
struct Tab
{
    explicit Tab(passwords::PasswordTimings timings = {}) : pane(makePane(std::move(timings)))
    {
        window.resize(420, 260);
        page->resize(420, 260);
        pane.build(page);
        pane.setStatusReporter([this](const QString& text, const QString& over) {
            if (over.isEmpty() || status == over) {
                status = text;
            }
        });
    }

    FakeDesktop desktop;
    QWidget window;
    QWidget* page = new QWidget(&window);
    ScriptedPrompt* prompt = new ScriptedPrompt;
    bool onTop = false;
    PasswordsTab pane;
    // The last line the tab wrote to the status line.
    QString status;

    PasswordsTab makePane(passwords::PasswordTimings timings)
    {
        return PasswordsTab(
            desktop, std::unique_ptr<ScriptedPrompt>(prompt), [this] { return onTop; },
            passwords::Vault::Limits::minimum(), std::move(timings));
    }
    ~Tab()
    {
        if (!desktop.unexpected.isEmpty()) {
            QTest::qFail("a message nobody expected was shown", __FILE__, __LINE__);
        }
    }

    void open(const QString& path)
    {
        prompt->queue(Master);
        pane.open(path);
    }
    QLineEdit* box(const char* name) const { return page->findChild<QLineEdit*>(name); }
    QLineEdit* text5() const { return box("Text5"); }
    QLineEdit* text6() const { return box("Text6"); }
    QLineEdit* text7() const { return box("Text7"); }
    QLabel* unreadableNote() const { return page->findChild<QLabel*>("Unreadable"); }
    store::RecordNavigator& data2() { return pane.navigator(); }
    Entry shown() const { return {text5()->text(), text6()->text(), text7()->text()}; }
    AddPasswordDialog* dialog() const { return pane.addDialog(); }

    void fill(const QString& site, const QString& user, const QString& password)
    {
        dialog()->siteBox()->setText(site);
        dialog()->userBox()->setText(user);
        dialog()->passwordBox()->setText(password);
    }
    void addEntry(const QString& site, const QString& user, const QString& password)
    {
        pane.add();
        fill(site, user, password);
        QTest::mouseClick(dialog()->addButton(), Qt::LeftButton);
    }
};
