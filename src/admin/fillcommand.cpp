/*
 * Runs one SQL statement on a folder's tables and pours its rows into a copy of a spreadsheet
 * model. The first four words are fixed and the rest become the statement's values; the rows are
 * read before the model is opened, and the result is saved last. Nothing is asked of a user, since
 * the engine gets a scripted interaction.
 */
#include "admin/fillcommand.h"

#include "admin/language.h"

#include "admin/sqlcommand.h"
#include "platform/scriptedinteraction.h"
#include "reports/reporterror.h"
#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "sql/dberror.h"

#include <QFileInfo>

namespace admin {

int fillCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 4) {
        err << usageWord() << "terragest-admin fill MODEL OUTPUT FOLDER STATEMENT [VALUE...]\n";
        return 2;
    }
    const QString& model = arguments[0];
    const QString& output = arguments[1];
    const QString& folder = arguments[2];
    // Checked before the tables are opened, so a name already taken costs no query.
    if (QFileInfo::exists(output)) {
        err << output.toStdString()
            << say(": exists already; a result never replaces a file",
                   ": exista deja; un rezultat nu inlocuieste niciodata un fisier")
            << '\n';
        return 1;
    }
    try {
        store::Database db(folder);
        QVariantList values;
        // The words after the statement are its values, in order; with exactly four words the list
        // is empty.
        for (const QString& v : arguments.mid(4))
            values.append(commandLineValue(v));
        const store::ResultSet rows = db.query(arguments[3], values);
        platform::ScriptedInteraction quiet;
        reports::TExportXLSModel engine(quiet, QFileInfo(output).absolutePath());
        if (!engine.OpenModel(model)) {
            err << model.toStdString()
                << say(": not a readable .xls or .xlsx workbook",
                       ": nu este un registru .xls sau .xlsx care poate fi citit")
                << '\n';
            return 1;
        }
        engine.FillList(rows);
        engine.saveAs(output);
        out << rows.rowCount() << " rows written to " << output.toStdString() << '\n';
        return 0;
    } catch (const store::UserError& e) {
        err << e.message().toStdString() << '\n';
    } catch (const std::exception& e) {
        err << e.what() << '\n';
    }
    // Both handlers above print their text and end here.
    return 1;
}

} // namespace admin
