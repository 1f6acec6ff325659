#pragma once

#include <QString>
#include <stdexcept>

namespace store {

// A failure of the record store, carrying the store's own text for the user.
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The store refused a name that another record holds already, in the same or other letter case.
class DuplicateNameError : public StoreError
{
public:
    using StoreError::StoreError;
};

// A value is longer than the store reads or writes (MaxValueBytes); the file is left as it is.
class ValueTooLongError : public StoreError
{
public:
    using StoreError::StoreError;
};

// The record was changed by someone else (another window, another program) since it was read,
// so an edit of it was not saved; the text says so in the words of its table.
class ChangedElsewhereError : public StoreError
{
public:
    using StoreError::StoreError;
};

// The record an edit was saved into is no longer in the file (another program deleted it), so
// the edit was not saved.
class RecordGoneError : public StoreError
{
public:
    using StoreError::StoreError;
};

// The file was read and then refused for the reason the text gives (a cancelled master
// password, a vault that cannot be used): the text is the whole message for the user, not a sign
// that the file is of another kind.
class RefusedError : public StoreError
{
public:
    using StoreError::StoreError;
};

// What was typed in the bound boxes could not be saved, so the result set was not left; the
// navigator has told why (saveFailed) before this was thrown.
class SaveRefused : public StoreError
{
public:
    using StoreError::StoreError;
};

} // namespace store
