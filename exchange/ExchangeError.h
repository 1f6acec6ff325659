#pragma once

#include <QString>
#include <stdexcept>

namespace exchange {

// A file that cannot be read or written, or is not of the kind asked for. The text is shown to
// the user as it is; it never holds a password.
class ExchangeError : public std::runtime_error
{
public:
    explicit ExchangeError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

} // namespace exchange
