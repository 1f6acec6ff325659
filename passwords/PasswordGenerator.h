#pragma once

#include <QString>

namespace passwords {

// New passwords for log-ins: letters, digits and symbols drawn with libsodium's uniform random
// numbers.
class PasswordGenerator
{
public:
    static constexpr int Length = 20;
    // The characters a password is made of: ASCII letters, digits and the punctuation that
    // sites take without trouble (no quotes, backslash or blank, which some forms refuse and
    // some shells split on).
    static QString alphabet();
    // A password of Length characters with at least one letter, one digit and one symbol, as
    // most sites ask; every such password is equally likely.
    static QString generate();
};

} // namespace passwords
