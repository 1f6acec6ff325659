#include "PasswordStrength.h"

#include <pwquality.h>

namespace passwords {

namespace {

// The library wants NUL-terminated text; the copy lives in protected memory too.
SecureBytes terminated(const SecureBytes& text)
{
    SecureBytes copy(text.size() + 1);
    if (!text.isEmpty()) {
        std::copy(text.data(), text.data() + text.size(), copy.data());
    }
    return copy;
}

struct Settings
{
    pwquality_settings_t* settings = pwquality_default_settings();
    Settings() = default;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;
    ~Settings() { pwquality_free_settings(settings); }
};

QString reason(int code, void* auxerror)
{
    switch (code) {
    case PWQ_ERROR_CRACKLIB_CHECK:
        // The dictionary check's own words, which read "it is based on a dictionary word".
        if (auxerror) {
            return QString::fromUtf8(static_cast<const char*>(auxerror));
        }
        return QStringLiteral("it fails the dictionary check");
    case PWQ_ERROR_MIN_LENGTH:
        return QStringLiteral("it is too short");
    case PWQ_ERROR_EMPTY_PASSWORD:
        return QStringLiteral("it is empty");
    case PWQ_ERROR_SAME_PASSWORD:
        return QStringLiteral("it is the same as the old one");
    case PWQ_ERROR_PALINDROME:
        return QStringLiteral("it is a palindrome");
    case PWQ_ERROR_CASE_CHANGES_ONLY:
    case PWQ_ERROR_TOO_SIMILAR:
    case PWQ_ERROR_ROTATED:
        return QStringLiteral("it is too much like the old one");
    case PWQ_ERROR_MIN_CLASSES:
    case PWQ_ERROR_MIN_DIGITS:
    case PWQ_ERROR_MIN_UPPERS:
    case PWQ_ERROR_MIN_LOWERS:
    case PWQ_ERROR_MIN_OTHERS:
        return QStringLiteral("it has too few kinds of characters");
    case PWQ_ERROR_MAX_CONSECUTIVE:
    case PWQ_ERROR_MAX_CLASS_REPEAT:
    case PWQ_ERROR_MAX_SEQUENCE:
        return QStringLiteral("it repeats characters or runs in sequence");
    default:
        break;
    }
    // The library's own sentence for the rest; none of them quotes the password.
    char text[PWQ_MAX_ERROR_MESSAGE_LEN];
    const char* message = pwquality_strerror(text, sizeof text, code, nullptr);
    return message ? QString::fromUtf8(message) : QStringLiteral("it is too weak");
}

} // namespace

std::optional<QString> PasswordStrength::weakness(const SecureBytes& password,
                                                  const SecureBytes* previous)
{
    Settings settings;
    if (!settings.settings) {
        return std::nullopt;
    }
    // Without a settings file the library's defaults hold.
    (void)pwquality_read_config(settings.settings, nullptr, nullptr);
    const SecureBytes text = terminated(password);
    std::optional<SecureBytes> old;
    if (previous) {
        old.emplace(terminated(*previous));
    }
    void* auxerror = nullptr;
    const int score = pwquality_check(settings.settings, reinterpret_cast<const char*>(text.data()),
                                      old ? reinterpret_cast<const char*>(old->data()) : nullptr,
                                      nullptr, &auxerror);
    if (score >= 0) {
        return std::nullopt;
    }
    return reason(score, auxerror);
}

} // namespace passwords
