// The balance of the contracts as a scheduled job reads it: `terragest-admin balance` on a data
// folder, every contract or one, and its refusals.
#include "paymentsfixture.h"

#include "admin/balancecommand.h"

#include <sstream>

using namespace Qt::Literals::StringLiterals;

namespace {

using Balance = PaymentsFixture;

// Runs the command with in-memory streams and returns what it wrote to out. A wrong exit code
// fails the test with the error text attached; errors, when given, is overwritten on each call.
std::string runBalance(const QStringList& args, int expectedCode, std::string* errors = nullptr) {
    std::ostringstream out, err;
    EXPECT_EQ(admin::balanceCommand(args, out, err), expectedCode) << err.str();
    if (errors)
        *errors = err.str();
    return out.str();
}

TEST_F(Balance, everyContractWithItsSumsAndOneByIdentifier) {
    db->execute(u"INSERT INTO Contract (IDCON, NRCON, NUME1) VALUES (7, 12, 'POPESCU, ION'), "
                "(8, 13, 'IONESCU ANA'), (9, 14, 'FARA PLATI')"_s);
    // Contract 7 is due 1880.00 and was paid 150.10 + 0.20 = 150.30, which leaves 1729.70.
    // Contract 8 has only a payment, so its remainder is negative, and contract 9 has no rows but
    // must still be listed with zeros. The comma in the first name forces quotes around that CSV
    // field.
    insertRow(1, 7, u"A"_s, {2024, 1, 1}, 1880, 0);
    insertRow(2, 7, u"B"_s, {2024, 2, 1}, 0, 150.1);
    insertRow(3, 7, u"C"_s, {2024, 3, 1}, 0, 0.2);
    insertRow(4, 8, u"D"_s, {2024, 3, 1}, 0, 50);
    insertRow(5, 99, u"E"_s, {2024, 3, 1}, 10, 0); // a row without its contract
    EXPECT_EQ(runBalance({env.dataFolder}, 0), "IDCON,NRCON,NUME1,DEPLATA,PLATA,REST\r\n"
                                               "7,12,\"POPESCU, ION\",1880.00,150.30,1729.70\r\n"
                                               "8,13,IONESCU ANA,0.00,50.00,-50.00\r\n"
                                               "9,14,FARA PLATI,0.00,0.00,0.00\r\n");
    EXPECT_EQ(runBalance({env.dataFolder, u"8"_s}, 0), "IDCON,NRCON,NUME1,DEPLATA,PLATA,REST\r\n"
                                                       "8,13,IONESCU ANA,0.00,50.00,-50.00\r\n");
    // The identifier is a bound value, never statement text.
    std::string errors;
    // A bad identifier ends in the usage refusal, with nothing on the normal output.
    EXPECT_EQ(runBalance({env.dataFolder, u"8 OR 1=1"_s}, 2, &errors), "");
    EXPECT_NE(errors.find("usage"), std::string::npos);
}

TEST_F(Balance, wrongFolderOrArgumentsAreRefused) {
    std::string errors;
    runBalance({root.filePath(u"nowhere"_s)}, 1, &errors);
    EXPECT_NE(errors.find("no such folder"), std::string::npos);
    runBalance({}, 2);
    runBalance({env.dataFolder, u"1"_s, u"2"_s}, 2);
    // The folder still exists but its payments table is gone, so the code is 1, as for a missing
    // folder, and not 2 as for wrong arguments.
    QDir(env.dataFolder).remove(u"Plati2.DBF"_s);
    runBalance({env.dataFolder}, 1, &errors);
    EXPECT_NE(errors.find("terragest-admin balance:"), std::string::npos);
}

} // namespace
