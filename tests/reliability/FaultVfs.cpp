#include "FaultVfs.h"

#include <cstddef>

// Our file: the default file system's file follows it in the same block.
struct FaultVfs::File
{
    sqlite3_file base;
    FaultVfs* owner;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

namespace {

FaultVfs::File* ours(sqlite3_file* file)
{
    return reinterpret_cast<FaultVfs::File*>(file);
}
sqlite3_file* real(sqlite3_file* file)
{
    return ours(file)->real();
}

} // namespace

FaultVfs::FaultVfs() : m_base(sqlite3_vfs_find(nullptr))
{
    m_vfs = *m_base;
    m_vfs.zName = "drovemark-faults";
    m_vfs.pAppData = this;
    m_vfs.szOsFile = int(sizeof(File)) + m_base->szOsFile;
    m_vfs.xOpen = &FaultVfs::open;
    m_methods = {};
    sqlite3_vfs_register(&m_vfs, 1);
}

FaultVfs::~FaultVfs()
{
    sqlite3_vfs_unregister(&m_vfs);
    sqlite3_vfs_register(m_base, 1);
}

void FaultVfs::arm(int after, Fault fault)
{
    m_armed = true;
    m_failed = false;
    m_remaining = after;
    m_calls = 0;
    m_fault = fault;
}

int FaultVfs::next(int ioError)
{
    ++m_calls;
    if (!m_armed) {
        return SQLITE_OK;
    }
    if (m_remaining > 0) {
        --m_remaining;
        return SQLITE_OK;
    }
    m_failed = true;
    return m_fault == Fault::DiskFull ? SQLITE_FULL : ioError;
}

int FaultVfs::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* self = static_cast<FaultVfs*>(vfs->pAppData);
    File* f = ours(file);
    f->owner = self;
    f->base.pMethods = nullptr;
    const int rc = self->m_base->xOpen(self->m_base, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK || !f->real()->pMethods) {
        return rc;
    }
    if (!self->m_baseMethods) {
        // Every call but the three that can fail goes straight to the default file system's
        // own method, with the default file.
        self->m_baseMethods = f->real()->pMethods;
        const sqlite3_io_methods& b = *self->m_baseMethods;
        sqlite3_io_methods& m = self->m_methods;
        m.iVersion = b.iVersion < 3 ? b.iVersion : 3;
        m.xClose = [](sqlite3_file* p) { return real(p)->pMethods->xClose(real(p)); };
        m.xRead = [](sqlite3_file* p, void* d, int n, sqlite3_int64 o) {
            return real(p)->pMethods->xRead(real(p), d, n, o);
        };
        m.xWrite = &FaultVfs::write;
        m.xTruncate = &FaultVfs::truncate;
        m.xSync = &FaultVfs::sync;
        m.xFileSize = [](sqlite3_file* p, sqlite3_int64* s) {
            return real(p)->pMethods->xFileSize(real(p), s);
        };
        m.xLock = [](sqlite3_file* p, int l) { return real(p)->pMethods->xLock(real(p), l); };
        m.xUnlock = [](sqlite3_file* p, int l) { return real(p)->pMethods->xUnlock(real(p), l); };
        m.xCheckReservedLock = [](sqlite3_file* p, int* r) {
            return real(p)->pMethods->xCheckReservedLock(real(p), r);
        };
        m.xFileControl = [](sqlite3_file* p, int op, void* a) {
            return real(p)->pMethods->xFileControl(real(p), op, a);
        };
        m.xSectorSize = [](sqlite3_file* p) { return real(p)->pMethods->xSectorSize(real(p)); };
        m.xDeviceCharacteristics = [](sqlite3_file* p) {
            return real(p)->pMethods->xDeviceCharacteristics(real(p));
        };
        m.xShmMap = [](sqlite3_file* p, int i, int s, int e, void volatile** a) {
            return real(p)->pMethods->xShmMap(real(p), i, s, e, a);
        };
        m.xShmLock = [](sqlite3_file* p, int o, int n, int f) {
            return real(p)->pMethods->xShmLock(real(p), o, n, f);
        };
        m.xShmBarrier = [](sqlite3_file* p) { real(p)->pMethods->xShmBarrier(real(p)); };
        m.xShmUnmap = [](sqlite3_file* p, int d) {
            return real(p)->pMethods->xShmUnmap(real(p), d);
        };
        m.xFetch = [](sqlite3_file* p, sqlite3_int64 o, int n, void** a) {
            return real(p)->pMethods->xFetch(real(p), o, n, a);
        };
        m.xUnfetch = [](sqlite3_file* p, sqlite3_int64 o, void* a) {
            return real(p)->pMethods->xUnfetch(real(p), o, a);
        };
    }
    f->base.pMethods = &self->m_methods;
    return SQLITE_OK;
}

int FaultVfs::write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    if (const int rc = ours(file)->owner->next(SQLITE_IOERR_WRITE); rc != SQLITE_OK) {
        return rc;
    }
    return real(file)->pMethods->xWrite(real(file), data, amount, offset);
}

int FaultVfs::sync(sqlite3_file* file, int flags)
{
    if (const int rc = ours(file)->owner->next(SQLITE_IOERR_FSYNC); rc != SQLITE_OK) {
        return rc;
    }
    return real(file)->pMethods->xSync(real(file), flags);
}

int FaultVfs::truncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int rc = ours(file)->owner->next(SQLITE_IOERR_TRUNCATE); rc != SQLITE_OK) {
        return rc;
    }
    return real(file)->pMethods->xTruncate(real(file), size);
}
