/*
 * Gives each list test a temporary program folder with a database over its data folder, and adds
 * rows to it through one parameterised INSERT. SetUp must run before rows are added, since db is
 * null until then; a fixture that overrides it calls this one first. The id returned by contract
 * ties parcels to their contract.
 */
#pragma once
// A data folder with the program's tables, rows added field by field, and the environment of a
// report run in it (program folder beside the data).

#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "store/environment.h"
#include "store/tables.h"
#include "testkit/programfolder.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

struct ListsFixture : ::testing::Test {
    testkit::ProgramFolder folder;
    // These references are shortcuts into folder, which is declared first so that they bind to a
    // built object.
    QTemporaryDir& dir = folder.dir;
    store::Environment& env = folder.env;
    std::unique_ptr<store::Database> db;
    platform::ScriptedInteraction ui;
    int nextContract = 1, nextParcel = 1;

    void SetUp() override {
        db = std::make_unique<store::Database>(env.dataFolder);
        store::CreateMissingTables(*db);
    }

    void insert(const QString& table, const QVariantMap& fields) {
        QStringList marks(fields.size(), QStringLiteral("?"));
        // keys() and values() both follow the map's key order, so each mark gets its own column's
        // value. Table and column names go in as plain text.
        db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, fields.keys().join(u','), marks.join(u',')),
                    fields.values());
    }
    // A contract with sensible defaults; returns its IDCON.
    int contract(QVariantMap fields) {
        const int id = nextContract++;
        fields.insert(QStringLiteral("IDCON"), id);
        const QVariantMap defaults{
            {QStringLiteral("TIPCON"), QStringLiteral("ARENDA")},
            {QStringLiteral("NRCON"), id},
            {QStringLiteral("NRINREG"), id},
            {QStringLiteral("DATACON"), QDate(2020, 1, 10)},
            {QStringLiteral("DATAINREG"), QDate(2020, 1, 15)},
            {QStringLiteral("EXPIRA"), QDate(2030, 1, 10)},
            {QStringLiteral("NUME1"), QStringLiteral("ARENDATOR %1").arg(id)},
            {QStringLiteral("NUME2"), QStringLiteral("AGRO SRL")},
            {QStringLiteral("VALOARE"), 500},
            {QStringLiteral("TIPPLATA"), QStringLiteral("LEI")},
        };
        // The caller's fields win: with NRCON 5 given, 5 stays and only the absent ones are filled
        // in. IDCON is the exception, set above whatever was passed.
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            if (!fields.contains(it.key()))
                fields.insert(it.key(), it.value());
        insert(QStringLiteral("Contract"), fields);
        return id;
    }
    int parcel(int idcon, QVariantMap fields) {
        const int id = nextParcel++;
        fields.insert(QStringLiteral("IDCON"), idcon);
        fields.insert(QStringLiteral("IDPARC"), id);
        if (!fields.contains(QStringLiteral("CATEG")))
            fields.insert(QStringLiteral("CATEG"), QStringLiteral("Teren arabil"));
        insert(QStringLiteral("Parcele"), fields);
        return id;
    }
    // Files of the program folder whose names start with `prefix` (work files left behind).
    QStringList leftovers(const QString& prefix) const {
        return QDir(env.programFolder)
            .entryList({prefix + QStringLiteral("*")}, QDir::Files, QDir::Name);
    }
};
