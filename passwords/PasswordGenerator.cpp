#include "PasswordGenerator.h"

#include "SecureBytes.h"

#include <sodium.h>

namespace passwords {

namespace {

constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr char Digits[] = "0123456789";
constexpr char Symbols[] = "!#$%&()*+,-./:;<=>?@[]^_{|}~";

} // namespace

QString PasswordGenerator::alphabet()
{
    return QString::fromLatin1(Letters) + QString::fromLatin1(Digits) +
           QString::fromLatin1(Symbols);
}

QString PasswordGenerator::generate()
{
    ensureSodium();
    const QString chars = alphabet();
    QString password(Length, QChar());
    // A draw that misses a kind is thrown away whole rather than patched, so that what is kept
    // stays uniform over the passwords that have every kind.
    for (;;) {
        bool letter = false;
        bool digit = false;
        bool symbol = false;
        for (int i = 0; i < Length; ++i) {
            const QChar c = chars[int(randombytes_uniform(std::uint32_t(chars.size())))];
            password[i] = c;
            letter = letter || c.isLetter();
            digit = digit || c.isDigit();
            symbol = symbol || !c.isLetterOrNumber();
        }
        if (letter && digit && symbol) {
            return password;
        }
    }
}

} // namespace passwords
