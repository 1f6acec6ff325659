#pragma once

#include "SecureBytes.h"

#include <QString>
#include <optional>

class QWidget;

namespace passwords {

// How many times a wrong master password may be typed before the file stays locked.
constexpr int MasterPasswordTries = 3;

// Asks the user for the master password of a password file. The program asks through the
// Master Password window; tests answer from a script, so that no dialog ever opens.
class MasterPasswordPrompt
{
public:
    virtual ~MasterPasswordPrompt() = default;

    // The master password that unlocks the file's vault. attempt counts from 1; previousWrong
    // says that the try before this one did not open the file. Nothing when the user cancelled.
    virtual std::optional<SecureBytes> askExisting(QWidget* parent, const QString& file,
                                                   int attempt, bool previousWrong) = 0;

    // A new master password for a file that has no vault yet: typed twice, the same both times,
    // not empty. Nothing when the user cancelled.
    virtual std::optional<SecureBytes> askNew(QWidget* parent, const QString& file) = 0;

    // Change Master Password: the current master password and a new one, typed twice, the same
    // both times, neither empty. attempt and previousWrong as for askExisting, about the
    // current password. Nothing when the user cancelled.
    struct Change
    {
        SecureBytes current;
        SecureBytes chosen;
    };
    virtual std::optional<Change> askChange(QWidget* parent, const QString& file, int attempt,
                                            bool previousWrong) = 0;
};

} // namespace passwords
