#include "SiteCaption.h"

#include "IsolatedText.h"

QString siteCaption(const QString& prefix, const QString& name)
{
    return prefix + platform::isolatedName(name);
}
