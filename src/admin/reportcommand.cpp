/*
 * Makes one of a table of spreadsheet reports from a data folder. reportCommand() finds the report
 * by name, has parseOptions() check the words against the options that report declares, sets up
 * the folders, tables and settings, and calls the report's make function with all of it in a
 * ReportRun. The make functions turn the option texts into typed choices and pass them to the
 * report code. Most then save through saveList(), which may change the output name; two use an
 * engine that is given the name by a callback. Errors travel as exceptions up to reportCommand(),
 * which turns them into exit codes.
 */
#include "admin/reportcommand.h"
#include "admin/language.h"

#include "app/administration.h"
#include "platform/scriptedinteraction.h"
#include "reports/apiatable.h"
#include "reports/auditreport.h"
#include "reports/blockslip.h"
#include "reports/declaration112.h"
#include "reports/filteredlist.h"
#include "reports/lessorstatement.h"
#include "reports/lessorsummary.h"
#include "reports/parcelsummary.h"
#include "reports/paymentsummary.h"
#include "reports/productpaymentslip.h"
#include "reports/rentpaymentslip.h"
#include "reports/statisticsreturn.h"
#include "reports/tarlaslip.h"
#include "reports/texportxlsmodel.h"
#include "reports/texpxlsole.h"
#include "sql/database.h"
#include "sql/usererror.h"
#include "store/adminsettings.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <exception>
#include <functional>
#include <tuple>

