#pragma once

#include "SecureBytes.h"

#include <QString>
#include <optional>

namespace passwords {

// Rates a master password as the desktop's own password dialogs do, with libpwquality and the
// system's settings for it (/etc/security/pwquality.conf).
class PasswordStrength
{
public:
    // Why the password falls below the library's threshold, as the end of a sentence ("it is
    // based on a dictionary word", "it is too short"); nothing when it passes. The previous
    // password, when given, counts against a new one too like it. No text carries either one.
    static std::optional<QString> weakness(const SecureBytes& password,
                                           const SecureBytes* previous = nullptr);
};

} // namespace passwords
