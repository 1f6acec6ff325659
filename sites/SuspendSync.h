#pragma once

// What the site navigator's Reposition handling asks before it follows the current record:
// while the switch is on, the list selection (in the Lite edition, the caption) is left alone.
// Its owner is what follows the navigator (the site directory, the Lite caption); a command
// that walks or reloads the result set turns it on by holding a SuspendSyncGuard.
class SyncSwitch
{
public:
    bool suspended() const { return SuspendSync; }

private:
    friend class SuspendSyncGuard;
    bool SuspendSync = false;
};

// Turns the switch on for as long as it lives. release() turns it off early, where a command
// lets the list (the caption) follow again before it ends; the helpers it calls never touch it.
class [[nodiscard]] SuspendSyncGuard
{
public:
    explicit SuspendSyncGuard(SyncSwitch& owner) : m_owner(&owner) { m_owner->SuspendSync = true; }
    ~SuspendSyncGuard() { release(); }
    SuspendSyncGuard(const SuspendSyncGuard&) = delete;
    SuspendSyncGuard& operator=(const SuspendSyncGuard&) = delete;

    void release()
    {
        if (m_owner) {
            m_owner->SuspendSync = false;
            m_owner = nullptr;
        }
    }

private:
    SyncSwitch* m_owner;
};
