/*
 * Gives each test its own data folder with empty tables and a contract register wired to a
 * scripted user, a fixed date and a captured log. SetUp creates the tables before it builds the
 * settings and the register, because the register works on that same database. Tests put rows in
 * with plain SQL, run the register, then read its model or the log.
 */
#pragma once
// A data folder with the four tables and a register over it, for the register's tests.

#include "contracts/contractregister.h"
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "store/tables.h"
#include "testkit/programfolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

struct RegisterFixture : ::testing::Test {
    // Must stay the first member: root and env are references into it. Members are destroyed in
    // reverse order, so the register goes before the database, settings and folder it was built
    // on.
    testkit::ProgramFolder folder;
    QTemporaryDir& root = folder.dir;
    store::Environment& env = folder.env;
    platform::ScriptedInteraction ui;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::Settings> settings;
    std::unique_ptr<contracts::ContractRegister> reg;
    QStringList logged;
    QDate today{2025, 6, 15};

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        db = std::make_unique<store::Database>(env.dataFolder);
        store::CreateMissingTables(*db);
        settings = std::make_unique<store::Settings>(env);
        reg = std::make_unique<contracts::ContractRegister>(*db, env, *settings, ui);
        // Reads the member at each call, so a test can change today after SetUp.
        reg->today = [this] { return today; };
        reg->addLogEntry = [this](const QString& t) { logged.append(t); };
    }

    qint64 addContract(qint64 nrcon, const QString& nume1, const QDate& datacon,
                       const QDate& expira, const QString& nrcper = {}) {
        // Static, so ids run on across the tests of one process, from 1001 upwards. Use the
        // returned id and never a fixed number.
        static qint64 next = 1000;
        const qint64 id = ++next;
        db->execute(QStringLiteral("INSERT INTO Contract (IDCON, NRCON, NRCPER, DATACON, EXPIRA, "
                                   "NUME1, NUME2, TIPCON, TIPPLATA) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                   "'ARENDA', 'LEI')"),
                    {id, nrcon, nrcper, datacon, expira, nume1, QStringLiteral("AGRO SRL")});
        return id;
    }

    // A parcel editor that saves these values.
    static contracts::ContractRegister::ParcelEditor parcelEditor(double supraf) {
        // The surface is captured by value because the returned function outlives this call.
        return [supraf](const QString&, const contracts::FieldValues&,
                        const contracts::ParcelHeader&, const QDate&, const QDate&) {
            contracts::FieldValues v;
            v.insert(QStringLiteral("TARLADEN"), QStringLiteral("LA VIE"));
            v.insert(QStringLiteral("TARLANR"), QStringLiteral("12"));
            v.insert(QStringLiteral("PARCNR"), qint64(7));
            v.insert(QStringLiteral("SUPRAF"), supraf);
            v.insert(QStringLiteral("SUPU"), supraf);
            v.insert(QStringLiteral("CATEG"), QStringLiteral("Teren arabil"));
            return std::optional<contracts::FieldValues>(v);
        };
    }

    QStringList shownLessors() {
        QStringList names;
        // Keeps the model's row order, so a test can check sorting as well as filtering.
        for (int r = 0; r < reg->contractModel()->rowCount(); ++r)
            names.append(reg->contractModel()->data(reg->contractModel()->index(r, 7)).toString());
        return names;
    }
};
