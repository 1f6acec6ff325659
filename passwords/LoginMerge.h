#pragma once

#include "ConflictMerge.h"
#include "Merge.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform {
class Desktop;
}

namespace store {
class Database;
}

namespace passwords {

class Vault;
class VaultUnlocker;

// The merges into the password file open on the Passwords tab: the conflict copies a sync
// program leaves beside it, merged once its key is open, and a copy chosen with Merge Database.
// The passwords that come in are sealed under the file's key (see CopySealing.h); a copy whose
// vault holds another key is opened with its own master password, asked once through the
// unlocker's prompt as at start-up.
class LoginMerge
{
public:
    // window gives the parent of the messages, looked at when one is shown.
    LoginMerge(platform::Desktop& desktop, VaultUnlocker& unlocker,
               std::function<QWidget*()> window);
    ~LoginMerge();

    // The conflict copies of the file, whose key the unlocker has installed.
    ConflictMerge::Outcome mergeConflictCopies(store::Database& file);
    // A copy chosen by hand; nothing when the user cancelled its master password or was told
    // why nothing was merged.
    std::optional<store::MergeReport> mergeCopy(store::Database& file, const QString& copy);

private:
    // The merge's hook for one copy, holding the keys it needs; nothing when the user cancelled
    // the copy's master password. Throws StoreError.
    std::optional<store::Reseal> resealFor(store::Database& file, const QString& copy);

    platform::Desktop& m_desktop;
    VaultUnlocker& m_unlocker;
    std::function<QWidget*()> m_window;
    ConflictMerge m_conflicts;
};

} // namespace passwords
