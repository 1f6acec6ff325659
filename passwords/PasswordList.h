#pragma once

#include "PasswordPane.h"

#include <QObject>

class QLabel;
class QLineEdit;

namespace platform {
class Desktop;
}

// The log-ins on the Passwords tab: Data2 over the table PASS with its three bound boxes.
class PasswordList : public QObject, public PasswordPane
{
    Q_OBJECT

public:
    explicit PasswordList(platform::Desktop& desktop, QObject* parent = nullptr);

    void build(QWidget* page) override;
    store::RecordNavigator& navigator() override { return *m_data2; }
    void open(const QString& path) override;
    void add() override;
    void deleteCurrent() override;
    void refresh() override;
    QString siteText() const override;

private:
    platform::Desktop& m_desktop;
    QWidget* m_page = nullptr;
    QLineEdit* m_text5 = nullptr;
    QLineEdit* m_text6 = nullptr;
    QLineEdit* m_text7 = nullptr;
    store::RecordNavigator* m_data2 = nullptr;
};