namespace admin {

using namespace Qt::Literals::StringLiterals;

namespace {

// A wrong command line: exit code 2 with the message.
struct UsageError {
    QString message;
};

// The options given, by name without the dashes; flags hold an empty value.
using Options = QMultiHash<QString, QString>;

// What a make function gets to work with. Apart from `output` the members are references to locals
// of reportCommand(), so a run must not outlive that call.
struct ReportRun {
    const store::Environment& env;
    store::Database& db;
    const store::AdminSettings& admin;
    platform::ScriptedInteraction& ui;
    const Options& options;
    // A copy of its own, because saveList() may change it; reportCommand() prints this one as the
    // file written.
    QString output;
};

// One option a report accepts. It drives both the parsing and the help text, so a new option is
// added in the report table and read by name in the make function.
struct Option {
    const char* name;
    const char* value; // nullptr for a flag
    const char* help;
    // Without this a second use of the option is refused; with it the values add up.
    bool repeatable = false;
};

// One row of the report table: the name typed on the command line, the help texts, and the
// function that does the work.
struct Report {
    const char* name;
    const char* summary;
    QList<Option> options;
    std::function<void(ReportRun&)> make; // throws UsageError or the store's and reports' errors
};

// The text of an option, or an empty string when it was not given. A flag also reads as empty, so
// flags are tested with contains() instead.
QString single(const ReportRun& run, const QString& name) {
    return run.options.value(name);
}

int integerOption(const ReportRun& run, const QString& name, int fallback, int low, int high) {
    if (!run.options.contains(name))
        return fallback;
    bool ok = false;
    const int n = single(run, name).toInt(&ok);
    if (!ok || n < low || n > high)
        throw UsageError{sayText("--%1 must be a whole number from %2 to %3",
                                 "--%1 trebuie sa fie un numar intreg de la %2 la %3")
                             .arg(name)
                             .arg(low)
                             .arg(high)};
    return n;
}

QDate dateOption(const ReportRun& run, const QString& name, const QDate& fallback) {
    if (!run.options.contains(name))
        return fallback;
    // The Romanian form is tried first, then the ISO one: 31.12.2024 and 2024-12-31 give the same
    // day. A day that does not exist, such as 31.02.2024, fails both.
    QDate d = QDate::fromString(single(run, name), u"dd.MM.yyyy"_s);
    if (!d.isValid())
        d = QDate::fromString(single(run, name), Qt::ISODate);
    if (!d.isValid())
        throw UsageError{sayText("--%1 must be a date, dd.MM.yyyy or yyyy-MM-dd",
                                 "--%1 trebuie sa fie o data, zz.LL.aaaa sau aaaa-LL-zz")
                             .arg(name)};
    return d;
}

// FIELD=VALUE of --cond, FIELD=FROM..TO of --range.
reports::FilterChoices filterChoices(const ReportRun& run) {
    reports::FilterChoices choices;
    // Compared in lower case; without --kind the default of FilterChoices stays, as it does for
    // "contracte".
    const QString kind = single(run, u"kind"_s).toLower();
    if (kind == u"suprafete"_s)
        choices.kind = reports::ListKind::Surfaces;
    else if (!kind.isEmpty() && kind != u"contracte"_s)
        throw UsageError{sayText("--kind must be contracte or suprafete",
                                 "--kind trebuie sa fie contracte sau suprafete")};
    // Splits at the first "=", so the value may hold more of them: "NUME1=A=B" gives field NUME1
    // and value "A=B". No "=", or nothing before it, is refused in the same way as an unknown
    // field.
    const auto condition = [](const QString& text, const QString& option) {
        const qsizetype eq = text.indexOf(u'=');
        const reports::FilterCondition* c =
            eq > 0 ? reports::filterCondition(text.left(eq).trimmed()) : nullptr;
        if (!c)
            throw UsageError{sayText("--%1 %2: no condition has this field (FIELD=...)",
                                     "--%1 %2: nicio conditie nu are acest camp (CAMP=...)")
                                 .arg(option, text)};
        return std::pair{c, text.mid(eq + 1)};
    };
    // The condition itself decides how its text is read; an invalid QVariant means the text does
    // not fit the field.
    const auto value = [](const reports::FilterCondition& c, const QString& text) {
        const QVariant v = reports::parseConditionValue(c, text);
        if (!v.isValid())
            throw UsageError{
                sayText("%1: '%2' does not fit the field", "%1: '%2' nu se potriveste campului")
                    .arg(c.field, text)};
        return v;
    };
    for (const QString& text : run.options.values(u"cond"_s)) {
        const auto [c, rest] = condition(text, u"cond"_s);
        // A range field under --cond is refused with a hint at --range, and the loop below refuses
        // the opposite mix.
        if (c->test == reports::FilterTest::Range)
            throw UsageError{
                sayText("%1 is tested as a range: use --range %1=FROM..TO",
                        "%1 se testeaza ca interval: folositi --range %1=DE_LA..PANA_LA")
                    .arg(c->field)};
        choices.values.insert(QString(c->field), value(*c, rest));
    }
    for (const QString& text : run.options.values(u"range"_s)) {
        const auto [c, rest] = condition(text, u"range"_s);
        // Exactly one ".." must be present. Single dots do not split, so 01.01.2024..31.12.2024
        // gives two dates, while 1..2..3 gives three parts and is refused.
        const QStringList ends = rest.split(u".."_s);
        if (c->test != reports::FilterTest::Range || ends.size() != 2)
            throw UsageError{
                sayText("--range %1: expected a range field and FROM..TO",
                        "--range %1: se asteapta un camp de interval si DE_LA..PANA_LA")
                    .arg(text)};
        choices.ranges.insert(QString(c->field), {value(*c, ends[0]), value(*c, ends[1])});
    }
    return choices;
}

// A report that outgrew an .xls sheet is an .xlsx: OUTPUT named ".xls" becomes ".xlsx".
void saveList(reports::TExportXLSModel& engine, ReportRun& run) {
    // Only a name ending in ".xls", in either case, is changed: "lista.xls" becomes "lista.xlsx".
    // Other names are used as given.
    if (engine.modelIsXlsx() && run.output.endsWith(u".xls"_s, Qt::CaseInsensitive)) {
        run.output += u'x';
        if (QFileInfo::exists(run.output))
            throw store::UserError(run.output +
                                   u": exists already; a report never replaces a file"_s);
    }
    engine.saveAs(run.output);
}

void makeList(ReportRun& run) {
    // The choices are read before the engine is made, so a wrong option stops the run before any
    // workbook is touched.
    const reports::FilterChoices choices = filterChoices(run);
    const int model = integerOption(run, u"model"_s, 1, 1, 3);
    reports::TExportXLSModel engine(run.ui, QFileInfo(run.output).absolutePath());
    // A false result carries no text of its own; the reason is the last thing the report told the
    // scripted interaction, so that becomes the error.
    if (!reports::CreazaRaport(engine, run.db, run.env, run.admin.commune, choices, model, run.ui))
        throw store::UserError(run.ui.lastText());
    saveList(engine, run);
}

// --numbers A-B: both bounds; 0 puts no bound on that side.
std::pair<qint64, qint64> numberRange(const ReportRun& run, qint64 from, qint64 to) {
    // Without --numbers the caller's own bounds come back unchanged.
    if (!run.options.contains(u"numbers"_s))
        return {from, to};
    // Blanks around the numbers are allowed: " 5 - 20 " gives 5 and 20. Ten digits at most keep
    // both well inside qint64. The order of the two is not checked here.
    static const QRegularExpression range(u"^\\s*(\\d{1,10})\\s*-\\s*(\\d{1,10})\\s*$"_s);
    const auto m = range.match(single(run, u"numbers"_s));
    if (!m.hasMatch())
        throw UsageError{sayText("--numbers must be A-B, two whole numbers",
                                 "--numbers trebuie sa fie A-B, doua numere intregi")};
    return {m.captured(1).toLongLong(), m.captured(2).toLongLong()};
}

void makeApia(ReportRun& run) {
    reports::ApiaChoices choices;
    choices.lessee = single(run, u"lessee"_s).trimmed();
    // numbersOnly is set only when the option was given, so the zeros passed as fallback are not
    // used. The pair must also pass the report's own check, whose message is shown as a usage
    // error.
    if (run.options.contains(u"numbers"_s)) {
        choices.numbersOnly = true;
        std::tie(choices.from, choices.to) = numberRange(run, 0, 0);
        if (!reports::apiaNumbersValid(choices))
            throw UsageError{QString::fromLatin1(reports::ApiaNumbersMessage)};
    }
    // Flags carry no value; being present is what counts.
    choices.details = run.options.contains(u"details"_s);
    choices.byParcel = run.options.contains(u"by-parcel"_s);
    reports::TExportXLSModel engine(run.ui, QFileInfo(run.output).absolutePath());
    reports::RapAPIA(engine, run.db, run.env, choices,
                     dateOption(run, u"date"_s, QDate::currentDate()));
    saveList(engine, run);
}

void makeStatistics(ReportRun& run) {
    const int year = integerOption(run, u"year"_s, QDate::currentDate().year(), 1900, 9999);
    const QString output = run.output;
    // This engine asks for its file name through a callback. The callback ignores what it is
    // offered and returns OUTPUT, so saveList() is not involved and the name stays as given.
    reports::TExpXLSOLE engine(run.ui, [output](const QString&, const QString&) { return output; });
    reports::StatisticaRaport(engine, run.db, run.env, run.admin.countyName(), year);
    engine.Finish(false);
}

// Shared by the payment list and the payment summary, so both read these options alike. Texts left
// empty are passed on as empty.
reports::PaymentSlipChoices paymentSlipChoices(const ReportRun& run) {
    reports::PaymentSlipChoices c;
    c.lessor = single(run, u"lessor"_s).trimmed();
    c.lessee = single(run, u"lessee"_s).trimmed();
    c.year = integerOption(run, u"year"_s, QDate::currentDate().year(), 1900, 9999);
    // The bounds that PaymentSlipChoices starts with serve as the fallback, so its defaults apply
    // without --numbers.
    std::tie(c.from, c.to) = numberRange(run, c.from, c.to);
    return c;
}

// Engines of the first kind save to OUTPUT; the report fills them.
template <typename Fill>
void saveModelReport(ReportRun& run, Fill fill) {
    // Makes the engine, lets `fill` write into it and saves only afterwards: an exception from
    // `fill`, including a UsageError from an option read inside it, leaves nothing saved.
    reports::TExportXLSModel engine(run.ui, QFileInfo(run.output).absolutePath());
    fill(engine);
    saveList(engine, run);
}

void makeRentSlip(ReportRun& run) {
    saveModelReport(run, [&](reports::TExportXLSModel& e) {
        reports::BorderouPlati(e, run.db, run.env, paymentSlipChoices(run), run.admin, run.ui);
    });
}

void makePaymentSummary(ReportRun& run) {
    saveModelReport(run, [&](reports::TExportXLSModel& e) {
        reports::Centralizatorplati(e, run.db, run.env, paymentSlipChoices(run),
                                    dateOption(run, u"date"_s, QDate::currentDate()));
    });
}

void makeProductSlip(ReportRun& run) {
    reports::ProductSlipChoices c;
    c.year = integerOption(run, u"year"_s, QDate::currentDate().year(), 1900, 9999);
    c.lessee = single(run, u"lessee"_s).trimmed();
    // Unlike the other lists, this one needs a lessee, so an empty or blank one is refused before
    // the engine is made.
    if (c.lessee.isEmpty())
        throw UsageError{
            sayText("borderou-produse needs --lessee (the list has no \"* indiferent *\")",
                    "borderou-produse cere --lessee (lista nu are \"* indiferent *\")")};
    const QString output = run.output;
    reports::TExpXLSOLE engine(run.ui, [output](const QString&, const QString&) { return output; });
    reports::BorderouPlatipeproduse(engine, run.db, run.env, c, false, run.ui);
    engine.Finish(false);
}

// The default period is today alone. Both ends may be the same day; only an end before the start
// is refused.
void makeDeclaration112(ReportRun& run) {
    reports::Declaration112Choices c;
    const QDate today = QDate::currentDate();
    c.from = dateOption(run, u"from"_s, today);
    c.to = dateOption(run, u"to"_s, today);
    if (c.to < c.from)
        throw UsageError{sayText("Perioada incorecta! (--to is before --from)",
                                 "Perioada incorecta! (--to este inainte de --from)")};
    c.lessor = single(run, u"lessor"_s).trimmed();
    c.lessee = single(run, u"lessee"_s).trimmed();
    // 0 lies outside the accepted years and can come only from the fallback, where it stands for
    // any year.
    c.year = integerOption(run, u"year"_s, 0, 1900, 9999);
    saveModelReport(run, [&](reports::TExportXLSModel& e) {
        reports::Declaratia112(e, run.db, run.env, c, run.admin, run.ui);
    });
}

void makeAudit(ReportRun& run) {
    // Read before `from`, whose default depends on it: six months before the end of the period.
    // addMonths() falls back to the last day of a shorter month, so an end of 31.08.2024 gives a
    // start of 29.02.2024.
    const QDate to = dateOption(run, u"to"_s, QDate::currentDate());
    const QDate from = dateOption(run, u"from"_s, to.addMonths(-6));
    if (to < from)
        throw UsageError{sayText("Perioada incorecta! (--to is before --from)",
                                 "Perioada incorecta! (--to este inainte de --from)")};
    saveModelReport(run, [&](reports::TExportXLSModel& e) {
        reports::RaportCurteadeConturi(e, run.db, run.env, run.admin.commune, from, to);
    });
}

void makeParcelSummary(ReportRun& run) {
    saveModelReport(run, [&](reports::TExportXLSModel& e) {
        reports::ListedupaArendasArendator(
            e, run.db, run.env, dateOption(run, u"date"_s, QDate::currentDate()), run.ui);
    });
}

void makeTarlaSlip(ReportRun& run) {
    saveModelReport(run, [&](reports::TExportXLSModel& e) {
        reports::BorderouContracteTarlale(e, run.db, run.env,
                                          dateOption(run, u"date"_s, QDate::currentDate()), run.ui);
    });
}

void makeBlockSlip(ReportRun& run) {
    reports::BlockSlipChoices c;
    // The three texts are optional and stay empty when not given; only the date has a default of
    // its own, today.
    c.lessee = single(run, u"lessee"_s).trimmed();
    c.locality = single(run, u"locality"_s).trimmed();
    c.type = single(run, u"type"_s).trimmed();
    c.date = dateOption(run, u"date"_s, QDate::currentDate());
    saveModelReport(run, [&](reports::TExportXLSModel& e) {
        reports::BorderouContracteBlocurifizice(e, run.db, run.env, run.admin.commune, c, run.ui);
    });
}

void makeLessorSummary(ReportRun& run) {
    saveModelReport(run, [&](reports::TExportXLSModel& e) {
        reports::Centralizatorpearendatori(e, run.db, run.env,
                                           dateOption(run, u"date"_s, QDate::currentDate()));
    });
}

void makeLessorStatement(ReportRun& run) {
    const QString cnp = single(run, u"cnp"_s).trimmed();
    // The statement is about a single lessor, so there is no default: a missing or blank code is a
    // usage error.
    if (cnp.isEmpty())
        throw UsageError{u"fisa-arendator needs --cnp (the lessor's CNP or fiscal code)"_s};
    saveModelReport(run, [&](reports::TExportXLSModel& e) {
        reports::FisaArendator(e, run.db, run.env, run.admin.commune, cnp,
                               dateOption(run, u"date"_s, QDate::currentDate()));
    });
}

// The reports, one row each.
const QList<Report>& reportTable() {
    // Built on the first call and kept for the whole process, which lets reportCommand() hold a
    // pointer to a row. An option missing from a row is refused by parseOptions(), so a make
    // function may read only names listed in its own row. The values in brackets in the help texts
    // repeat defaults set in the make functions; change both together.
    static const QList<Report> table{
        {"lista",
         "contracts or parcels chosen by conditions (Liste diverse)",
         {{"kind", "contracte|suprafete", "the kind of list (contracte)"},
          {"model", "1|2|3", "the model of that kind (1)"},
          {"cond", "FIELD=VALUE", "a list condition by field name, e.g. NUME1=POPESCU ION", true},
          {"range", "FIELD=FROM..TO", "a range condition, both ends included", true}},
         makeList},
        {"apia",
         "the agency table of the contracts in force (A.P.I.A. - Tabel Centralizator)",
         {{"lessee", "T", "only this lessee's contracts"},
          {"numbers", "A-B", "only contract numbers A to B"},
          {"details", nullptr, "contract details on every parcel row"},
          {"by-parcel", nullptr, "ordered by agency parcel number, with totals per parcel"},
          {"date", "D", "the day the contracts must outlast (today)"}},
         makeApia},
        {"statistica",
         "the statistics return on leased land (Statistica - Raport), .xlsx",
         {{"year", "Y", "the year (the current one)"}},
         makeStatistics},
        {"borderou-plati",
         "the rent payment list of the leases of a year (Borderou Plati Arenda)",
         {{"year", "Y", "the year (the current one)"},
          {"lessor", "T", "only this lessor"},
          {"lessee", "T", "only this lessee"},
          {"numbers", "A-B", "contract numbers A to B (1-999999)"}},
         makeRentSlip},
        {"borderou-produse",
         "payments per product of one lessee and year (Borderou Plati pe produse)",
         {{"year", "Y", "the year the payments belong to (the current one)"},
          {"lessee", "T", "the lessee (required)"}},
         makeProductSlip},
        {"centralizator-plati",
         "amounts due and payments per contract of a year (Centralizator Plati efectuate)",
         {{"year", "Y", "the year (the current one)"},
          {"lessor", "T", "only this lessor"},
          {"lessee", "T", "only this lessee"},
          {"numbers", "A-B", "contract numbers A to B (1-999999)"},
          {"date", "D", "the date in the heading (today)"}},
         makePaymentSummary},
        {"d112",
         "withheld income tax per lessor paid in a period (Declaratia 112)",
         {{"from", "D", "first payment day (today)"},
          {"to", "D", "last payment day (today)"},
          {"year", "Y", "only payments of this year (any)"},
          {"lessor", "T", "only this lessor"},
          {"lessee", "T", "only this lessee"}},
         makeDeclaration112},
        {"curtea-de-conturi",
         "the leases in force in a period (Raport Curtea de Conturi)",
         {{"from", "D", "start of the period (six months before its end)"},
          {"to", "D", "end of the period (today)"}},
         makeAudit},
        {"centralizator-parcele",
         "surface per tarla, parcel and lessee (Centralizator Parcele - Arendasi)",
         {{"date", "D", "the day the contracts must be in force (today)"}},
         makeParcelSummary},
        {"borderou-tarlale",
         "the contracts with their surface per tarla (Borderou Contracte - Tarlale)",
         {{"date", "D", "the contracts expiring after this day (today)"}},
         makeTarlaSlip},
        {"borderou-blocuri",
         "the contracts with their surface per physical block (Borderou Contracte - Blocuri "
         "fizice)",
         {{"date", "D", "contracts valid on this day (today)"},
          {"lessee", "T", "only this lessee"},
          {"locality", "T", "only parcels in this locality"},
          {"type", "T", "only this contract type"}},
         makeBlockSlip},
        {"centralizator-arendatori",
         "surface and value per lessor of the contracts in force (Centralizator pe Arendatori)",
         {{"date", "D", "the day the contracts must be in force (today)"}},
         makeLessorSummary},
        {"fisa-arendator",
         "one lessor's contracts, parcels and amounts per year (Fisa arendator)",
         {{"cnp", "CNP", "the lessor's CNP or fiscal code (required)"},
          {"date", "D", "the date in the heading (today)"}},
         makeLessorStatement},
    };
    return table;
}

// Written from the report table, so a new row shows up here by itself. A flag is shown without a
// value word.
void printHelp(std::ostream& out) {
    out << "usage: terragest-admin report NAME FOLDER OUTPUT [OPTION...]\n"
           "Makes a report from the tables of FOLDER and saves it as OUTPUT (which must not "
           "exist).\nReports:\n";
    for (const Report& r : reportTable()) {
        out << "  " << r.name << "  " << r.summary << '\n';
        for (const Option& o : r.options)
            out << "      --" << o.name << (o.value ? std::string(" ") + o.value : std::string())
                << "  " << o.help << (o.repeatable ? " (repeatable)" : "") << '\n';
    }
}

// Turns the words after OUTPUT into options of the chosen report. Both "--year 2024" and
// "--year=2024" are accepted. Names and the presence of a value are checked here, the values
// themselves later by the make functions.
Options parseOptions(const Report& report, const QStringList& words) {
    Options options;
    for (int i = 0; i < words.size(); ++i) {
        QString word = words[i];
        if (!word.startsWith(u"--"_s))
            throw UsageError{
                sayText("unexpected argument '%1'", "argument neasteptat '%1'").arg(word)};
        QString name = word.mid(2), value;
        // Only the first "=" separates name and value: "--cond=NUME1=X" gives "cond" and
        // "NUME1=X".
        const qsizetype eq = name.indexOf(u'=');
        const bool inlineValue = eq >= 0;
        if (inlineValue) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        const Option* option = nullptr;
        for (const Option& o : report.options)
            if (name == QLatin1StringView(o.name))
                option = &o;
        if (!option)
            throw UsageError{
                sayText("report %1 has no option --%2", "raportul %1 nu are optiunea --%2")
                    .arg(QLatin1StringView(report.name), name)};
        if (options.contains(name) && !option->repeatable)
            throw UsageError{sayText("--%1 given twice", "--%1 dat de doua ori").arg(name)};
        if (option->value && !inlineValue) {
            if (i + 1 >= words.size())
                throw UsageError{sayText("--%1 needs a value (%2)", "--%1 cere o valoare (%2)")
                                     .arg(name, QLatin1StringView(option->value))};
            // Takes the next word as the value, whatever it begins with, and steps over it.
            value = words[++i];
        } else if (!option->value && inlineValue) {
            throw UsageError{
                sayText("--%1 takes no value", "--%1 nu primeste o valoare").arg(name)};
        }
        // A QMultiHash keeps the earlier values of the same name, which is how several --cond or
        // --range options add up.
        options.insert(name, value);
    }
    return options;
}

} // namespace

int reportCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    // value(0) gives an empty string on an empty list, so a call without words passes through here
    // and ends below as "no report named".
    if (arguments.value(0) == u"--help"_s || arguments.value(0) == u"-h"_s) {
        printHelp(out);
        return 0;
    }
    const Report* report = nullptr;
    for (const Report& r : reportTable())
        if (arguments.value(0) == QLatin1StringView(r.name))
            report = &r;
    if (!report) {
        QStringList names;
        for (const Report& r : reportTable())
            names << QString::fromLatin1(r.name);
        err << (arguments.isEmpty() ? say("no report named", "niciun raport numit")
                                    : say("unknown report '", "raport necunoscut '") +
                                          arguments[0].toStdString() + "'")
            << say("; the reports are: ", "; rapoartele sunt: ")
            << names.join(u", "_s).toStdString() << " (terragest-admin report --help)\n";
        return 2;
    }
    if (arguments.size() < 3) {
        err << usageWord() << "terragest-admin report " << report->name
            << " FOLDER OUTPUT [OPTION...]\n";
        return 2;
    }
    const QString folder = arguments[1];
    // Made absolute once, so the checks, the engines and the messages all mean the same file.
    const QString output = QFileInfo(arguments[2]).absoluteFilePath();
    try {
        // Option names are checked before the folder and OUTPUT, so a mistyped option is reported
        // first, with exit code 2.
        const Options options = parseOptions(*report, arguments.mid(3));
        if (!QFileInfo(folder).isDir()) {
            err << folder.toStdString() << say(": not a data folder", ": nu este un dosar de date")
                << '\n';
            return 2;
        }
        if (QFileInfo::exists(output)) {
            err << output.toStdString()
                << say(": exists already; a report never replaces a file",
                       ": exista deja; un raport nu inlocuieste niciodata un fisier")
                << '\n';
            return 1;
        }
        // Work files (model copies, work tables) go to a folder of their own, removed at the end.
        QTemporaryDir work;
        store::Environment env;
        // The machine settings folder is the work folder too, so a report does not depend on the
        // settings of the computer it runs on.
        env.programFolder = env.tempFolder = env.windowsFolder = work.path();
        env.dataFolder = env.localDataFolder = QDir(folder).absolutePath();
        store::Database db(env.dataFolder);
        platform::ScriptedInteraction quiet;
        store::Settings settings(env);
        store::AdminSettings admin;
        // Must come before the report is made: the make functions take the commune and the county
        // name from `admin`.
        app::Administration(env, settings, admin, quiet).load();
        // The values follow the order of the members. `output` is copied, so the local name keeps
        // what the user asked for even if the run's own changes.
        ReportRun run{env, db, admin, quiet, options, output};
        const auto removeOther = qScopeGuard([&] {
            if (run.output != output && std::uncaught_exceptions() > 0)
                QFile::remove(run.output);
        });
        report->make(run);
        // What the report told the user (a list written as .xlsx), one line each.
        for (const auto& shown : quiet.messages)
            out << shown.text.toStdString() << '\n';
        // Names the file really written, which may end in .xlsx where .xls was asked for.
        out << "written " << run.output.toStdString() << '\n';
        return 0;
    } catch (const UsageError& e) {
        err << e.message.toStdString() << '\n';
        // Returns before the removal below: parseOptions() throws this before OUTPUT is checked,
        // when a file of that name may be the user's own.
        return 2;
    } catch (const store::UserError& e) {
        err << e.message().toStdString() << '\n';
    } catch (const std::exception& e) {
        err << e.what() << '\n';
    }
    // Whatever stands at OUTPUT now was begun by this run: no half-written result is left.
    QFile::remove(output);
    return 1;
}

} // namespace admin
