// The library's formula evaluator: the formulas of the delivered models and the spreadsheet rules
// they lean on (empty cells, texts that read as numbers, errors passing through, ranges that skip
// texts), in A1 text and in BIFF8 tokens alike; what it does not know gives no result; a cycle
// or a formula needing one gives none either.
#include "xls/formulaeval.h"
#include "xls/formularesults.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using xls::eval::Value;
using Kind = Value::Kind;

// A1 10, A2 2.5, A3 "LEI", A4 empty, A5 TRUE, A6 "12" (a text), A7 #DIV/0!, A8 0.
std::optional<Value> grid(int row, int column) {
    if (column != 0)
        return Value{};
    switch (row) {
    case 0:
        return Value::ofNumber(10);
    case 1:
        return Value::ofNumber(2.5);
    case 2:
        return Value::ofText("LEI");
    case 4:
        return Value::ofBoolean(true);
    case 5:
        return Value::ofText("12");
    case 6:
        return Value::ofError(xls::eval::kDivZero);
    case 7:
        return Value::ofNumber(0);
    default:
        return Value{};
    }
}

struct Case {
    const char* formula;
    Kind kind;
    double number = 0;
    const char* text = "";
};

TEST(FormulaEval, textFormulasGiveTheSpreadsheetsResults) {
    const std::vector<Case> cases{
        // the models' shapes
        {"A1*A2*$A$1/100", Kind::Number, 2.5},
        {"INT(A1*A2*4/100+0.5)", Kind::Number, 1},
        {"IF(A1>=A2,INT(A1*A2*4/100+0.5),0)", Kind::Number, 1},
        {"IF(A3=\"LEI\",\"-\",INT(A1/A2+0.5))", Kind::Text, 0, "-"},
        {"IF(A3=\"lei\",\"-\",0)", Kind::Text, 0, "-"}, // texts compare without case
        {"INT(A1*A2-A8-A8+0.5)", Kind::Number, 25},
        {"INT(A1/(1+A2/100)*100)/100", Kind::Number, 9.75},
        {"SUM(A1:A2)-A1", Kind::Number, 2.5},
        {"SUM(A1:A2)-SUMIF(A1,\">0\")", Kind::Number, 2.5},
        {"SUMIF(A1:A3,\"<5\")", Kind::Number, 2.5},
        {"SUMIF(A1:A8,\"lei\",A1:A8)", Kind::Number, 0}, // the text matches, adds nothing
        {"IF(N(A2)>0,A1/A2,\"\")", Kind::Number, 4},
        {"IF(N(A3)>0,A1/A3,\"\")", Kind::Text, 0, ""},
        {"IF(N(A4)>0,A1/A4,\"\")", Kind::Text, 0, ""},
        {"A1/0.83875", Kind::Number, 10 / 0.83875},
        {"A1-A2", Kind::Number, 7.5},
        {"A1", Kind::Number, 10},
        {"A4", Kind::Empty},
        // the rules under them
        {"SUM(A1:A6)", Kind::Number, 12.5}, // texts and booleans of a range are skipped
        {"SUM(A1:A7)", Kind::Error, xls::eval::kDivZero},
        {"SUM(A6,1)", Kind::Number, 1},      // a text named by a reference is skipped
        {"SUM(\"12\",1)", Kind::Number, 13}, // one given directly reads as a number
        {"A6*2", Kind::Number, 24},
        {"A3*2", Kind::Error, xls::eval::kValue},
        {"A4+1", Kind::Number, 1},
        {"A5+1", Kind::Number, 2},
        {"A1/A8", Kind::Error, xls::eval::kDivZero},
        {"A1/A4", Kind::Error, xls::eval::kDivZero},
        {"-A2^2", Kind::Number, 6.25},
        {"2+3*4-10/4", Kind::Number, 11.5},
        {"(2+3)*4", Kind::Number, 20},
        {"50%", Kind::Number, 0.5},
        {"A3&\"/\"&A1", Kind::Text, 0, "LEI/10"},
        {"A1>A3", Kind::Boolean, 0}, // numbers come before texts
        {"A4=\"\"", Kind::Boolean, 1},
        {"A4=0", Kind::Boolean, 1},
        {"ROUND(2.675,2)", Kind::Number, 2.68},
        {"ROUND(-2.5,0)", Kind::Number, -3},
        {"ROUNDDOWN(A2,0)+ROUNDUP(A2,0)", Kind::Number, 5},
        {"INT(-2.5)", Kind::Number, -3},
        {"MAX(A1:A3)+MIN(A1:A2)+COUNT(A1:A8)+COUNTA(A1:A8)", Kind::Number, 10 + 2.5 + 3 + 7},
        {"AVERAGE(A1:A2)", Kind::Number, 6.25},
        {"IF(AND(A1>1,OR(A2>5,NOT(A8))),LEN(A3),0)", Kind::Number, 3},
        {"IF(A8,1)", Kind::Boolean, 0},
        {"IF(A1,,2)", Kind::Number, 0},
        {"CONCATENATE(A3,\" \",A2)", Kind::Text, 0, "LEI 2.5"},
        {"\"a\"\"b\"", Kind::Text, 0, "a\"b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::optional<Value> v = xls::eval::evaluateText(c.formula, grid);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->kind, c.kind);
        if (c.kind == Kind::Number || c.kind == Kind::Boolean) {
            EXPECT_DOUBLE_EQ(v->number, c.number);
        }
        if (c.kind == Kind::Error) {
            EXPECT_EQ(v->error, int(c.number));
        }
        if (c.kind == Kind::Text) {
            EXPECT_EQ(v->text, c.text);
        }
    }
}

TEST(FormulaEval, whatItDoesNotKnowGivesNoResult) {
    for (const char* formula : {"VLOOKUP(A1,A1:A2,1)", "Foaie!A1", "'Foaie 2'!A1+1", "A1:A2",
                                "SUM(A1", "1+", "Nume", "{1,2}", "A1 A2", ""}) {
        SCOPED_TRACE(formula);
        EXPECT_FALSE(xls::eval::evaluateText(formula, grid).has_value());
    }
    // A cell without a result makes the formula naming it have none.
    const auto unknown = [](int, int) -> std::optional<Value> { return std::nullopt; };
    EXPECT_FALSE(xls::eval::evaluateText("A1+1", unknown).has_value());
    EXPECT_TRUE(xls::eval::evaluateText("1+1", unknown).has_value());
}

std::string token(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

TEST(FormulaEval, biffTokensGiveTheSameResults) {
    const std::string a1 = token({0x24, 0, 0, 0, 0xC0});                  // tRef A1 (relative)
    const std::string a2 = token({0x24, 1, 0, 0, 0xC0});                  // tRef A2
    const std::string a1a2 = token({0x25, 0, 0, 1, 0, 0, 0, 0, 0});       // tArea A1:A2
    const std::string a3 = token({0x24, 2, 0, 0, 0xC0});                  // tRef A3
    const std::string lei = token({0x17, 3, 0, 'L', 'E', 'I'});           // tStr "LEI"
    const std::string half = token({0x1F, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}); // tNum 0.5
    struct BiffCase {
        const char* name;
        std::string rgce;
        std::string text; // the same formula as text
    };
    const std::vector<BiffCase> cases{
        {"product", a1 + a2 + token({0x05}), "A1*A2"},
        {"INT", a1 + a2 + token({0x06}) + half + token({0x03, 0x41, 25, 0}), "INT(A1/A2+0.5)"},
        {"IF",
         a3 + lei + token({0x0B}) + token({0x19, 0x02, 4, 0}) + token({0x17, 1, 0, '-'}) +
             token({0x19, 0x08, 3, 0}) + a1 + token({0x19, 0x08, 3, 0}) + token({0x42, 3, 1, 0}),
         "IF(A3=\"LEI\",\"-\",A1)"},
        {"attribute SUM", a1a2 + token({0x19, 0x10, 0, 0}), "SUM(A1:A2)"},
        {"SUMIF", a1a2 + token({0x17, 2, 0, '>', '3'}) + token({0x42, 2, 0x59, 0x01}),
         "SUMIF(A1:A2,\">3\")"},
        {"integer and minus", token({0x1E, 7, 0}) + a2 + token({0x13, 0x04}), "7--A2"},
    };
    for (const BiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Value> biff = xls::eval::evaluateBiff(c.rgce, grid);
        const std::optional<Value> text = xls::eval::evaluateText(c.text, grid);
        ASSERT_TRUE(biff.has_value());
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(biff->kind, text->kind);
        EXPECT_DOUBLE_EQ(biff->number, text->number);
        EXPECT_EQ(biff->text, text->text);
    }
    // A 3-D reference, a name and a truncated token give no result.
    for (const std::string& rgce :
         {token({0x3A, 0, 0, 0, 0, 0, 0xC0}), token({0x23, 1, 0, 0, 0}), token({0x1F, 0, 0})}) {
        EXPECT_FALSE(xls::eval::evaluateBiff(rgce, grid).has_value());
    }
}

TEST(FormulaResults, formulasOfFormulasOnceEachAndCyclesWithoutResult) {
    // Column A: numbers 1..5; B1 = SUM(A1:A5); B2 = B1*2; C1 = C2+1, C2 = C1+1 (a cycle);
    // D1 = C1 (needs the cycle); E1..E1000 a running sum of A1.
    std::map<std::pair<int, int>, std::string> formulas{{{0, 1}, "SUM(A1:A5)"}, {{1, 1}, "B1*2"},
                                                        {{0, 2}, "C2+1"},       {{1, 2}, "C1+1"},
                                                        {{0, 3}, "C1"},         {{0, 4}, "A1"}};
    for (int r = 1; r < 1000; ++r)
        formulas[{r, 4}] = "E" + std::to_string(r) + "+A1";
    int evaluations = 0;
    xls::FormulaResults results(xls::FormulaResults::Access{
        [&](int row, int column) {
            return formulas.count({row, column}) != 0;
        },
        [](int row, int column) {
            return column == 0 && row < 5 ? Value::ofNumber(row + 1) : Value{};
        },
        [&](int row, int column, const xls::eval::CellReader& cells) {
            ++evaluations;
            return xls::eval::evaluateText(formulas.at({row, column}), cells);
        }});
    EXPECT_DOUBLE_EQ(results.result(1, 1)->number, 30);
    EXPECT_DOUBLE_EQ(results.result(0, 1)->number, 15);
    EXPECT_FALSE(results.result(0, 2).has_value());
    EXPECT_FALSE(results.result(1, 2).has_value());
    EXPECT_FALSE(results.result(0, 3).has_value());
    for (int r = 0; r < 1000; ++r)
        ASSERT_DOUBLE_EQ(results.result(r, 4)->number, r + 1) << r;
    EXPECT_EQ(evaluations, int(formulas.size()));
}

} // namespace
