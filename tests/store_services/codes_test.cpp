// The checks of identity codes and contacts.
#include "store/codes.h"

#include <gtest/gtest.h>

namespace {

// One row of a table: the input, the expected verdict and the reason for it. The tests differ only
// in their rows and in the store function that check() applies to them, so a new rule needs just a
// new row.
struct Case {
    const char* text;
    bool valid;
    const char* why;
};

// Takes the array by reference so that its length is deduced. The texts are read as UTF-8, which
// the row with "ș" depends on.
template <size_t N>
void check(bool (*f)(const QString&), const Case (&cases)[N]) {
    for (const Case& c : cases)
        EXPECT_EQ(f(QString::fromUtf8(c.text)), c.valid) << c.text << ": " << c.why;
}

TEST(Codes, cnp) {
    // Invalid rows aim at one rule where possible. "1800231123450" has a right control digit, so
    // only the date check can refuse it.
    const Case cases[] = {
        {"1800101221232", true, "1 January 1980"},
        {"2800229400014", true, "29 February of a leap year"},
        {"5001231123458", true, "born in 2000"},
        {"6100629400101", true, "remainder 10 needs control digit 1"},
        {"6100629400100", false, "remainder 10 with control digit 0"},
        {"1800231123450", false, "31 February, control digit right"},
        {"1800101221233", false, "wrong control digit"},
        {"3800101221232", false, "first digit 3"},
        {"180010122123", false, "12 digits"},
        {"18001012212320", false, "14 digits"},
        {" 1800101221232", false, "not trimmed"},
        {"18001012212a2", false, "a letter"},
        {"1801301221232", false, "month 13"},
    };
    check(store::CheckCnp, cases);
}

TEST(Codes, fiscalCode) {
    // A result of 10 does not fit in one digit and becomes 0 here, while the identity code above
    // uses 1 for it.
    const Case cases[] = {
        {"12345674", true, "plain"},
        {"RO 1234 5674", true, "prefix and blanks"},
        {"ro12345674", true, "lower-case prefix"},
        {"18547290", true, "(s*10) mod 11 is 10: control digit 0"},
        {"18547291", false, "that case with control digit 1"},
        {"973", true, "three digits"},
        {"97", false, "two digits"},
        {"12345678901", false, "eleven digits"},
        {"12345675", false, "wrong control digit"},
        {"1234-5674", false, "a dash inside"},
        {"RO", false, "no digits"},
        {"", false, "empty"},
    };
    check(store::CheckFiscalCode, cases);
}

TEST(Codes, emailAddress) {
    // The rules are narrower than those for e-mail in general: a second dot in the domain or a
    // four-letter ending is refused.
    const Case cases[] = {
        {"ion@yahoo.com", true, "three characters before @"},
        {"io@yahoo.com", false, "two characters before @"},
        {"ion.pop_1-x@primarie.ro", true, "dots, dash and underscore"},
        {"ion@mail.yahoo.ro", false, "two dots in the domain"},
        {"ion@yahoo.info", false, "top-level part of four"},
        {"ion@a.ro", false, "domain of four characters"},
        {"ion@yahooro", false, "no dot in the domain"},
        {"ion@ya@hoo.ro", false, "second @"},
        {"ion pop@yahoo.ro", false, "a blank"},
        {"ionș@yahoo.ro", false, "a letter outside A-Z"},
        {"ion.yahoo.ro", false, "no @"},
        {"", false, "empty"},
    };
    check(store::CheckEmailAddress, cases);
}

TEST(Codes, phoneNumber) {
    // Plus, blanks and dots are dropped before counting: "+0722 123 456" leaves the ten digits
    // 0722123456.
    const Case cases[] = {
        {"0722123456", true, "mobile"},
        {"+40 722.123.456", false, "twelve digits with the country code"},
        {"+0722 123 456", true, "plus, blanks"},
        {"0722.123.456", true, "dots"},
        {"0264123456", true, "landline 02"},
        {"0312345678", true, "03"},
        {"0812345678", false, "08"},
        {"072212345", false, "nine digits"},
        {"", false, "empty"},
    };
    check(store::CheckPhoneNumber, cases);
}

} // namespace
