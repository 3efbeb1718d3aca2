#pragma once
// RegisterWindowSet: the register window with its logic and both editors, wired as the program
// wires them, for the window tests. It holds no data of its own.

#include "contracts/contractchecks.h"
#include "contracts/contractregister.h"
#include "contracts/parcelchecks.h"
#include "platform/interaction.h"
#include "sql/database.h"
#include "store/adminsettings.h"
#include "store/environment.h"
#include "store/settings.h"
#include "ui/contracts/taddcon.h"
#include "ui/contracts/taddparc.h"
#include "ui/contracts/tevidente.h"

struct RegisterWindowSet {
    contracts::ContractRegister reg;
    contracts::ContractChecks contractChecks;
    contracts::ParcelChecks parcelChecks;
    TAddCon addCon;
    TAddParc addParc;
    TEvidente window;

    RegisterWindowSet(store::Database& db, const store::Environment& env,
                      const store::Settings& settings, const store::AdminSettings& admin,
                      platform::Interaction& ui)
        : reg(db, env, settings, ui)
        , contractChecks(db, settings, ui)
        , parcelChecks(db, ui)
        , addCon(contractChecks, db, admin, ui)
        , addParc(parcelChecks, db, ui)
        , window(reg, addCon, addParc, ui) {}
};
