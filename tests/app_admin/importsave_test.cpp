// The save an import makes first: where the window puts it and the name the clerk finds it by.
#include "app/importsave.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(ImportSave, goesWhereTheAutomaticSavesGoElseBesideTheProgram) {
    store::Environment env;
    env.programFolder = u"/prog"_s;
    store::AdminSettings admin;
    const struct {
        QString backupFolder, expected;
    } cases[] = {
        {u"/mnt/salvari"_s, u"/mnt/salvari"_s},
        {u"-"_s, u"/prog/Salvari"_s}, // automatic saving off
        {u"  "_s, u"/prog/Salvari"_s},
    };
    for (const auto& c : cases) {
        admin.backupFolder = c.backupFolder;
        EXPECT_EQ(app::importSaveFolder(env, admin), c.expected) << c.backupFolder.toStdString();
    }
}

TEST(ImportSave, isNamedAfterItsMomentWithANumberWhenTaken) {
    const QDateTime when(QDate(2027, 1, 4), QTime(6, 5, 9));
    EXPECT_EQ(app::importSaveName(when), u"InainteDeImport_20270104_060509.tgs"_s);
    EXPECT_EQ(app::importSaveName(when, 2), u"InainteDeImport_20270104_060509_2.tgs"_s);
}
