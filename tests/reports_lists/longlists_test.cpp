// A list longer than an .xls sheet: the delivered model's .xlsx twin takes it, with one line to
// the user; an edited model or one without a twin refuses it, with the model closed.
#include "listsfixture.h"

#include "reports/longlists.h"
#include "reports/reporterror.h"
#include "store/files.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

struct LongLists : ListsFixture {
    // A copy of the delivered model `file` in the program folder, changed when `edit` is set.
    QString copyOf(const QString& file, bool edit = false) {
        const QString path = env.programFolder + u"/copy-"_s + file;
        QFile::remove(path);
        EXPECT_TRUE(store::ExtractResourceToFile(u":/models/"_s + file, path));
        if (edit) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::Append));
            f.write("\0", 1);
        }
        return path;
    }
};

TEST_F(LongLists, aListLongerThanTheXlsSheetGoesToTheXlsxTwin) {
    struct Case {
        const char* file;
        int rows;
        bool xlsx;
    };
    for (const Case& c : std::vector<Case>{{"APIA.xls", 60000, false},
                                           {"APIA.xls", 70000, true},
                                           {"Expirate.xls", 100000, true},
                                           {"Filtrare1.xls", 65536, true},
                                           {"CENBLOC.xls", 1000000, true}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.rows));
        ui.messages.clear();
        reports::TExportXLSModel engine(ui, env.programFolder);
        const QString file = QString::fromLatin1(c.file);
        ASSERT_TRUE(engine.OpenModel(copyOf(file)));
        reports::fitListModel(engine, env, file, copyOf(file), c.rows, u"Raport"_s);
        EXPECT_EQ(engine.modelIsXlsx(), c.xlsx);
        EXPECT_TRUE(reports::listFits(engine, c.rows));
        EXPECT_EQ(ui.messages.size(), c.xlsx ? 1 : 0);
        if (c.xlsx) {
            EXPECT_TRUE(ui.lastText().contains(u".xlsx"_s)) << ui.lastText().toStdString();
        }
        // The twin holds the model's sheet, its marker row among its rows.
        EXPECT_EQ(engine.sheetCount(), 1);
        EXPECT_GE(engine.lastRow(), 7);
        engine.close();
    }
    EXPECT_TRUE(leftovers(u"APIA"_s).isEmpty()); // no twin copy stays
}

TEST_F(LongLists, anEditedModelOrOneWithoutTwinRefusesTheLongList) {
    struct Case {
        const char* file;
        bool edited;
    };
    for (const Case& c : std::vector<Case>{{"APIA.xls", true}, {"Lista.xls", false}}) {
        SCOPED_TRACE(c.file);
        reports::TExportXLSModel engine(ui, env.programFolder);
        const QString file = QString::fromLatin1(c.file);
        const QString opened = copyOf(file, c.edited);
        ASSERT_TRUE(engine.OpenModel(opened));
        EXPECT_THROW(reports::fitListModel(engine, env, file, opened, 70000, u"Raport"_s),
                     reports::ReportError);
        EXPECT_FALSE(engine.modelOpen());
    }
}

} // namespace
