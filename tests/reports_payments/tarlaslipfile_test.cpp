// The tarla slip's result file, byte for byte, against the file the program made of the same
// commune before its save was changed to write the records as it makes them
// (data/tarlaslip-2025-03-01.xls). A change to what the slip writes shows here first: a new
// stored file then goes with it, checked in LibreOffice.
#include "paymentsfixture.h"

#include "reports/tarlaslip.h"
#include "reports/texportxlsmodel.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TarlaSlipFile : PaymentsFixture {
    // 160 contracts over 27 tarlas: numbers, a decimal one and names; names with diacritics
    // (shared strings), suffixes, surfaces with four decimals, parcels without a surface,
    // contracts that share a line and contracts that have expired.
    void commune() {
        const QStringList tarlas{u"3"_s, u"12"_s, u"7.5"_s, u"LIVADA"_s, u"Vie"_s};
        for (int i = 1; i <= 160; ++i) {
            const int same = i % 40 == 0 ? i - 1 : i; // every 40th repeats the one before it
            const int id = contract(
                {{u"NRCON"_s, 100 + same},
                 {u"NRCPER"_s, same % 3 == 0 ? u"A%1"_s.arg(same % 7) : QString()},
                 {u"DATACON"_s, QDate(2018 + same % 6, 1 + same % 12, 1 + same % 27)},
                 {u"EXPIRA"_s, i % 17 == 0 ? QDate(2025, 3, 1) : QDate(2026 + same % 9, 6, 30)},
                 {u"NUME1"_s, same % 5 == 0 ? u"ŞTEFĂNESCU ŢICĂ %1"_s.arg(same)
                                            : u"POPESCU ION %1"_s.arg(same % 50)},
                 {u"CNP1"_s, u"1%1"_s.arg(same * 7919, 12, 10, QChar(u'0'))}});
            for (int k = 0; k < 1 + i % 3; ++k) {
                const int t = (i * 7 + k * 5) % 27;
                const QString tarla = t < 22 ? QString::number(t + 1) : tarlas[t - 22];
                QVariantMap fields{{u"TARLANR"_s, tarla}, {u"PARCNR"_s, i * 10 + k}};
                if ((i + k) % 11 != 0)
                    fields.insert(u"SUPRAF"_s, (i * 37 + k * 13) % 1000 / 97.0);
                parcel(id, fields);
            }
        }
    }
};

TEST_F(TarlaSlipFile, isByteForByteTheStoredResult) {
    commune();
    reports::TExportXLSModel engine(ui, env.programFolder);
    reports::BorderouContracteTarlale(engine, *db, env, QDate(2025, 3, 1), ui);
    const QString result = engine.SaveAndShow();
    ASSERT_FALSE(result.isEmpty());
    const QByteArray made = contents(result);
    const QByteArray stored =
        contents(QStringLiteral(TEST_SOURCE_DIR) + u"/data/tarlaslip-2025-03-01.xls"_s);
    ASSERT_FALSE(stored.isEmpty());
    // Larger than the mini stream's cut-off, so the workbook stream goes out in whole sectors.
    EXPECT_GT(made.size(), 8192);
    EXPECT_EQ(made.size(), stored.size());
    EXPECT_TRUE(made == stored) << "the slip's file differs from the stored one";
}

} // namespace
