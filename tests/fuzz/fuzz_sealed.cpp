// Sealed password values as the file holds them. Opening any text that the vault did not seal
// itself must give nothing (a forged or damaged value is refused, never read), and whatever
// text is sealed must open to itself.
#include "FuzzCommon.h"

#include "SecureBytes.h"
#include "Sqlite.h"
#include "Vault.h"

#include <memory>

namespace {

passwords::Vault& runVault()
{
    static std::unique_ptr<passwords::Vault> vault = [] {
        store::Connection memory = store::Connection::open(QStringLiteral(":memory:"), true);
        return passwords::Vault::create(memory, passwords::SecureBytes::fromUtf8(u"fuzz"),
                                        passwords::Vault::Limits::minimum());
    }();
    return *vault;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    passwords::Vault& vault = runVault();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // Most inputs get the sealed form's prefix, so that the base64 and the lengths behind it
    // are reached; the rest go in as they are.
    const bool prefixed = size > 0 && (data[0] & 1) != 0;
    const QString stored = prefixed
                               ? passwords::Vault::SealedPrefix + QString::fromLatin1(bytes.mid(1))
                               : QString::fromUtf8(bytes);
    const passwords::Vault::Entry entry{QStringLiteral("site"), QStringLiteral("user")};
    fuzz::require(!vault.open(stored, entry).has_value(),
                  "a value the vault never sealed was opened", stored.left(80));
    const QString plain = QString::fromUtf8(bytes);
    const QString sealed = vault.seal(plain, entry);
    const std::optional<QString> back = vault.open(sealed, entry);
    fuzz::require(back.has_value() && *back == plain, "a sealed value did not open to itself");
    // The input split in two as site and user: the value opens for no other entry.
    const qsizetype half = plain.size() / 2;
    const passwords::Vault::Entry other{plain.left(half), plain.mid(half)};
    fuzz::require(!vault.open(sealed, other).has_value() ||
                      (other.site == entry.site && other.user == entry.user),
                  "a sealed value opened for another entry");
    return 0;
}
