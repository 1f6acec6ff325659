#pragma once

#include <QObject>

class QWidget;

namespace platform {
class Desktop;
}

namespace store {
class RecordNavigator;
}

namespace passwords {

// Import Log-ins (CSV) and Export Log-ins (CSV) of the full edition's File menu, on the
// password file open in Data2, whose vault seals what comes in and opens what goes out.
class LoginCommands : public QObject
{
public:
    LoginCommands(platform::Desktop& desktop, store::RecordNavigator& navigator,
                  QObject* parent = nullptr);

    void importLogins();
    // Asks first: the file holds the passwords in the clear.
    void exportLogins();

private:
    QWidget* window() const;

    platform::Desktop& m_desktop;
    store::RecordNavigator& m_loginsNavigator;
};

} // namespace passwords
