#pragma once

#include <QString>
#include <optional>

namespace store {

// Turns a field's plain text into what the file holds and back, so that the rest of the
// program reads and writes plain text (the password column is sealed this way).
class FieldCodec
{
public:
    virtual ~FieldCodec() = default;
    // What the file holds for the plain text; throws StoreError when it cannot be made.
    virtual QString encode(const QString& plain) = 0;
    // The plain text of a stored value, or nothing when it cannot be opened.
    virtual std::optional<QString> decode(const QString& stored) = 0;
};

} // namespace store
