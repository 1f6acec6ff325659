#include "SiteCommands.h"

#include "SiteDirectory.h"

SiteCommands::SiteCommands(SiteDirectory& sites, QObject* parent) : QObject(parent), m_sites(sites) {}

void SiteCommands::addSite() {}
void SiteCommands::nameBoxClicked() {}
void SiteCommands::deleteSite() {}
void SiteCommands::search() {}
void SiteCommands::openDatabase() {}
void SiteCommands::newDatabase() {}
