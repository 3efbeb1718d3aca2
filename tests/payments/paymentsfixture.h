/*
 * Gives each payments test a fresh data folder and a register working on it, with the user's
 * answers scripted and the log entries collected in a list. SetUp builds the parts in the order
 * they need each other: the database, its tables, the settings, then the register that receives
 * them all. Tests write starting rows straight into Plati2, call ShowForContract to load them, and
 * pass editor callbacks that stand in for the payment form. What an action wrote is then checked
 * on the stored row as well as on the register's own view.
 */
#pragma once
// A data folder with the four tables, one contract and a payments register over it, for the
// payments tests. Rows are read back through SQL.

#include "payments/paymentsregister.h"
#include "payments/paymentstatements.h"
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "store/schema.h"
#include "store/tables.h"
#include "testkit/programfolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Members are destroyed in reverse order, so the register goes before the settings and the
// database it was given, and those before the folder. The references root and env must stay below
// folder, whose members they name.
struct PaymentsFixture : ::testing::Test {
    testkit::ProgramFolder folder;
    QTemporaryDir& root = folder.dir;
    store::Environment& env = folder.env;
    platform::ScriptedInteraction ui;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::Settings> settings;
    std::unique_ptr<payments::PaymentsRegister> reg;
    QStringList logged;
    payments::PaymentContract contract;

    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without a
        // folder.
        ASSERT_TRUE(root.isValid());
        db = std::make_unique<store::Database>(env.dataFolder);
        store::CreateMissingTables(*db);
        settings = std::make_unique<store::Settings>(env);
        reg = std::make_unique<payments::PaymentsRegister>(*db, env, *settings, ui);
        // The callback belongs to this register object. A test that builds a new register must set
        // it again if it wants log entries.
        reg->addLogEntry = [this](const QString& t) { logged.append(t); };
        contract.idcon = 7;
        contract.nrcon = QStringLiteral("12");
        contract.nrcper = QStringLiteral("A");
        contract.datacon = QDate(2010, 10, 1);
        contract.nume1 = QStringLiteral("POPESCU ION");
        contract.cnp1 = QStringLiteral("1800101226701");
        contract.nume2 = QStringLiteral("AGRO VEST SRL");
        contract.cnp2 = QStringLiteral("RO123456");
        contract.adresa1 = QStringLiteral("STR. MARE 3");
        contract.loc1 = QStringLiteral("CIUREA");
        contract.jud1 = QStringLiteral("IASI");
        contract.ciseria = QStringLiteral("MX");
        contract.cinr = QStringLiteral("123456");
        contract.supraft = 2.5;
        contract.valoare = 1000;
        contract.tipplata = QStringLiteral("KG/HA");
    }

    // A row of Plati2 written directly, as another installation might have.
    void insertRow(qint64 idplata, qint64 idcon, const QString& docjus, const QDate& datap,
                   double deplata, double plata, const QString& nrp = {}) {
        // The values are bound in column order, so idcon comes before idplata, the reverse of the
        // parameters. Quantity and price are fixed at 1, whatever the amounts. The caller picks
        // the id, and the id counter is not moved.
        db->execute(QStringLiteral("INSERT INTO Plati2 (IDCON, IDPLATA, TIPPLATA, DOCJUS, NRP, "
                                   "DATAP, ANAFERENT, PRODUS, UM, BUC, PRETU, DEPLATA, PLATA, "
                                   "SCOP) VALUES (?, ?, 0, ?, ?, ?, 2024, '', 'LEI', 1, 1, ?, ?, "
                                   "'')"),
                    {idcon, idplata, docjus, nrp, datap, deplata, plata});
    }

    // An editor that accepts these values.
    static payments::PaymentsRegister::PaymentEditor accepting(const payments::PaymentValues& v) {
        // The values are captured by copy, so the editor stays usable after the argument is gone.
        // It ignores what the register passes in and returns a filled optional, which means
        // accepted.
        return [v](bool, const std::optional<payments::PaymentValues>&, const QString&) {
            return std::optional<payments::PaymentValues>(v);
        };
    }

    static payments::PaymentValues money(const QString& amount, const QString& number = {},
                                         int kind = 0) {
        payments::PaymentValues v;
        // Index and kind text are set together from documentKinds, so they agree. A test that
        // changes one must change the other too.
        v.kindIndex = kind;
        v.kind = payments::documentKinds().value(kind);
        v.number = number.isEmpty() ? QStringLiteral("5") : number;
        v.date = QDate(2024, 11, 3);
        v.year = QStringLiteral("2024");
        v.amount = amount;
        return v;
    }

    // The order of the columns fixes the indexes used in the tests: 0 is TIPPLATA, 10 is PLATA, 11
    // is SCOP. No match, or more than one, gives an empty list, so check for that before indexing.
    QVariantList storedRow(qint64 idplata) {
        const store::ResultSet rs =
            db->query(QStringLiteral("SELECT TIPPLATA, DOCJUS, NRP, DATAP, ANAFERENT, PRODUS, "
                                     "UM, BUC, PRETU, DEPLATA, PLATA, SCOP FROM Plati2 "
                                     "WHERE IDPLATA = ?"),
                      {idplata});
        return rs.rowCount() == 1 ? rs.rows[0] : QVariantList();
    }
};
