/*
 * Adds three payment rows to the base fixture's contract, lists them through the register and
 * remembers which row is the disposition and which the dispatch note. The helpers then pass those
 * rows, the contract and a set of stand-alone services to the document functions and return the
 * path of the file made. Log entries from the services go to the same list that the register
 * writes to.
 */
#pragma once
// One contract with an amount due, a cash disposition and a payment in products, listed by the
// payments register, and the engines the documents are made with. Shared by the quick document
// checks and the LibreOffice conversions.

#include "paymentsfixture.h"

#include "payments/paymentdocuments.h"
#include "reports/rtfreplace.h"
#include "reports/texportxlsmodel.h"
#include "reports/texpxlsole.h"
#include "store/files.h"
#include "store/supportfiles.h"

struct DocumentsFixture : PaymentsFixture {
    contracts::DocumentServices services;
    // Row indexes in the register's list; -1 stays if SetUp finds no row with the matching DOCJUS.
    int disposition = -1, dispatchNote = -1;

    void SetUp() override {
        // The base SetUp comes first because it creates the database, the register and the
        // contract used below.
        PaymentsFixture::SetUp();
        services.extractSupportFiles = [this] { store::ExtractSupportFiles(env); };
        services.addLogEntry = [this](const QString& t) { logged.append(t); };
        services.today = [] { return QDate(2025, 3, 14); };
        // The braces test how each document format copes with them. The name is set before
        // ShowForContract so that the register and the documents get the same contract.
        contract.nume2 = QStringLiteral("AGRO {VEST} SRL");
        db->execute(QStringLiteral(
            "INSERT INTO Plati2 (IDCON, IDPLATA, TIPPLATA, DOCJUS, NRP, DATAP, ANAFERENT, PRODUS, "
            "UM, BUC, PRETU, DEPLATA, PLATA, SCOP) VALUES "
            "(7, 1, 1, 'Contract 12/A/01.10.2010', '', '2024-10-01', 2024, 'CEREALE', 'KG', "
            "2500, 0.8, 1880, 0, ''), "
            "(7, 2, 0, 'DISPOZITIE DE PLATA', '57', '2024-11-03', 2024, '', 'LEI', 1030.5, 1, 0, "
            "1030.5, 'Arenda aferenta anului 2024, conform contract nr.12/A/01.10.2010'), "
            "(7, 3, 1, 'PLATA IN PRODUSE', '8', '2024-11-20', 2024, 'GRAU', 'KG', 1000, 0.85, 0, "
            "850, 'Arenda aferenta anului 2024, conform contract nr.12/A/01.10.2010')"));
        reg->ShowForContract(contract);
        // The rows are found by their document text and not by position, so the helpers do not
        // depend on the order of the list.
        for (int r = 0; r < reg->rows().rowCount(); ++r) {
            const QString doc = reg->rows().value(r, store::schema::f::DOCJUS).toString();
            if (doc == QStringLiteral("DISPOZITIE DE PLATA"))
                disposition = r;
            if (doc == QStringLiteral("PLATA IN PRODUSE"))
                dispatchNote = r;
        }
    }

    QString makeDisposition() {
        reports::TRTFReplace rtf(ui);
        return payments::ListDisposition(rtf, env, contract, reg->rows(), disposition, services);
    }
    QString makeDispatchNote() {
        // The workbook model must be in place before the note is made; ListDispatchNote does not
        // write it itself. Temporary names come from the store, within this test's own folders.
        store::ExtractSupportFiles(env);
        reports::TExpXLSOLE engine(ui, [this](const QString& base, const QString& ext) {
            return store::MakeTempFileName(env, base, ext);
        });
        return payments::ListDispatchNote(engine, env, contract, reg->rows(), dispatchNote,
                                          services);
    }
    QString makeSituation() {
        reports::TExportXLSModel engine(ui, env.programFolder);
        return payments::ListSituation(engine, env, contract, reg->rows(), services);
    }
};
