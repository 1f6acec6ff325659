#include "LoginMerge.h"

#include "CopyMerge.h"
#include "CopySealing.h"
#include "Database.h"
#include "Desktop.h"
#include "MasterPasswordPrompt.h"
#include "MergeCommand.h"
#include "StoreError.h"
#include "Vault.h"
#include "VaultUnlocker.h"

#include <QFileInfo>

namespace passwords {

LoginMerge::LoginMerge(platform::Desktop& desktop, VaultUnlocker& unlocker,
                       std::function<QWidget*()> window)
    : m_desktop(desktop), m_unlocker(unlocker), m_window(window),
      m_conflicts(desktop, std::move(window))
{
}

LoginMerge::~LoginMerge() = default;

std::optional<store::Reseal> LoginMerge::resealFor(store::Database& file, const QString& copy)
{
    const std::shared_ptr<const Vault> key = m_unlocker.openVaultFor(file);
    if (!key) {
        throw store::StoreError(QStringLiteral("The key of %1 is not open.").arg(file.path()));
    }
    const std::unique_ptr<store::Database> copyFile = store::Database::open(copy);
    std::shared_ptr<const Vault> copyKey;
    if (copysealing::needsCopyKey(copyFile->connection(), file.connection(), *key)) {
        try {
            copyKey = m_unlocker.unlock(*copyFile);
        } catch (const store::RefusedError&) {
            // The unlocker's words are for the file's own passwords, which stay open here; a
            // copy whose vault row reads was refused for its master password.
            (void)Vault::readWrapped(copyFile->connection());
            throw store::RefusedError(
                QStringLiteral("The master password of %1 was wrong %2 times.")
                    .arg(copy)
                    .arg(MasterPasswordTries));
        }
        if (!copyKey) {
            return std::nullopt;
        }
    } else {
        // The same key: a master password changed on the copy's side since is kept.
        const std::unique_ptr<store::Database> own = store::Database::open(file.path());
        if (copysealing::takeLaterWrapping(copyFile->connection(), own->connection(), *key)) {
            m_unlocker.rewrapped(file);
        }
    }
    // The hook holds both keys for as long as the merge runs.
    const store::Reseal reseal = copysealing::reseal(*key, copyKey.get());
    return [key, copyKey, reseal](const store::Value& stored, const QString& site,
                                  const QString& user) { return reseal(stored, site, user); };
}

ConflictMerge::Outcome LoginMerge::mergeConflictCopies(store::Database& file)
{
    return m_conflicts.mergeCopiesOf(
        file.path(), [this, &file](const QString& copy) { return resealFor(file, copy); });
}

std::optional<store::MergeReport> LoginMerge::mergeCopy(store::Database& file, const QString& copy)
{
    const auto tell = [this](const QString& text) {
        m_desktop.messageBox(m_window(), text, platform::Style::Exclamation, copymerge::Title);
    };
    if (QFileInfo(copy).canonicalFilePath() == QFileInfo(file.path()).canonicalFilePath()) {
        tell(MergeCommand::sameFileText());
        return std::nullopt;
    }
    try {
        const std::optional<store::Reseal> reseal = resealFor(file, copy);
        if (!reseal) {
            return std::nullopt;
        }
        // A connection of its own: Data2 sees the merge as a change made elsewhere.
        return store::mergeCopy(*store::Database::open(file.path()), copy, *reseal);
    } catch (const store::StoreError& e) {
        tell(QStringLiteral("Nothing was merged.\n%1").arg(e.text()));
    }
    return std::nullopt;
}

} // namespace passwords
