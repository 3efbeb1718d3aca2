#pragma once
// A data folder with the four tables, the register over it, the delivered models where the
// exports look for them, and a reader of the workbooks made (python3-xlrd, or LibreOffice
// recalculating the formulas).

#include "../contracts_register/registerfixture.h"

#include "store/files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

struct SideFixture : RegisterFixture {
    void SetUp() override {
        RegisterFixture::SetUp();
        for (const char* model : {"Expirate.xls", "TabNom.xls"})
            ASSERT_TRUE(
                store::ExtractResourceToFile(QStringLiteral(":/models/") + QLatin1String(model),
                                             QDir(env.dataFolder).filePath(QLatin1String(model))));
    }

    qint64 addParcel(qint64 idcon, qint64 idparc, double supraf, const QString& categ,
                     const QString& tarladen = {}, const QString& act = {}) {
        db->execute(QStringLiteral("INSERT INTO Parcele (IDCON, IDPARC, SUPRAF, CATEG, TARLADEN, "
                                   "ACT, TARLANR) VALUES (?, ?, ?, ?, ?, ?, '7')"),
                    {idcon, idparc, supraf, categ, tarladen, act});
        return idparc;
    }

    // The first sheet's rows; with LibreOffice its formulas are computed anew. Empty on failure
    // (the test then fails on what it expected).
    QJsonArray readWorkbook(const QString& file, bool libreOffice = false) {
        QStringList args{QStringLiteral(TEST_SOURCE_DIR "/read_workbook.py"), file};
        if (libreOffice)
            args.append(root.filePath(QStringLiteral("lo-profile")));
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), args);
        p.waitForFinished(600000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }

    // The rows whose first cell is a running number, and the row holding "TOTAL".
    static QList<QJsonArray> listedRows(const QJsonArray& rows) {
        QList<QJsonArray> listed;
        for (const auto& r : rows)
            if (r.toArray().at(0).isDouble() && r.toArray().at(0).toDouble() >= 1)
                listed.append(r.toArray());
        return listed;
    }
    static QJsonArray totalRow(const QJsonArray& rows) {
        for (const auto& r : rows)
            for (const auto& cell : r.toArray())
                if (cell.toString() == QLatin1String("TOTAL"))
                    return r.toArray();
        return {};
    }
};
