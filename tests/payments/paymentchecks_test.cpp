// The payment editor's rules: the numbers proposed for each kind of document and how accepting
// moves them, the product catalogue, and the save checks in their order.
#include "paymentsfixture.h"

#include "payments/paymentchecks.h"

using namespace Qt::Literals::StringLiterals;
using namespace payments;

namespace {

using PaymentRules = PaymentsFixture;

// Saves follow one another on the same counters, so each expectation depends on the steps before
// it. Adding number 57 makes 58 the next proposal; saving a change with number 90 leaves it at 58.
TEST_F(PaymentRules, dispositionNumbersMoveOnlyWhenAdding) {
    PaymentChecks checks(*db, *settings);
    EXPECT_EQ(checks.proposedNumber(0), u"1"_s); // fresh installation
    PaymentValues v = money(u"100"_s, u"57"_s);
    ASSERT_TRUE(checks.save(v, true).isSaved());
    EXPECT_EQ(checks.proposedNumber(0), u"58"_s);
    PaymentValues changed = money(u"100"_s, u"90"_s);
    ASSERT_TRUE(checks.save(changed, false).isSaved());
    EXPECT_EQ(checks.proposedNumber(0), u"58"_s);
    // A bank order leaves both counters alone; a number that is not an integer restarts at 1.
    PaymentValues order = money(u"100"_s, u"OP 7"_s, 1);
    ASSERT_TRUE(checks.save(order, true).isSaved());
    EXPECT_EQ(checks.proposedNumber(0), u"58"_s);
    // A bank order has a proposal, but an empty one, so the number field would be cleared. That
    // differs from std::nullopt, checked below for index -1, which means that the number already
    // there stays.
    EXPECT_EQ(checks.proposedNumber(1), QString());
    // Kind 0 again, so this save does reach the disposition counter. "A12" has no integer value to
    // count on from, and the next proposal falls back from 58 to 1.
    PaymentValues typed = money(u"100"_s, u"A12"_s);
    ASSERT_TRUE(checks.save(typed, true).isSaved());
    EXPECT_EQ(checks.proposedNumber(0), u"1"_s);
    EXPECT_EQ(checks.proposedNumber(-1), std::nullopt); // a typed kind keeps the number
}

// Saving a payment in products does three things checked here: it tidies the values passed in,
// remembers the product with its unit and price, and moves the counter of its own kind.
TEST_F(PaymentRules, productsAreRememberedWithUnitAndPrice) {
    PaymentChecks checks(*db, *settings);
    EXPECT_EQ(checks.rememberedProduct(u"GRAU"_s), std::nullopt);
    PaymentValues v = money(QString(), u"3"_s, 2);
    v.product = u"  GRAU "_s;
    v.unit = u"KG"_s;
    v.quantity = u"1000"_s;
    v.price = u"0.85"_s;
    // The amount is worked out from the two texts, 1000 x 0.85, and comes with two decimals:
    // "850.00".
    v.amount = PaymentChecks::productAmount(v.quantity, v.price);
    EXPECT_EQ(v.amount, u"850.00"_s);
    ASSERT_TRUE(checks.save(v, true).isSaved());
    // save changes the object it is given: the product loses its outer spaces and the amount
    // becomes "850". Callers that go on using the values see the tidied ones.
    EXPECT_EQ(v.product, u"GRAU"_s);
    EXPECT_EQ(v.amount, u"850"_s);
    // The lookup ignores the trailing space as well, so a product is found however it was typed
    // around the edges.
    const std::optional<Product> grau = checks.rememberedProduct(u"GRAU "_s);
    ASSERT_TRUE(grau.has_value());
    EXPECT_EQ(grau->unit, u"KG"_s);
    EXPECT_EQ(grau->price, u"0.85"_s);
    EXPECT_EQ(checks.proposedNumber(2), u"4"_s); // the dispatch-note counter moved
    // Number 3 was saved as a dispatch note, so the disposition counter must still be at its first
    // value.
    EXPECT_EQ(checks.proposedNumber(0), u"1"_s);
}

TEST_F(PaymentRules, usedProductsAndUnitsComeFromTheTable) {
    // GRAU and KG each occur twice and must be listed once, in alphabetical order. The LEI row has
    // no product and contributes to neither list.
    db->execute(u"INSERT INTO Plati2 (IDCON, IDPLATA, PRODUS, UM) VALUES (1, 1, 'PORUMB', 'KG'), "
                "(1, 2, '', 'LEI'), (1, 3, 'GRAU', 'T'), (1, 4, 'GRAU', 'KG')"_s);
    PaymentChecks checks(*db, *settings);
    EXPECT_EQ(checks.usedProducts(), (QStringList{u"GRAU"_s, u"PORUMB"_s}));
    EXPECT_EQ(checks.usedUnits(), (QStringList{u"KG"_s, u"T"_s}));
}

// Each refusal must name the field to go back to and carry the exact message, because the editor
// has nothing else to show the user.
TEST_F(PaymentRules, checksRefuseInOrderAtTheirField) {
    struct Case {
        const char* name;
        int kind;
        QString number, price, quantity, amount, year;
        const char* control; // the field pointed at
        const char* message;
    };
    // A number made only of spaces counts as missing, and so does an amount of 0.00 or one that is
    // not a number, such as "abc". Price and quantity matter only for kind 2: the money case with
    // price -1 and quantity 0 is refused for its amount, not for those two.
    const Case cases[] = {
        {"noNumber",
         0,
         u"  "_s,
         {},
         {},
         u"10"_s,
         u"2024"_s,
         "NRP",
         "Lipseste Numarul documentului!"},
        {"noPrice", 2, u"1"_s, u"0"_s, u"5"_s, u"10"_s, u"2024"_s, "PRETU",
         "Lipseste Pretul unitar!"},
        {"noQuantity", 2, u"1"_s, u"2"_s, QString(), u"10"_s, u"2024"_s, "BUC",
         "Lipseste Cantitatea!"},
        {"negativePrice", 2, u"1"_s, u"-2"_s, u"5"_s, u"10"_s, u"2024"_s, "PRETU",
         "Pretul unitar nu poate fi negativ!"},
        {"negativeQuantity", 2, u"1"_s, u"2"_s, u"-5"_s, u"10"_s, u"2024"_s, "BUC",
         "Cantitatea nu poate fi negativa!"},
        {"noAmount", 0, u"1"_s, {}, {}, u"0.00"_s, u"2024"_s, "PLATA", "Lipseste Suma platita!"},
        {"negativeAmount",
         1,
         u"1"_s,
         {},
         {},
         u"-150"_s,
         u"2024"_s,
         "PLATA",
         "Suma platita nu poate fi negativa!"},
        {"moneyIgnoresProductFields", 0, u"1"_s, u"-1"_s, u"0"_s, u"abc"_s, u"2024"_s, "PLATA",
         "Lipseste Suma platita!"},
        {"noYear", 0, u"1"_s, {}, {}, u"10"_s, u""_s, "ANAFERENT", "Lipseste Anul platii!"},
    };
    PaymentChecks checks(*db, *settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentValues v = money(c.amount, c.number, c.kind);
        // money() replaces an empty number with "5", so the number is set again to exactly what
        // the case says.
        v.number = c.number;
        v.price = c.price;
        v.quantity = c.quantity;
        v.year = c.year;
        // The payment is saved as a new one, since only adding can move a counter; this gives the
        // check after the loop its meaning.
        const contracts::SaveResult r = checks.save(v, true);
        EXPECT_EQ(r.outcome, contracts::SaveResult::Outcome::Refused);
        EXPECT_EQ(r.field, QLatin1String(c.control));
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(checks.proposedNumber(0), u"1"_s); // no refused payment moved a counter
    // Dispositions and dispatch notes count separately, so both counters are checked.
    EXPECT_EQ(checks.proposedNumber(2), u"1"_s);
}

} // namespace
