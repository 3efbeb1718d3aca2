// A build without the .xlsx half: an .xlsx workbook is refused with a message that names the file
// and says why, however it arrives; an .xls workbook opens as ever.

#include "support.h"

#include "xls/workbook.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string refusal(const std::function<void()>& open) {
    try {
        open();
    } catch (const xls::XlsError& e) {
        return e.what();
    }
    return "no error";
}

TEST(WithoutXlsx, anXlsxWorkbookIsRefusedByName) {
    const auto model = xlstest::fixture("model.xlsx");
    const struct {
        const char* how;
        std::function<void()> open;
        std::string name;
    } cases[] = {
        {"from its file", [&] { xls::Workbook::open(model); }, model.string()},
        {"from its bytes",
         [&] { xls::Workbook::fromBytes(xlstest::readFile(model), "Statistica.xlsx"); },
         "Statistica.xlsx"},
        {"a zip header alone", [] { xls::Workbook::fromBytes("PK\x03\x04", "cut.xlsx"); },
         "cut.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.open), c.name + ": .xlsx workbooks are not supported by this build")
            << c.how;
}

TEST(WithoutXlsx, anXlsWorkbookStillOpens) {
    auto book = xls::Workbook::open(xlstest::fixture("model.xls"));
    EXPECT_EQ(book->format(), xls::FileFormat::Xls);
    EXPECT_EQ(book->sheet(1).cell(2, 3).text, "Suprafata");
}

} // namespace
