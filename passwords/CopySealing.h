#pragma once

#include "Merge.h"
#include "Sqlite.h"

namespace passwords {

class Vault;

// The passwords of a copy of a password file (a sync program's conflict copy, another
// computer's file) on their way into this file by a merge (store::mergeCopy): sealed under this
// file's key, never in the clear. The copy's master password is needed only when the copy's
// vault holds another data key than this file's; the keys are compared, not the master
// passwords, for a change of master password wraps the same data key anew (see Vault.h).
namespace copysealing {

// Whether the copy's passwords need the copy's own key: it holds sealed values, its vault row
// is not this file's, and none of its sealed values opens under this file's key. Throws
// StoreError when either file cannot be read or the copy's vault row is damaged.
bool needsCopyKey(store::Connection& copy, store::Connection& file, const Vault& key);

// Whether the file's passwords are sealed under this key: one sealed value of it opens (every
// value of a file is sealed under its one data key). False for a file with no sealed value.
bool holdsKey(store::Connection& file, const Vault& key);

// When the copy holds this file's data key under another master password (the master password
// was changed on one side while the copies were apart) and its wrapping is the later one, this
// file takes it: the change of master password is not lost to the other side's later writes.
// True when the file's vault row was changed. Throws StoreError.
bool takeLaterWrapping(store::Connection& copy, store::Connection& file, const Vault& key);

// The merge's hook, with this file's key and the copy's own (null when needsCopyKey said no):
// a value that opens under this file's key is kept as it is; one sealed under the copy's key is
// opened and sealed again for its entry; a clear value is sealed; one that neither key opens
// (damaged, sealed for another entry) is kept as it was, unreadable as it was in the copy.
// Both keys must outlive the hook.
store::Reseal reseal(const Vault& key, const Vault* copyKey);

} // namespace copysealing
} // namespace passwords
