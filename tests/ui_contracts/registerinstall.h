#pragma once
// RegisterInstall: what every register window test starts from: an installation with empty
// tables and its home inside, the scripted user, the administration settings, and the data
// folder's connection and settings once the test opens them. It opens no window.

#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "store/adminsettings.h"
#include "store/environment.h"
#include "store/settings.h"
#include "testkit/programfolder.h"

#include <memory>

struct RegisterInstall {
    testkit::ProgramFolder install{testkit::Layout().withTables().homeInside()};
    store::Environment& env = install.env;
    platform::ScriptedInteraction ui;
    store::AdminSettings admin;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::Settings> settings;
};
