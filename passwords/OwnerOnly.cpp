#include "OwnerOnly.h"

#include <QFile>

namespace passwords {

bool makeOwnerOnly(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace passwords
