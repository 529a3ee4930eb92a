/*
 * Writes a SQLite database with the layout of PROJ's own, holding the HTRSEGSA definitions: the
 * grid's area, a datum, two reference systems, a conversion and four transformations made of the
 * model's pipelines. The layout is not written out here: SchemaOf reads the CREATE statements from
 * the database that PROJ's library finds, and WriteAuxDatabase replays them in the new file before
 * inserting rows. EPSG objects are only referred to by code, not defined. Everything is written in
 * one transaction, and each step reports failure as text, with an empty string for success.
 */
#include "projexport/AuxDatabase.h"

#include "projexport/Text.h"

#include <proj.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace hte::projexport {

namespace {

// Lets unique_ptr close the connection on every way out of a function; a null handle is skipped.
struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, Closer>;

// Must be called before anything else is done on the connection, since sqlite3_errmsg describes
// the latest call. The handle is null when SQLite could not allocate even the connection.
std::string Problem(sqlite3* db, const std::string& what) {
    return what + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
}

// The CREATE statements of the tables and views of PROJ's own database.
std::string SchemaOf(const std::string& mainPath, std::vector<std::string>& statements) {
    sqlite3* raw = nullptr;
    // Read-only and without the create flag, so PROJ's database cannot be changed and a missing
    // file is an error instead of a new empty database.
    const int opened = sqlite3_open_v2(mainPath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is checked, because SQLite usually hands back a handle even when
    // opening fails, and that one needs closing too.
    Database main(raw);
    if (opened != SQLITE_OK) {
        return Problem(raw, "cannot open PROJ's database " + mainPath);
    }
    sqlite3_stmt* query = nullptr;
    // Tables before views, each in the order of the main database, so that a view finds its tables.
    if (sqlite3_prepare_v2(
            main.get(),
            "SELECT sql FROM sqlite_master WHERE type IN ('table', 'view') AND sql IS NOT NULL "
            "AND name NOT LIKE 'sqlite_%' ORDER BY type = 'view', rowid",
            -1, &query, nullptr) != SQLITE_OK) {
        return Problem(main.get(), "cannot read the layout of PROJ's database " + mainPath);
    }
    while (sqlite3_step(query) == SQLITE_ROW) {
        // SQLite's text is valid only until the next step, so it is copied into the vector here.
        // The query's IS NOT NULL keeps a null pointer from reaching the string.
        statements.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    }
    sqlite3_finalize(query);
    if (statements.empty()) {
        return "PROJ's database " + mainPath + " has no tables";
    }
    return {};
}

} // namespace

std::string WriteAuxDatabase(const std::string& path, const ModelPipelines& pipelines, const Extent& extent) {
    PJ_CONTEXT* ctx = proj_context_create();
    const char* mainPath = proj_context_get_database_path(ctx);
    // Copied before the context is destroyed, as the path belongs to the context. Null becomes
    // empty, so one test below covers both.
    const std::string main = mainPath != nullptr ? mainPath : "";
    proj_context_destroy(ctx);
    if (main.empty()) {
        return "PROJ's library finds no database of its own (proj.db)";
    }
    std::vector<std::string> statements;
    if (std::string problem = SchemaOf(main, statements); !problem.empty()) {
        return problem;
    }
    sqlite3* raw = nullptr;
    // An existing file is opened, not replaced. If it already has one of the tables, the CREATE
    // statement for it fails and that error is returned, so path should name a new file.
    const int opened =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) {
        return Problem(raw, "cannot create " + path);
    }
    // Runs one statement that returns no rows of interest. SQLite allocates the message, so it is
    // copied into the result before being freed.
    auto run = [&](const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string problem = "cannot write " + path + ": " + (message != nullptr ? message : "");
            sqlite3_free(message);
            return problem;
        }
        return std::string();
    };
    // Opens the transaction that the COMMIT at the end closes; returning in between leaves it
    // uncommitted, so no half-filled database is put in place as finished.
    if (std::string problem = run("BEGIN"); !problem.empty()) {
        return problem;
    }
    // Replayed in the order collected, tables first, so that the inserts below find their tables.
    for (const std::string& statement : statements) {
        if (std::string problem = run(statement); !problem.empty()) {
            return problem;
        }
    }
    // The grid's own area as the area of use (PROJ leaves an operation out for points beyond its area),
    // scope not known (EPSG:1024).
    const std::string usage = "'HTRSEGSA','GRID_AREA','EPSG','1024')";
    auto degrees = [](double value) { return Fixed(value, 6); };
    // These inserts name no columns, so the values must match the copied tables in number and
    // order; a layout with another number of columns makes them fail. Rows that end in usage get
    // their last four values and the closing parenthesis from it.
    std::vector<std::string> rows = {
        "INSERT INTO extent VALUES('HTRSEGSA','GRID_AREA','The correction grid''s area',"
        "'The area of the grid file that the model was exported from.'," +
            degrees(extent.South) + "," + degrees(extent.North) + "," + degrees(extent.West) + "," +
            degrees(extent.East) + ",0)",
        "INSERT INTO metadata VALUES('DATABASE.LAYOUT.VERSION.MAJOR',1)",
        "INSERT INTO metadata VALUES('DATABASE.LAYOUT.VERSION.MINOR',2)",
        // HTRS07 on GRS 1980 (EPSG:7019), Greenwich (EPSG:8901); latitude, longitude in degrees (EPSG:6422).
        "INSERT INTO geodetic_datum VALUES('HTRSEGSA','HTRS07_DATUM','HTRS07 (the model''s frame)',NULL,"
        "'EPSG','7019','EPSG','8901',NULL,NULL,NULL,NULL,0)",
        "INSERT INTO geodetic_crs VALUES('HTRSEGSA','HTRS07','HTRS07',NULL,'geographic 2D','EPSG','6422',"
        "'HTRSEGSA','HTRS07_DATUM',NULL,0)",
        // Transverse Mercator (EPSG:9807): latitude of origin 0, central meridian 24 (degrees, EPSG:9102),
        // scale 0.9996 (EPSG:9201), false easting 500000 m, false northing -2000000 m (metres, EPSG:9001).
        "INSERT INTO conversion_table VALUES('HTRSEGSA','TM07_CONVERSION','TM07',NULL,'EPSG','9807',"
        "'EPSG','8801',0.0,'EPSG','9102','EPSG','8802',24.0,'EPSG','9102','EPSG','8805',0.9996,'EPSG','9201',"
        "'EPSG','8806',500000.0,'EPSG','9001','EPSG','8807',-2000000.0,'EPSG','9001',"
        "NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,0)",
        // Easting, northing in metres (EPSG:4400), as EPSG:2100 has them.
        "INSERT INTO projected_crs VALUES('HTRSEGSA','TM07','HTRS07 / TM07',NULL,'EPSG','4400','HTRSEGSA',"
        "'HTRS07','HTRSEGSA','TM07_CONVERSION',NULL,0)",
        "INSERT INTO usage VALUES('HTRSEGSA','HTRS07_USAGE','geodetic_crs','HTRSEGSA','HTRS07'," + usage,
        "INSERT INTO usage VALUES('HTRSEGSA','TM07_USAGE','projected_crs','HTRSEGSA','TM07'," + usage,
        "INSERT INTO usage VALUES('HTRSEGSA','TM07_CONVERSION_USAGE','conversion','HTRSEGSA',"
        "'TM07_CONVERSION'," +
            usage,
    };
    // The pipelines, each the PROJ string of a PROJ-based transformation (method PROJ:PROJString).
    sqlite3_stmt* insert = nullptr;
    // Prepared only now because SQLite looks up the table and its columns while preparing, so the
    // CREATE statements must have run. The pipeline is bound as ?4, the method_name column, so a
    // quote in it cannot end an SQL literal.
    if (sqlite3_prepare_v2(
            db.get(),
            "INSERT INTO other_transformation(auth_name, code, name, description, "
            "method_auth_name, method_code, method_name, source_crs_auth_name, source_crs_code, "
            "target_crs_auth_name, target_crs_code, accuracy, deprecated) "
            "VALUES('HTRSEGSA', ?1, ?2, ?3, 'PROJ', 'PROJString', ?4, ?5, ?6, ?7, ?8, 0.001, 0)",
            -1, &insert, nullptr) != SQLITE_OK) {
        return Problem(db.get(), "cannot write " + path);
    }
    struct Operation {
        const char* Code;
        const char* Name;
        const char* Description;
        // A reference into the caller's ModelPipelines, not a copy; it is used only within this
        // call.
        const std::string& Pipeline;
        const char* SourceAuthority;
        const char* SourceCode;
        const char* TargetAuthority;
        const char* TargetCode;
    };
    // Two pairs, each a way there and its way back with source and target exchanged: TM07_TO_TM87
    // goes from HTRSEGSA:TM07 to EPSG:2100, TM87_TO_TM07 from EPSG:2100 to HTRSEGSA:TM07.
    const Operation operations[] = {
        {"TM07_TO_TM87", "HTRS07 / TM07 to GGRS87 / Greek Grid (the model of the grid file)",
         "The seven-parameter shift and the grid's correction, as htrs-egsa-convert computes them",
         pipelines.Forward, "HTRSEGSA", "TM07", "EPSG", "2100"},
        {"TM87_TO_TM07", "GGRS87 / Greek Grid to HTRS07 / TM07 (the model of the grid file)",
         "The model's way back, as htrs-egsa-convert --from tm87 computes it", pipelines.Backward, "EPSG",
         "2100", "HTRSEGSA", "TM07"},
        {"HTRS07_TO_TM87", "HTRS07 to GGRS87 / Greek Grid (the model of the grid file)",
         "The model of an HTRS07 latitude and longitude, as htrs-egsa-convert --from geo07 computes it",
         pipelines.GeoForward, "HTRSEGSA", "HTRS07", "EPSG", "2100"},
        {"TM87_TO_HTRS07", "GGRS87 / Greek Grid to HTRS07 (the model of the grid file)",
         "The model's way back to HTRS07 latitude and longitude, as htrs-egsa-convert --from tm87 computes "
         "them",
         pipelines.GeoBackward, "EPSG", "2100", "HTRSEGSA", "HTRS07"},
    };
    // Each transformation's area of use is the grid's.
    for (const Operation& op : operations) {
        // Made a std::string so that the pieces can be joined with +. TM07_TO_TM87 gives the usage
        // code TM07_TO_TM87_USAGE.
        const std::string code = op.Code;
        rows.push_back("INSERT INTO usage VALUES('HTRSEGSA','" + code +
                       "_USAGE','other_transformation','HTRSEGSA','" + code + "'," + usage);
    }
    for (const std::string& row : rows) {
        if (std::string problem = run(row); !problem.empty()) {
            return problem;
        }
    }
    // Kept outside the loop, which breaks on a failure instead of returning, so that the statement
    // is finalized in either case.
    std::string problem;
    for (const Operation& op : operations) {
        // Parameters count from 1. SQLITE_STATIC makes SQLite keep the pointer without copying,
        // which holds because the literals and the caller's pipelines outlive the step.
        sqlite3_bind_text(insert, 1, op.Code, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, op.Name, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, op.Description, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, op.Pipeline.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, op.SourceAuthority, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 6, op.SourceCode, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 7, op.TargetAuthority, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, op.TargetCode, -1, SQLITE_STATIC);
        // An INSERT yields no rows, so SQLITE_DONE is its success; the error text is taken before
        // finalizing the statement.
        if (sqlite3_step(insert) != SQLITE_DONE) {
            problem = Problem(db.get(), "cannot write " + path);
            break;
        }
        // Needed before the next round, because SQLite refuses to bind to a statement that has
        // been stepped and not reset.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (!problem.empty()) {
        return problem;
    }
    // The commit can itself fail, for instance on a full disk, so its result is the function's.
    return run("COMMIT");
}

} // namespace hte::projexport
