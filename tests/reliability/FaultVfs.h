#pragma once

#include <sqlite3.h>

// A file system for SQLite that hands everything to the default one, and fails writes, syncs
// and truncations once a set number of them have gone through, as a full or failing disk
// does. It is the default file system for as long as it exists, so the store uses it without
// knowing.
class FaultVfs
{
public:
    enum class Fault { DiskFull, IoError };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // The next `after` writes, syncs and truncations succeed; every one after them fails.
    void arm(int after, Fault fault);
    // Everything succeeds again.
    void disarm() { m_armed = false; }
    // Writes, syncs and truncations since the last arm().
    int calls() const { return m_calls; }
    // Whether a call has been failed since the last arm().
    bool failed() const { return m_failed; }

    // One open file: ours in front, the default file system's behind it in the same block.
    struct File;

private:
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags);
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);
    static int sync(sqlite3_file* file, int flags);
    static int truncate(sqlite3_file* file, sqlite3_int64 size);
    // Counts a call; the error to fail it with, or SQLITE_OK.
    int next(int ioError);

    sqlite3_vfs m_vfs;
    sqlite3_vfs* m_base;
    sqlite3_io_methods m_methods;
    const sqlite3_io_methods* m_baseMethods = nullptr;
    bool m_armed = false;
    bool m_failed = false;
    int m_remaining = 0;
    int m_calls = 0;
    Fault m_fault = Fault::DiskFull;
};
